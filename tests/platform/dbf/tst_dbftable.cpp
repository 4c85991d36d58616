// The table engine on small tables: values, layout bytes, number forms, edit states, and opens
// that fail (locks, another layout, a missing file).

#include "platform/dbf/dbferror.h"
#include "tests/platform/dbf/smalltable.h"

#include <QFile>
#include <QProcess>
#include <QTest>

// Checks the table engine by writing rows into small four-field tables (N, KIND, P, NAME) and
// reading them back, either through TDbf or as raw file bytes with QFile. Each test creates its
// table with the base class's openNew and appendRow, and often ends that table in an inner scope
// so its destructor releases the file before a second TDbf or a raw read opens it; lockedInProcess
// shows that a second open of a file in use is refused. Tests with a _data companion run once per
// data row and take their inputs through QFETCH. The engine reports failures as AppError or
// DbfError exceptions, which the tests catch to check the message text and the code.
class TestDbfTable : public SmallTableTest
{
    Q_OBJECT

private slots:
    // Runs before each test; every test works inside m_dir, so an unusable directory stops the
    // test early.
    void init() { QVERIFY(m_dir.isValid()); }

    void roundTripValues()
    {
        {
            // The inner scope ends this table before the reopen below, releasing the file.
            TDbf t;
            openNew(t);
            appendRow(t, {7, 1, 12.5, QStringLiteral("Привет мир")});
            // An all-null row: every field must read back as null, not as zero or blank text.
            appendRow(t, {QVariant(), QVariant(), QVariant(), QVariant()});
            // NAME holds 12 characters, so this 16-character text is cut to its first 12 on write;
            // the numbers sit at the edges of their widths.
            appendRow(t, {-12345678, -999, -1234567.123456789, QStringLiteral("abcdefghijklmnop")});
            QCOMPARE(t.ExactRecordCount(), 3);
            t.Close();
        }
        TDbf t;
        t.SetFilePath(m_dir.path());
        t.SetTableName(QStringLiteral("t.db"));
        t.SetFieldDefs(smallDefs());
        t.Open();
        // A fresh TDbf with the same field defs must see all three rows, so they must have reached
        // the file.
        QCOMPARE(t.ExactRecordCount(), 3);
        t.First();
        QCOMPARE(t.FieldByName("N")->AsInteger(), 7);
        QCOMPARE(t.FieldByName("KIND")->AsInteger(), 1);
        QCOMPARE(t.FieldByName("P")->AsFloat(), 12.5);
        QCOMPARE(t.FieldByName("P")->AsString(), QStringLiteral("12.5"));
        QCOMPARE(t.FieldByName("P")->DisplayFormat(), QStringLiteral("0.0"));
        QCOMPARE(t.FieldByName("NAME")->AsString(), QStringLiteral("Привет мир"));
        // Field lookup ignores case, so "name" finds NAME.
        QCOMPARE(t.FieldByName("name")->Value(), QVariant(QStringLiteral("Привет мир")));
        t.Next();
        for (const char *f : {"N", "KIND", "P", "NAME"}) {
            QVERIFY2(t.FieldByName(f)->IsNull(), f);
            QVERIFY(!t.FieldByName(f)->Value().isValid());
        }
        // Null fields still answer typed reads with zero or empty text.
        QCOMPARE(t.FieldByName("N")->AsInteger(), 0);
        QCOMPARE(t.FieldByName("P")->AsFloat(), 0.0);
        QCOMPARE(t.FieldByName("NAME")->AsString(), QString());
        t.Next();
        QCOMPARE(t.FieldByName("N")->AsInteger(), -12345678);
        QCOMPARE(t.FieldByName("KIND")->AsInteger(), -999);
        QCOMPARE(t.FieldByName("P")->AsFloat(), -1234567.123456789);
        QCOMPARE(t.FieldByName("NAME")->AsString(), QStringLiteral("abcdefghijkl")); // cut
        // ValueAt takes a 1-based record number and a field index; record 99 lies past the end and
        // gives an invalid QVariant.
        QCOMPARE(t.ValueAt(1, 3), QVariant(QStringLiteral("Привет мир")));
        QCOMPARE(t.ValueAt(1, 0).typeId(), QMetaType::Int);
        QCOMPARE(t.ValueAt(1, 2).typeId(), QMetaType::Double);
        QVERIFY(!t.ValueAt(2, 2).isValid());
        QVERIFY(!t.ValueAt(99, 2).isValid());
    }

    // The exact bytes of a small table, built by hand from the dBase IV layout.
    void byteLayout()
    {
        {
            TDbf t;
            openNew(t);
            appendRow(t, {7, 1, 12.5, QStringLiteral("Ёж")});
            appendRow(t, {QVariant(), QVariant(), QVariant(), QVariant()});
            t.Close();
        }
        QFile f(m_path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray file = f.readAll();

        // The 32-byte header; byte 8 takes the header length and byte 10 the record length, each
        // small enough here to fit in one byte.
        QByteArray expected(32, '\0');
        expected[0] = 0x03;
        const QDate today = QDate::currentDate();
        // Byte 1 stores the year as an offset from 1900, so the expected bytes follow the day the
        // test runs.
        expected[1] = char(today.year() - 1900);
        expected[2] = char(today.month());
        expected[3] = char(today.day());
        expected[4] = 2;                     // records
        // 32 header bytes, four 32-byte field descriptors and one terminating byte (the '\r'
        // below) give 161, where the rows start.
        expected[8] = char(32 + 4 * 32 + 1); // header length 161
        // Each row is one leading flag byte plus the field widths 9 + 4 + 18 + 12, giving 44.
        expected[10] = char(1 + 9 + 4 + 18 + 12);
        expected[29] = char(0xC9);
        // Builds one 32-byte descriptor: zero-padded name from byte 0, type at 11, width at 16,
        // decimals at 17.
        auto descriptor = [](const char *name, char type, int len, int dec) {
            QByteArray d(32, '\0');
            d.replace(0, int(qstrlen(name)), name);
            d[11] = type;
            d[16] = char(len);
            d[17] = char(dec);
            return d;
        };
        expected += descriptor("N", 'N', 9, 0) + descriptor("KIND", 'N', 4, 0) +
                    descriptor("P", 'N', 18, 9) + descriptor("NAME", 'C', 12, 0) + '\r';
        // Numbers are right-aligned: 12.5 with 9 decimals is the 12 characters "12.500000000",
        // padded on the left with 6 spaces to width 18; NAME is left-aligned and space-padded to
        // 12 bytes.
        expected +=
            QByteArray(" ") + "        7" + "   1" + "      12.500000000" + "\xA8\xE6          ";
        // The null row stores nothing but spaces, its flag byte included.
        expected += QByteArray(1 + 9 + 4 + 18 + 12, ' ');
        // The file ends with one end-of-file byte after the last row.
        expected += '\x1A';
        // Comparing hex dumps shows which byte positions differ when the test fails.
        QCOMPARE(file.toHex(' '), expected.toHex(' '));
    }

    void numberForms_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QByteArray>("stored"); // empty: refused

        QTest::newRow("float 9 decimals")
            << "P" << QVariant(12.5) << QByteArray("      12.500000000");
        QTest::newRow("float negative")
            << "P" << QVariant(-3.25) << QByteArray("      -3.250000000");
        // P is 18 wide with 9 decimals, so 8 digits, the point and 9 decimals fill it exactly;
        // 100000000 would need 19 characters and is refused, as is -10000000, whose sign takes a
        // ninth place.
        QTest::newRow("float 8 before point")
            << "P" << QVariant(99999999.0) << QByteArray("99999999.000000000");
        QTest::newRow("float sign counts")
            << "P" << QVariant(-9999999.5) << QByteArray("-9999999.500000000");
        QTest::newRow("float 9 before point") << "P" << QVariant(100000000.0) << QByteArray();
        QTest::newRow("float -8 digits") << "P" << QVariant(-10000000.0) << QByteArray();
        QTest::newRow("float nan") << "P" << QVariant(qQNaN()) << QByteArray();
        QTest::newRow("float inf") << "P" << QVariant(qInf()) << QByteArray();
        QTest::newRow("negative zero") << "P" << QVariant(-0.0) << QByteArray("       0.000000000");
        QTest::newRow("text to float")
            << "P" << QVariant(QStringLiteral(" 1,5 ")) << QByteArray("       1.500000000");
        QTest::newRow("bad text to float")
            << "P" << QVariant(QStringLiteral("1.5x")) << QByteArray();
        // N is 9 wide: 999999999 fits and 1000000000 needs 10; 41.6 rounds to 42 and is
        // right-aligned.
        QTest::newRow("int 9 chars") << "N" << QVariant(999999999) << QByteArray("999999999");
        QTest::newRow("int -8 digits") << "N" << QVariant(-99999999) << QByteArray("-99999999");
        QTest::newRow("int 10 chars") << "N" << QVariant(1000000000) << QByteArray();
        QTest::newRow("int from float rounds") << "N" << QVariant(41.6) << QByteArray("       42");
        QTest::newRow("int beyond 32 bits") << "N" << QVariant(qlonglong(1) << 40) << QByteArray();
        // KIND is 4 wide, so 9999 and -999 fit and 10000 is refused.
        QTest::newRow("smallint") << "KIND" << QVariant(80) << QByteArray("  80");
        QTest::newRow("smallint 4 chars") << "KIND" << QVariant(9999) << QByteArray("9999");
        QTest::newRow("smallint too wide") << "KIND" << QVariant(10000) << QByteArray();
        QTest::newRow("smallint beyond 16 bits") << "KIND" << QVariant(40000) << QByteArray();
        QTest::newRow("smallint negative") << "KIND" << QVariant(-999) << QByteArray("-999");
        QTest::newRow("text padded")
            << "NAME" << QVariant(QStringLiteral("ab")) << QByteArray("ab          ");
        QTest::newRow("text not in code page")
            << "NAME" << QVariant(QStringLiteral("漢字")) << QByteArray();
        QTest::newRow("empty text") << "NAME" << QVariant(QString()) << QByteArray("            ");
    }

    void numberForms()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QByteArray, stored);
        TDbf t;
        openNew(t);
        appendRow(t, {1, 2, 3.0, QStringLiteral("keep")});
        t.First();
        t.Edit();
        TField *f = t.FieldByName(field);
        const QVariant before = f->Value();
        bool refused = false;
        // A refused value throws an AppError carrying a message instead of writing.
        try {
            f->SetValue(value);
        } catch (const AppError &e) {
            refused = true;
            QVERIFY(!e.text().isEmpty());
        }
        QCOMPARE(refused, stored.isEmpty());
        if (refused)
            QCOMPARE(f->Value(), before); // nothing written into the row
        // Post runs in both cases, so a refused value must leave the row as appendRow wrote it.
        t.Post();
        t.Close();
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Offsets of N, KIND, P and NAME after the row's flag byte, as running sums of the widths;
        // the first row starts at byte 161.
        const int offsets[] = {1, 10, 14, 32};
        const int lengths[] = {9, 4, 18, 12};
        const int i = QStringList{"N", "KIND", "P", "NAME"}.indexOf(field);
        const QByteArray inFile = bytes.mid(161 + offsets[i], lengths[i]);
        // When refused, the field still holds the appended row's bytes, so it is not blank.
        if (!refused)
            QCOMPARE(inFile, stored);
        else
            QVERIFY(!inFile.trimmed().isEmpty());
    }

    void writesNeedEditState()
    {
        TDbf t;
        openNew(t);
        appendRow(t, {1, 0, 1.0, QStringLiteral("a")});
        t.First();
        // Field writes outside the edit state throw; FieldByName throws on an unknown name, while
        // FindField returns nullptr for it.
        QVERIFY_THROWS_EXCEPTION(AppError, t.FieldByName("N")->SetAsInteger(5));
        QVERIFY_THROWS_EXCEPTION(AppError, t.FieldByName("NOPE"));
        QVERIFY(t.FindField("NOPE") == nullptr);
        t.Edit();
        t.FieldByName("N")->SetAsInteger(5);
        // Cancel drops the pending write, so N reads back as the 1 that appendRow stored.
        t.Cancel();
        QCOMPARE(t.FieldByName("N")->AsInteger(), 1);
        t.Close();
        // A closed table refuses navigation.
        QVERIFY_THROWS_EXCEPTION(AppError, t.First());
        QVERIFY(t.FieldByName("N")->IsNull()); // persistent fields survive the close
    }

    void conversions()
    {
        TDbf t;
        openNew(t);
        // Append enters a state where field writes are allowed without Edit.
        t.Append();
        // NAME is a text field: a date-time written into it keeps only the date, as day.month.year
        // text, so reading it back as a date-time gives midnight.
        t.FieldByName("NAME")->SetAsDateTime(QDateTime(QDate(2009, 1, 5), QTime(7, 3, 9)));
        t.FieldByName("P")->SetAsString(QStringLiteral("-0.5"));
        t.Post();
        QCOMPARE(t.FieldByName("NAME")->AsString(), QStringLiteral("05.01.2009"));
        QCOMPARE(t.FieldByName("NAME")->AsDateTime(), QDateTime(QDate(2009, 1, 5), QTime(0, 0)));
        QCOMPARE(t.FieldByName("P")->AsInteger(), -1); // rounds half away from zero
        t.Edit();
        t.FieldByName("NAME")->SetAsString(QStringLiteral("15.03.2012"));
        QCOMPARE(t.FieldByName("NAME")->AsDateTime().date(), QDate(2012, 3, 15));
        // Text in the hour:minute:second form reads back as a time.
        t.FieldByName("NAME")->SetAsString(QStringLiteral("07:03:09"));
        QCOMPARE(t.FieldByName("NAME")->AsDateTime().time(), QTime(7, 3, 9));
        // Text in neither form makes the date-time and integer reads throw; a float field cannot
        // be read as a date-time at all.
        t.FieldByName("NAME")->SetAsString(QStringLiteral("вчера"));
        QVERIFY_THROWS_EXCEPTION(AppError, t.FieldByName("NAME")->AsDateTime());
        QVERIFY_THROWS_EXCEPTION(AppError, t.FieldByName("NAME")->AsInteger());
        QVERIFY_THROWS_EXCEPTION(AppError, t.FieldByName("P")->AsDateTime());
        t.Cancel();
    }

    void lockedInProcess()
    {
        TDbf first;
        openNew(first);
        TDbf second;
        second.SetFilePath(m_dir.path());
        second.SetTableName(QStringLiteral("t.db"));
        // The second open must throw while first holds the file, and must leave second inactive.
        try {
            second.Open();
            QFAIL("a second open succeeded");
        } catch (const AppError &e) {
            QVERIFY2(e.text().contains(QStringLiteral("занят")), qPrintable(e.text()));
        }
        QVERIFY(!second.Active());
        QVERIFY_THROWS_EXCEPTION(AppError, second.CreateTable()); // never empties a file in use
        first.Close();
        // Once first closes, the same object opens without being rebuilt.
        second.Open();
        QVERIFY(second.Active());
    }

    // Another program's lock, either kind, refuses the open; the file opens once it is gone.
    void lockedByAnotherProgram_data()
    {
        QTest::addColumn<QString>("call");
        // Each row is a Python fcntl call that takes an exclusive or shared lock, by either
        // locking kind.
        QTest::newRow("fcntl record lock") << QStringLiteral("lockf(f, fcntl.LOCK_EX)");
        QTest::newRow("fcntl read lock") << QStringLiteral("lockf(f, fcntl.LOCK_SH)");
        QTest::newRow("flock") << QStringLiteral("flock(f, fcntl.LOCK_EX)");
    }

    void lockedByAnotherProgram()
    {
        QFETCH(QString, call);
        {
            TDbf made;
            openNew(made);
        }
        QProcess holder;
        // The helper script opens the file, takes the lock, prints "held" and then blocks reading
        // its standard input, so the lock lasts until the test closes that input.
        holder.start(QStringLiteral("/usr/bin/python3"),
                     {"-c",
                      QStringLiteral("import fcntl, sys\nf = open(sys.argv[1], 'r+')\nfcntl.%1\n"
                                     "print('held', flush=True)\nsys.stdin.read()")
                          .arg(call),
                      m_path});
        // Waiting for "held" makes sure the lock is in place before Open runs.
        QVERIFY(holder.waitForReadyRead(30000));
        QCOMPARE(holder.readAll().trimmed(), QByteArray("held"));
        TDbf t;
        t.SetFilePath(m_dir.path());
        t.SetTableName(QStringLiteral("t.db"));
        try {
            t.Open();
            QFAIL("a table locked by another program opened");
        } catch (const DbfError &e) {
            QVERIFY2(e.text().contains(QStringLiteral("занят другой программой")),
                     qPrintable(e.text()));
            // The lock is reported as a DbfError with code Locked, not only through its message
            // text.
            QCOMPARE(e.code(), DbfError::Code::Locked);
        }
        // Closing the script's input ends its read, so it exits, and the lock goes with the
        // process.
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(30000));
        t.Open();
        QVERIFY(t.Active());
    }

    void fieldMismatch()
    {
        {
            TDbf t;
            openNew(t);
        }
        // Three definition lists that differ from the file: the second field's type changed, the
        // last field dropped, the first field renamed.
        QList<TFieldDef> wrongType = smallDefs();
        wrongType[1].type = TFieldType::ftInteger;
        QList<TFieldDef> missing = smallDefs();
        missing.removeLast();
        QList<TFieldDef> renamed = smallDefs();
        renamed[0].name = QStringLiteral("M");
        for (const auto &defs : {wrongType, missing, renamed}) {
            TDbf t;
            t.SetFilePath(m_dir.path());
            t.SetTableName(QStringLiteral("t.db"));
            t.SetFieldDefs(defs);
            try {
                t.Open();
                QFAIL("a table of other fields opened");
            } catch (const DbfError &e) {
                // Each mismatch is refused with code Foreign and leaves the table closed.
                QCOMPARE(e.code(), DbfError::Code::Foreign);
            }
            QVERIFY(!t.Active());
        }
        TDbf t; // without field objects the file's own fields are taken
        t.SetFilePath(m_dir.path());
        t.SetTableName(QStringLiteral("t.db"));
        t.Open();
        // Without defs, the types come from the stored descriptors: the width-4 whole number at
        // index 1 becomes ftSmallint, and the 18-wide P with 9 decimals becomes ftFloat.
        QCOMPARE(t.FieldCount(), 4);
        QCOMPARE(t.Fields(2)->FieldName(), QStringLiteral("P"));
        QCOMPARE(t.Fields(2)->DataType(), TFieldType::ftFloat);
        QCOMPARE(t.Fields(2)->Length(), 18);
        QCOMPARE(t.Fields(2)->Decimals(), 9);
        QCOMPARE(t.Fields(1)->DataType(), TFieldType::ftSmallint);
    }

    void missingFile()
    {
        TDbf t;
        t.SetFilePath(m_dir.path());
        t.SetTableName(QStringLiteral("absent.db"));
        try {
            t.Open();
            QFAIL("opened a missing file");
        } catch (const AppError &e) {
            QVERIFY2(e.text().contains(QStringLiteral("не найден")), qPrintable(e.text()));
        }
        // Even after the failed open, FilePathFull is the directory with a trailing slash.
        QCOMPARE(t.FilePathFull(), m_dir.path() + '/');
    }
};

QTEST_GUILESS_MAIN(TestDbfTable)
#include "tst_dbftable.moc"
