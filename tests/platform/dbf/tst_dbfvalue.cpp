/*
 * Checks dbfParseNumber against fixed stored texts and against std::from_chars on random decimals.
 * The table-driven test first compares whether a result exists and then compares the exact bits of
 * the double. Comparing bits means a -0.0 cannot pass for 0.0. The random test builds texts with
 * at most one point and requires the same bits that from_chars gives for the whole text.
 */
#include "platform/dbf/dbfvalue.h"

#include <QRandomGenerator>
#include <QtTest>

#include <charconv>
#include <cstring>
#include <optional>

// Lets a QTest column carry std::optional<double>; an empty optional marks a text the parser must
// refuse.
Q_DECLARE_METATYPE(std::optional<double>)

// Stored numbers as the table reads them: every text must give the very double a correctly
// rounding parser gives, bit for bit, also where the quick path for short decimals gives way.
class TestDbfValue : public QObject
{
    Q_OBJECT

private slots:
    void parsedNumbers_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<std::optional<double>>("number");
        // Each case is a row name, the stored text and the expected double, or {} where no number
        // may come out.
        const std::pair<const char *, std::pair<QByteArray, std::optional<double>>> cases[] = {
            {"right-aligned", {"   12.34", 12.34}},
            {"left-aligned", {"12.34   ", 12.34}},
            {"negative zero", {"  -0.000", -0.0}},
            {"plus sign", {"      +7", 7}},
            {"no whole part", {"    -.25", -0.25}},
            {"point alone", {"       .", {}}},
            {"two points", {"  1.2.3 ", {}}},
            {"decimal comma", {"   -1,5 ", -1.5}},
            {"comma and point", {"  1,2.5 ", {}}},
            {"long with a comma", {"12345678901234567,25", 12345678901234567.25}},
            {"inner space", {"  1 2   ", {}}},
            {"exponent", {"    1e5 ", {}}},
            {"asterisks", {"********", {}}},
            {"2^53 - 1", {"9007199254740991", 9007199254740991.0}},
            {"2^53 + 1 rounds", {"9007199254740993", 9007199254740992.0}},
            {"23 fraction digits", {"0.00000000000000000000001", 1e-23}},
            {"long digits", {"123456789.123456789012", 123456789.123456789012}},
        };
        for (const auto &[name, value] : cases)
            QTest::newRow(name) << value.first << value.second;
    }

    void parsedNumbers()
    {
        QFETCH(QByteArray, stored);
        QFETCH(std::optional<double>, number);
        const std::optional<double> parsed = dbfParseNumber(stored.constData(), int(stored.size()));
        QCOMPARE(parsed.has_value(), number.has_value());
        // memcmp rather than == so that the sign of zero counts: -0.0 == 0.0 holds, but the bits
        // differ.
        if (number)
            QVERIFY(std::memcmp(&*parsed, &*number, sizeof(double)) == 0);
    }

    // Random decimals of up to 20 digits with up to 24 after the point, either sign.
    void randomDecimalsMatchAFullParser()
    {
        // A fixed seed, so a failing text comes back on every run.
        QRandomGenerator random(20261213);
        for (int n = 0; n < 200000; ++n) {
            QByteArray text = random.bounded(2) ? "-" : "";
            const int digits = 1 + int(random.bounded(20));
            // point lies in 0..digits; when it equals digits the loop never meets it, so no point
            // goes inside the digits.
            const int point = int(random.bounded(digits + 1));
            for (int i = 0; i < digits; ++i) {
                // One time in four the chosen place still gets no point.
                if (i == point && random.bounded(4))
                    text += '.';
                text += char('0' + random.bounded(10));
            }
            // One text in eight gets a further point and digits; with the check below, that tail
            // survives only when no point was placed earlier.
            if (random.bounded(8) == 0)
                text += "." + QByteArray::number(random.bounded(1000000));
            if (text.count('.') > 1)
                continue;
            double expected = 0;
            // The reference value for the whole text, from the standard library's correctly
            // rounding parser.
            std::from_chars(text.constData(), text.constData() + text.size(), expected);
            const std::optional<double> parsed = dbfParseNumber(text.constData(), int(text.size()));
            // The text itself is the failure message, so a mismatch names its input.
            QVERIFY2(parsed && std::memcmp(&*parsed, &expected, sizeof(double)) == 0,
                     text.constData());
        }
    }
};

QTEST_APPLESS_MAIN(TestDbfValue)
#include "tst_dbfvalue.moc"
