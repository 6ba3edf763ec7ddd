// A stand-in test program for the check of runqtest.cmake: one row for each outcome named in
// RUNQTEST_SAMPLE ("pass,skip,fail" and so on), each doing just that.

#include <QtTest>

#include <cstdlib>

class RunQTestSample : public QObject
{
    Q_OBJECT

private slots:
    void outcome_data();
    void outcome();
};

void RunQTestSample::outcome_data()
{
    QTest::addColumn<QString>("outcome");
    const QStringList outcomes = qEnvironmentVariable("RUNQTEST_SAMPLE").split(QLatin1Char(','));
    for (int row = 0; row < outcomes.size(); ++row)
        QTest::addRow("%d %s", row, qPrintable(outcomes[row])) << outcomes[row];
}

void RunQTestSample::outcome()
{
    QFETCH(QString, outcome);
    if (outcome == QLatin1String("skip"))
        QSKIP("skipped on purpose");
    if (outcome == QLatin1String("root-skip"))
        QSKIP("Not for root: skipped on purpose");
    if (outcome == QLatin1String("fail"))
        QFAIL("failed on purpose");
    if (outcome == QLatin1String("crash"))
        std::abort();
}

QTEST_GUILESS_MAIN(RunQTestSample)
#include "runqtest_sample.moc"
