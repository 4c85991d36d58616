/*
 * Each test builds a fresh main window and lets openSorted open a five-row archive of mixed
 * pull-off and adhesion records. openSorted also sorts the pull-off grid by P, through the index
 * "tab2". The test then queues the dialog answers in the order the export will ask for them and
 * triggers Excel1. The workbook written is read back with readWorkbook. The grid's title mark, the
 * table's index and its record position show what the export left behind. m_directoryAtCreation
 * carries DefaultDirectory from openSorted to the check of where the save dialog starts.
 */
#include "app/main/tform1.h"
#include "app/state/devicestate.h"
#include "app/state/programstate.h"
#include "platform/dbf/tdbf.h"
#include "platform/dbgrid/tdbgridpro.h"
#include "tests/support/filebytes.h"
#include "tests/support/strictdialogs.h"
#include "tests/support/testarchive.h"
#include "tests/support/testworkspace.h"
#include "tests/support/workbookread.h"

#include <QTabWidget>
#include <QtTest>

// "Экспорт в Excel" in the main window: the save dialog, the order of the rows, the grids' sort
// afterwards, the completion message and the failures.
class TestExportHandlers : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void exportsShownTabInNaturalOrder_data();
    void exportsShownTabInNaturalOrder();
    void cancelledChangesNothing();
    void fileThatCannotBeCreated();
    void addedExtensionAsksBeforeReplacing();
    void adhesionWithoutLayoutKeepsSort();

private:
    // The archive opened as "Открыть" opens it, "Вырыв" shown and sorted by P descending.
    void openSorted(TForm1 &form);

    std::unique_ptr<TestWorkspace> m_dir;
    // DefaultDirectory as it stood before the archive was opened; the save dialog is expected to
    // start there.
    QString m_directoryAtCreation;
};

namespace {

// Only nbType, N and P are set; every other field keeps TestRow's defaults.
TestRow row(int nbType, int n, double p)
{
    TestRow row;
    row.nbType = nbType;
    row.n = n;
    row.p = p;
    return row;
}

QList<int> firstColumn(const QJsonArray &rows)
{
    QList<int> numbers;
    // The first sheet row holds no record and is skipped; the first cell of each other row is read
    // as N.
    for (qsizetype r = 1; r < rows.size(); ++r)
        numbers << rows[r].toArray()[0].toInt();
    return numbers;
}

TTitleState mark(TDBGridPro &grid, const char *field)
{
    return grid.Columns().FindByFieldName(field)->TitleState();
}

} // namespace

void TestExportHandlers::init()
{
    m_dir = std::make_unique<TestWorkspace>();
    QVERIFY(m_dir->isValid());
}

void TestExportHandlers::cleanup()
{
    m_dir.reset();
}

void TestExportHandlers::openSorted(TForm1 &form)
{
    m_directoryAtCreation = DefaultDirectory;
    // In file order the pull-off records are N 3, 1, 2 with P 30, 10, 20. Sorted by P descending,
    // the grid shows 3, 2, 1, so an export in the order 3, 1, 2 proves that file order was
    // written.
    const QString path =
        makeTestArchive(m_dir->path(), "archive.db",
                        {row(1, 3, 30), row(0, 5, 1), row(1, 1, 10), row(0, 6, 2), row(1, 2, 20)});
    form.openChosenArchive(path);
    form.PageControl1->setCurrentWidget(form.TabSheet2);
    form.DBGridPro2->TitleClick(form.DBGridPro2->Columns().FindByFieldName("P")->Index(), {});
    QCOMPARE(form.Dbf1->IndexName(), QStringLiteral("tab2"));
}

void TestExportHandlers::exportsShownTabInNaturalOrder_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("filterIndex");
    QTest::addColumn<QString>("written");

    // With no extension typed, the chosen filter decides it; a typed .xls is kept even under the
    // second filter.
    QTest::newRow("xls by the first filter") << "out" << 0 << "out.xls";
    QTest::newRow("xlsx by the second filter") << "out" << 1 << "out.xlsx";
    QTest::newRow("xls typed, second filter") << "out.xls" << 1 << "out.xls";
}

void TestExportHandlers::exportsShownTabInNaturalOrder()
{
    QFETCH(QString, chosen);
    QFETCH(int, filterIndex);
    QFETCH(QString, written);
    StrictDialogs dialogs;
    TForm1 form;
    openSorted(form);
    // Answers are used in order: first the save choice, then the OK of the completion message.
    dialogs.answerSaveChoice(m_dir->filePath(chosen), filterIndex);
    dialogs.answer(DialogService::Button::Ok);
    form.Excel1->trigger();

    QCOMPARE(dialogs.shown().size(), 2);
    const ScriptedDialogService::Shown &dialog = dialogs.shown().first();
    QCOMPARE(dialog.kind, ScriptedDialogService::Kind::SaveFile);
    QCOMPARE(dialog.file.filter, QStringLiteral("Книга Excel (*.xls);;Книга Excel 2007 (*.xlsx)"));
    QCOMPARE(dialog.file.defaultSuffix, QStringLiteral("xls"));
    QCOMPARE(dialog.file.directory, m_directoryAtCreation);
    QVERIFY(dialog.file.fileName.isEmpty());
    QVERIFY(dialog.file.confirmOverwrite);
    const ScriptedDialogService::Shown &done = dialogs.shown().last();
    QCOMPARE(done.text, QStringLiteral("Экспорт в файл %1 завершен успешно.").arg(written));
    QCOMPARE(done.caption, QStringLiteral("Экспорт в Excel"));
    QCOMPARE(done.icon, DialogService::Icon::Information);
    QCOMPARE(done.buttons, DialogService::Buttons::Ok);

    const QJsonArray rows = firstSheetRows(readWorkbook(m_dir->filePath(written)));
    QCOMPARE(firstColumn(rows), QList<int>({3, 1, 2}));
    // The export clears the sort: the P mark is gone and no index is in force.
    QCOMPARE(mark(*form.DBGridPro2, "P"), TTitleState::tsNone);
    QVERIFY(form.Dbf1->IndexName().isEmpty());
    // The table stands after the last exported row.
    QVERIFY(form.Dbf1->Eof());
    // Record 5 is the last pull-off record in file order, N 2.
    QCOMPARE(form.Dbf1->RecNo(), 5);
}

void TestExportHandlers::cancelledChangesNothing()
{
    StrictDialogs dialogs;
    TForm1 form;
    openSorted(form);
    const int current = form.Dbf1->RecNo();
    // The save dialog is answered with nothing, so only that dialog shows. The sort, the index and
    // the record position stay as they were, and no workbook is written.
    dialogs.answer(QVariant());
    form.Excel1->trigger();
    QCOMPARE(dialogs.shown().size(), 1);
    QCOMPARE(mark(*form.DBGridPro2, "P"), TTitleState::tsUp);
    QCOMPARE(form.Dbf1->IndexName(), QStringLiteral("tab2"));
    QCOMPARE(form.Dbf1->RecNo(), current);
    QVERIFY(QDir(m_dir->path()).entryList({"*.xls*"}).isEmpty());
}

void TestExportHandlers::fileThatCannotBeCreated()
{
    StrictDialogs dialogs;
    TForm1 form;
    openSorted(form);
    // The directory "missing" does not exist, so the file cannot be created.
    dialogs.answerSaveChoice(m_dir->filePath("missing/out.xls"), 0);
    dialogs.answer(DialogService::Button::Ok);
    form.Excel1->trigger();
    QCOMPARE(dialogs.shown().size(), 2);
    QCOMPARE(dialogs.shown().last().text, QStringLiteral("StgCreateDocFile error 2"));
    QCOMPARE(dialogs.shown().last().icon, DialogService::Icon::Error);
    QVERIFY(!QFile::exists(m_dir->filePath("missing/out.xls")));
    // The sort was cleared before the file was tried.
    QCOMPARE(mark(*form.DBGridPro2, "P"), TTitleState::tsNone);
}

// The dialog asked about "out"; the export writes "out.xls" and asks about that one itself.
void TestExportHandlers::addedExtensionAsksBeforeReplacing()
{
    StrictDialogs dialogs;
    TForm1 form;
    openSorted(form);
    const QString existing = m_dir->filePath("out.xls");
    QFile file(existing);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("old") == 3);
    file.close();

    dialogs.answerSaveChoice(m_dir->filePath("out"), 0);
    // The overwrite question is answered No. The old file stays, and so does the sort, so the
    // question comes before the sort is cleared.
    dialogs.answer(DialogService::Button::No);
    form.Excel1->trigger();
    QCOMPARE(dialogs.shown().size(), 2);
    QVERIFY(dialogs.shown().last().text.contains("уже существует"));
    QCOMPARE(dialogs.shown().last().buttons, DialogService::Buttons::YesNo);
    QCOMPARE(fileBytes(existing), QByteArray("old"));
    QCOMPARE(mark(*form.DBGridPro2, "P"), TTitleState::tsUp);

    dialogs.clear();
    dialogs.answerSaveChoice(m_dir->filePath("out"), 0);
    dialogs.answer(DialogService::Button::Yes);
    dialogs.answer(DialogService::Button::Ok);
    form.Excel1->trigger();
    // Three dialogs show: the save choice, the overwrite question and the completion message. The
    // replaced file now holds the three rows in file order.
    QCOMPARE(dialogs.shown().size(), 3);
    QCOMPARE(firstColumn(firstSheetRows(readWorkbook(existing))), QList<int>({3, 1, 2}));
}

// From the device type code 19 on the adhesion sheet has no layout: an empty Sheet1 is written,
// and the grids keep their sort.
void TestExportHandlers::adhesionWithoutLayoutKeepsSort()
{
    StrictDialogs dialogs;
    TForm1 form;
    openSorted(form);
    DeviceTypeCode = 19;
    form.PageControl1->setCurrentWidget(form.TabSheet1);
    // The adhesion grid sorted by N gets a mark that the export must leave in place.
    form.DBGridPro1->TitleClick(form.DBGridPro1->Columns().FindByFieldName("N")->Index(), {});
    dialogs.answerSaveChoice(m_dir->filePath("adhesion.xls"), 0);
    dialogs.answer(DialogService::Button::Ok);
    form.Excel1->trigger();
    QCOMPARE(dialogs.texts().last(),
             QStringLiteral("Экспорт в файл adhesion.xls завершен успешно."));
    const QJsonObject read = readWorkbook(m_dir->filePath("adhesion.xls"));
    QCOMPARE(read["sheets"].toArray()[0].toObject()["name"].toString(), QStringLiteral("Sheet1"));
    QVERIFY(firstSheetRows(read).isEmpty());
    QCOMPARE(mark(*form.DBGridPro1, "N"), TTitleState::tsUp);
}

QTEST_MAIN(TestExportHandlers)
#include "tst_exporthandlers.moc"
