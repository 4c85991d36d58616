/*
 * Tests the grid's column collection and its pure helpers without showing a grid. Layouts are
 * checked through a text round trip, and text that FromText refuses must leave the columns as they
 * were. Copying a layout is checked in two ways: as a whole new set, and by case-insensitive field
 * names that move matched columns to their saved places. The tests also check grouping of change
 * signals between BeginUpdate and EndUpdate, proportional width fitting, and CellDisplayText under
 * a comma locale.
 */
#include "platform/dbgrid/cellvision.h"
#include "platform/dbgrid/gridfit.h"
#include "platform/dbgrid/tgpcolumn.h"

#include <QSignalSpy>
#include <QtTest>

// The grid's column collection and the pure parts of the grid: layout text form, layout copies,
// column fitting and cell texts.
class TestGridColumns : public QObject
{
    Q_OBJECT

private slots:
    void textFormRoundTrip();
    void unreadableTextLeavesColumns_data();
    void unreadableTextLeavesColumns();
    void copyAsNewKeepsSourceOrder();
    void copyByFieldNameMatchesIgnoringCase();
    void copyByFieldNameReordersMatchedOnly_data();
    void copyByFieldNameReordersMatchedOnly();
    void settingNoMarkClearsSequence();
    void updatesAreGrouped();
    void fitting_data();
    void fitting();
    void cellTexts_data();
    void cellTexts();
};

namespace {
// Columns N, P and COMMENT, parented so that the calling test's local QObject frees them.
TgpColumns *threeColumns(QObject *parent)
{
    auto *columns = new TgpColumns(parent);
    for (const char *field : {"N", "P", "COMMENT"})
        columns->Add(QString::fromLatin1(field));
    return columns;
}
} // namespace

void TestGridColumns::textFormRoundTrip()
{
    TgpColumns source;
    TgpColumn *n = source.Add("N");
    n->SetWidth(112);
    n->SetAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    TgpColumn *p = source.Add("P");
    p->SetColor(QColor(0x12, 0x34, 0x56));
    p->SetTitleState(TTitleState::tsDown);
    p->SetSortSeq(2);
    p->SetFont(QFont("DejaVu Sans", 11, QFont::Bold));
    p->SetVisualOptions(voTitleWordWrap);
    // Caption and visibility are set away from their defaults, so the checks below prove they are
    // left out of the text form.
    p->SetCaption("not kept");
    p->SetVisible(false);

    TgpColumns back;
    // Layout() is compared per column, covering width, alignment, colour, title state, sort
    // sequence, font and visual options set above.
    QVERIFY(back.FromText(source.ToText()));
    QCOMPARE(back.Count(), 2);
    for (int i = 0; i < 2; ++i)
        QCOMPARE(back[i]->Layout(), source[i]->Layout());
    // Caption and visibility are not part of a layout.
    QCOMPARE(back[1]->Caption(), QString());
    QVERIFY(back[1]->Visible());
    // The text form survives CR LF line breaks.
    TgpColumns crlf;
    QVERIFY(crlf.FromText(source.ToText().replace("\n", "\r\n")));
    QCOMPARE(crlf[1]->Layout(), source[1]->Layout());
}

void TestGridColumns::unreadableTextLeavesColumns_data()
{
    QTest::addColumn<QString>("text");
    // Every row is text FromText must refuse. Apart from the first four, each row breaks a single
    // thing in one well-formed one-column layout.
    QTest::newRow("empty") << QString();
    QTest::newRow("garbage") << QString("width=75;P=up");
    QTest::newRow("array root") << QString("[1,2]");
    QTest::newRow("no columns") << QString(R"({"cols":[]})");
    const QString good = R"({"columns":[{"field":"N","width":70,"level":0,"index":0,)"
                         R"("titleState":"none","sortSeq":0,"footerState":"text",)"
                         R"("visualOptions":3,"color":null,"alignment":132,"font":null}]})";
    // Ends the text in the middle of the column object.
    QTest::newRow("cut short") << good.left(good.size() / 2);
    QTest::newRow("negative width") << QString(good).replace("\"width\":70", "\"width\":-5");
    // Both this and the negative width must be refused, so the width has a lower and an upper
    // bound.
    QTest::newRow("absurd width") << QString(good).replace("\"width\":70", "\"width\":900000");
    QTest::newRow("unknown mark") << QString(good).replace("\"none\"", "\"sideways\"");
    QTest::newRow("bad colour") << QString(good).replace("\"color\":null", "\"color\":\"#zz\"");
    QTest::newRow("no field") << QString(good).replace("\"field\":\"N\",", "");
    // A width given as a string is refused, not converted.
    QTest::newRow("text width") << QString(good).replace("\"width\":70", "\"width\":\"70\"");
}

void TestGridColumns::unreadableTextLeavesColumns()
{
    QFETCH(QString, text);
    TgpColumns columns;
    // A non-default width, so that a partial load over this column would show in the checks.
    columns.Add("R")->SetWidth(33);
    QVERIFY(!columns.FromText(text));
    QCOMPARE(columns.Count(), 1);
    QCOMPARE(columns[0]->FieldName(), QString("R"));
    QCOMPARE(columns[0]->Width(), 33);
}

void TestGridColumns::copyAsNewKeepsSourceOrder()
{
    QObject owner;
    TgpColumns *source = threeColumns(&owner);
    source->Items(1)->SetWidth(91);
    source->Items(2)->SetColor(Qt::yellow);
    TgpColumns copy;
    // OLD must vanish: the copy replaces the existing columns rather than adding to them.
    copy.Add("OLD");
    copy.CopyLayoutAsNew(*source);
    QCOMPARE(copy.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(copy[i]->FieldName(), source->Items(i)->FieldName());
        QCOMPARE(copy[i]->Layout(), source->Items(i)->Layout());
        // Indexes are renumbered 0..2 in the copy.
        QCOMPARE(copy[i]->Index(), i);
    }
}

void TestGridColumns::copyByFieldNameMatchesIgnoringCase()
{
    QObject owner;
    TgpColumns *grid = threeColumns(&owner);
    grid->Items(0)->SetWidth(50);
    grid->Items(2)->SetColor(Qt::red);
    TgpColumns saved;
    // Lower-case "p" matches the grid's "P". FOREIGN has no match and is not added, even with its
    // width of 999.
    saved.Add("p")->SetWidth(120);
    saved[0]->SetTitleState(TTitleState::tsUp);
    saved[0]->SetSortSeq(1);
    saved.Add("FOREIGN")->SetWidth(999);
    grid->CopyLayoutByFieldName(saved);
    QCOMPARE(grid->Count(), 3);
    // P goes to its saved place, the first.
    QCOMPARE(grid->Items(0)->FieldName(), QString("P"));
    QCOMPARE(grid->Items(0)->Width(), 120);
    QCOMPARE(grid->Items(0)->TitleState(), TTitleState::tsUp);
    // Columns the layout lacks keep what they had, and their order.
    QCOMPARE(grid->Items(1)->FieldName(), QString("N"));
    QCOMPARE(grid->Items(1)->Width(), 50);
    QCOMPARE(grid->Items(2)->Color(), QColor(Qt::red));
    QVERIFY(!grid->FindByFieldName("FOREIGN"));
    QCOMPARE(grid->FindByFieldName("comment"), grid->Items(2));
}

void TestGridColumns::copyByFieldNameReordersMatchedOnly_data()
{
    QTest::addColumn<QStringList>("saved");
    // order is the grid's field order after the copy. Unmatched columns keep their relative order
    // and fill the places the matched ones leave free.
    QTest::addColumn<QStringList>("order");
    // B and D are not in the layout; X is a column the grid lacks.
    QTest::newRow("named and unnamed interleaved")
        << QStringList{"C", "X", "A"}
        << QStringList{"C", "B", "A", "D", "E", "F", "G", "H", "I", "J"};
    // A layout of an older column set: A saved at index 3 goes to index 3.
    QTest::newRow("saved place beyond the current one")
        << QStringList{"X", "Y", "Z", "A"}
        << QStringList{"B", "C", "D", "A", "E", "F", "G", "H", "I", "J"};
    QTest::newRow("places beyond the end")
        << QStringList{"W", "X", "Y", "Z", "K", "L", "M", "N", "O", "P", "Q", "J", "A"}
        << QStringList{"B", "C", "D", "E", "F", "G", "H", "I", "J", "A"};
    // C is saved at 11 and goes to the last place 9; A, B and D to J close up before it.
    QTest::newRow("layout longer than the set, its last place")
        << QStringList{"W", "X", "Y", "Z", "K", "L", "M", "N", "O", "P", "Q", "C"}
        << QStringList{"A", "B", "D", "E", "F", "G", "H", "I", "J", "C"};
    QTest::newRow("whole set reversed")
        << QStringList{"J", "I", "H", "G", "F", "E", "D", "C", "B", "A"}
        << QStringList{"J", "I", "H", "G", "F", "E", "D", "C", "B", "A"};
}

void TestGridColumns::copyByFieldNameReordersMatchedOnly()
{
    QFETCH(QStringList, saved);
    QFETCH(QStringList, order);
    TgpColumns grid;
    for (const char *field : {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"})
        grid.Add(field);
    TgpColumns layout;
    for (const QString &field : saved)
        layout.Add(field);
    grid.CopyLayoutByFieldName(layout);
    QStringList shown;
    for (int i = 0; i < grid.Count(); ++i)
        shown << grid[i]->FieldName();
    QCOMPARE(shown, order);
    // Index follows each column's new position.
    for (int i = 0; i < grid.Count(); ++i)
        QCOMPARE(grid[i]->Index(), i);
}

void TestGridColumns::settingNoMarkClearsSequence()
{
    TgpColumns columns;
    TgpColumn *column = columns.Add("P");
    column->SetTitleState(TTitleState::tsDown);
    column->SetSortSeq(3);
    QCOMPARE(column->SortSeq(), 3);
    column->SetTitleState(TTitleState::tsNone);
    // Clearing the title mark also clears the sort sequence, without a separate SetSortSeq(0).
    QCOMPARE(column->SortSeq(), 0);
}

void TestGridColumns::updatesAreGrouped()
{
    QObject owner;
    TgpColumns *columns = threeColumns(&owner);
    QSignalSpy widths(columns, &TgpColumns::widthsChanged);
    QSignalSpy look(columns, &TgpColumns::lookChanged);
    // Three width changes and three colour changes are made inside the update. Only widthsChanged
    // is checked before EndUpdate; after it, each signal has fired exactly once.
    columns->BeginUpdate();
    for (int i = 0; i < columns->Count(); ++i) {
        columns->Items(i)->SetWidth(75);
        columns->Items(i)->SetDefaultColor();
    }
    QCOMPARE(widths.count(), 0);
    columns->EndUpdate();
    QCOMPARE(widths.count(), 1);
    QCOMPARE(look.count(), 1);
}

void TestGridColumns::fitting_data()
{
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<QList<bool>>("fixed");
    QTest::addColumn<int>("available");
    QTest::addColumn<QList<int>>("expected");
    // 225 grows to 300, and each column gets 100.
    QTest::newRow("equal share") << QList<int>{75, 75, 75} << QList<bool>{false, false, false}
                                 << 300 << QList<int>{100, 100, 100};
    // 100 split three ways is 33 each with 1 left over; the leftover goes to the first column,
    // giving 34, 33, 33.
    QTest::newRow("remainders") << QList<int>{75, 75, 75} << QList<bool>{false, false, false} << 100
                                << QList<int>{34, 33, 33};
    // Shares follow the old widths, 1:3, so 200 becomes 50 and 150.
    QTest::newRow("proportional") << QList<int>{100, 300} << QList<bool>{false, false} << 200
                                  << QList<int>{50, 150};
    // The fixed columns keep 70 each, and the one free column takes the rest: 400 - 140 = 260.
    QTest::newRow("fixed keep width") << QList<int>{70, 70, 100} << QList<bool>{true, true, false}
                                      << 400 << QList<int>{70, 70, 260};
    QTest::newRow("all fixed") << QList<int>{70, 79} << QList<bool>{true, true} << 1000
                               << QList<int>{70, 79};
    // With only 10 available, the widths come back unchanged.
    QTest::newRow("no room") << QList<int>{75, 75} << QList<bool>{false, false} << 10
                             << QList<int>{75, 75};
    // The 1:1000 share would give the first column well under one pixel. It is lifted to 8, and
    // the second takes the remaining 192.
    QTest::newRow("narrow lifted")
        << QList<int>{1, 1000} << QList<bool>{false, false} << 200 << QList<int>{8, 192};
}

void TestGridColumns::fitting()
{
    QFETCH(QList<int>, widths);
    QFETCH(QList<bool>, fixed);
    QFETCH(int, available);
    QFETCH(QList<int>, expected);
    QCOMPARE(FitColumnWidths(widths, fixed, available), expected);
}

void TestGridColumns::cellTexts_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("view");
    QTest::addColumn<QString>("fieldFormat");
    QTest::addColumn<QString>("expected");
    const int plain = int(TCellView::Plain);
    const int numeric = int(TCellView::Numeric);
    const int text = int(TCellView::Text);
    // 12.35 has no exact double and lies slightly below 12.35, yet shows as "12,4": the numeric
    // view rounds the decimal text half up.
    QTest::newRow("numeric one decimal") << QVariant(12.35) << numeric << ""
                                         << "12,4";
    QTest::newRow("numeric without grouping") << QVariant(2416.5) << numeric << ""
                                              << "2416,5";
    QTest::newRow("numeric whole") << QVariant(10.0) << numeric << ""
                                   << "10,0";
    QTest::newRow("numeric half up") << QVariant(0.25) << numeric << ""
                                     << "0,3";
    // Half rounds away from zero for negatives as well: -2.35 becomes -2,4.
    QTest::newRow("numeric negative half") << QVariant(-2.35) << numeric << ""
                                           << "-2,4";
    // -0.04 rounds to zero and shows as "0,0" without a minus sign.
    QTest::newRow("numeric no negative zero") << QVariant(-0.04) << numeric << ""
                                              << "0,0";
    QTest::newRow("numeric of integer") << QVariant(7) << numeric << ""
                                        << "7,0";
    QTest::newRow("numeric empty") << QVariant() << numeric << ""
                                   << "";
    QTest::newRow("plain integer") << QVariant(112) << plain << ""
                                   << "112";
    QTest::newRow("plain double general") << QVariant(0.01) << plain << ""
                                          << "0,01";
    // In the plain view a field format applies; an empty one gives the general form seen for 0.01.
    QTest::newRow("plain double with field format") << QVariant(3.0) << plain << "0.0"
                                                    << "3,0";
    QTest::newRow("plain text trimmed") << QVariant("15.03.2012  ") << plain << ""
                                        << "15.03.2012";
    // The text view keeps leading spaces that the plain view would trim.
    QTest::newRow("text as stored") << QVariant("  отступ") << text << ""
                                    << "  отступ";
    QTest::newRow("plain empty") << QVariant() << plain << ""
                                 << "";
}

void TestGridColumns::cellTexts()
{
    QFETCH(QVariant, value);
    QFETCH(int, view);
    QFETCH(QString, fieldFormat);
    QFETCH(QString, expected);
    const QLocale comma(QLocale::Russian, QLocale::Russia);
    // The third argument, "0.0", is the numeric view's format; fieldFormat is the field's own
    // format, used by the plain view.
    QCOMPARE(CellDisplayText(value, TCellView(view), "0.0", fieldFormat, comma), expected);
    // FormatDecimals counts the digits after the point: 3 for "0.000" and 0 for a format without a
    // point.
    QCOMPARE(FormatDecimals("0.000"), 3);
    QCOMPARE(FormatDecimals("0"), 0);
}

QTEST_GUILESS_MAIN(TestGridColumns)
#include "tst_gridcolumns.moc"
