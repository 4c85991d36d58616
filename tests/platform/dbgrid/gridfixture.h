#pragma once

// A data-aware grid over a real table file of five fields, for the grid's tests: N, P, R, NB_TYPE
// and COMMENT, the grid showing N, P (numeric view), R and COMMENT.

#include "platform/dbf/tdbf.h"
#include "platform/dbgrid/tdbgridpro.h"
#include "platform/dialogs/scripteddialogservice.h"

#include <QTemporaryDir>
#include <memory>

class GridFixture
{
public:
    enum Column
    {
        ColN,
        ColP,
        ColR,
        ColComment
    };
    struct Row
    {
        int n;
        double p;
        double r;
        int type;
        QString comment;
    };

protected:
    void setUp();    // from a test's init()
    void tearDown(); // from a test's cleanup()
    // The table created with the rows, opened on its first row and shown in the grid.
    void openTable(const QList<Row> &rows);
    void clickTitle(int column, Qt::KeyboardModifiers modifiers = {});
    void clickCell(int row, int column, Qt::KeyboardModifiers modifiers = {});
    QList<int> shownN();
    QString storedComment(int recNo);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TDbf> m_table;
    std::unique_ptr<TDBGridPro> m_grid;
    std::unique_ptr<ScriptedDialogService> m_dialogs;
};
