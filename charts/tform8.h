#pragma once

// The chart window: the force curves of up to three selected pull-off rows against clock time,
// shown modally and maximised, with "Печать" opening the chart's one-page preview. Created once at
// start-up; every showing rebuilds the chart from the table and the pull-off grid's selection.

#include <QDialog>

class QAction;
class QMenuBar;
class PlotView;
class TDBGridPro;
class TDbf;
class TimePlot;

class TForm8 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm8(QWidget *parent = nullptr);

    // The archive table and the pull-off grid the window reads on every showing.
    void SetSource(TDbf *table, TDBGridPro *grid);

    void FormShow();
    void N1Click();

    QMenuBar *MainMenu1 = nullptr;
    QAction *N1 = nullptr;      // "Печать"
    TimePlot *Chart2 = nullptr; // its first curve is the red Series11; held by ChartView
    PlotView *ChartView = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TDbf *m_table = nullptr;
    TDBGridPro *m_grid = nullptr;
};

extern TForm8 *Form8;
