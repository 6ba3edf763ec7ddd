/*
 * Checks the two directions of the query date code: parseQueryDate turns UTF-8 bytes into a year,
 * month and day, and queryDateText turns those back into text. Each _data method fills a table,
 * and Qt Test runs the method of the same name without the suffix once per row. The columns are
 * fetched by name and type, so both must agree between the two methods.
 */
#include "pocketquery/querydate.h"

#include <QtTest>

class QueryDateTest : public QObject
{
    Q_OBJECT

private slots:
    void parsesDates_data();
    void parsesDates();
    void showsDates_data();
    void showsDates();
};

void QueryDateTest::parsesDates_data()
{
    QTest::addColumn<QString>("timeStamp");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");

    QTest::newRow("Pocket Query stamp") << "2011-03-15T10:05:22Z" << true << 2011 << 3 << 15;
    QTest::newRow("offset and fractions")
        << "2005-07-16T18:15:40.7599561-07:00" << true << 2005 << 7 << 16;
    QTest::newRow("date only") << "2011-03-15" << true << 2011 << 3 << 15;
    QTest::newRow("month not a number") << "2011-xx-15" << true << 2011 << 0 << 15;
    // Only the text before the T is split at the dashes: "--" gives three empty parts, each read
    // as 0, and still counts as a date. Three parts are required, not three numbers.
    QTest::newRow("three empty parts") << "--T" << true << 0 << 0 << 0;
    // Where found is false the three numbers are mere fillers, as the test then expects the
    // previous date.
    QTest::newRow("two parts") << "2011-03" << false << 0 << 0 << 0;
    QTest::newRow("four parts") << "2011-03-15-01" << false << 0 << 0 << 0;
    QTest::newRow("empty") << "" << false << 0 << 0 << 0;
    // Before the T there is just "2011", a single part.
    QTest::newRow("dashes after T only") << "2011T03-15-01" << false << 0 << 0 << 0;
    // Each part is read whole, XML white space around it allowed and nothing else.
    QTest::newRow("white space around the parts")
        << " 2011 -\t03\n- 15 " << true << 2011 << 3 << 15;
    QTest::newRow("no-break space is no white space")
        << QStringLiteral("2011-\u00A003-15") << true << 2011 << 0 << 15;
    QTest::newRow("300 leading zeros")
        << QString(300, QLatin1Char('0')) + "2011-03-15" << true << 2011 << 3 << 15;
    QTest::newRow("plus signs") << "+2011-+03-+15" << true << 2011 << 3 << 15;
    QTest::newRow("two signs") << "++2011-03-15" << true << 0 << 3 << 15;
    QTest::newRow("blank inside a part") << "20 11-03-15" << true << 0 << 3 << 15;
    // 2147483648 is one more than a 32-bit int holds and reads as 0, while 2147483647 still fits.
    QTest::newRow("beyond 32 bits") << "2147483648-03-2147483647" << true << 0 << 3 << 2147483647;
    QTest::newRow("fraction") << "2011.0-03-15" << true << 0 << 3 << 15;
}

void QueryDateTest::parsesDates()
{
    QFETCH(QString, timeStamp);
    QFETCH(bool, found);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);

    // A stamp without a date leaves the previous one.
    const QueryDate previous{1999, 12, 31};
    // No part of the start value is 0, so a date wrongly reset to zeros would differ from one left
    // alone.
    QueryDate date = previous;
    QCOMPARE(parseQueryDate(timeStamp.toUtf8(), &date), found);
    const QueryDate expected = found ? QueryDate{year, month, day} : previous;
    QCOMPARE(date.year, expected.year);
    QCOMPARE(date.month, expected.month);
    QCOMPARE(date.day, expected.day);
}

void QueryDateTest::showsDates_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("text");

    QTest::newRow("a date") << 2011 << 3 << 15 << "2011-03-15";
    // A part that was no number reads as 0, and shows so.
    QTest::newRow("no month") << 2011 << 0 << 15 << "2011-00-15";
    // The year is padded to four digits and gets no century: 11 becomes 0011.
    QTest::newRow("two-digit year as written") << 11 << 12 << 31 << "0011-12-31";
}

void QueryDateTest::showsDates()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(QString, text);
    QCOMPARE(queryDateText(QueryDate{year, month, day}), text);
}

// Runs without a GUI application. The moc include after it is needed because the Q_OBJECT class is
// declared in a .cpp file.
QTEST_GUILESS_MAIN(QueryDateTest)
#include "tst_querydate.moc"
