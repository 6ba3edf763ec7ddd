/*
 * Checks that the callbacks object passes range, step size and single steps on to plain functions,
 * tolerates null ones, and answers the rest of the progress bar interface without calling them.
 * The recorders write into one shared record, which is reset before each test.
 */
#include "loader/ctrekloadercallbacks.h"

#include <QtTest>

namespace {
// -1 marks a value no recorder has set; the tests pass only non-negative numbers.
struct Calls
{
    int rangeMinimum = -1;
    int rangeMaximum = -1;
    int stepSize = -1;
    int steps = 0;
};
// Global because the recorders are plain functions and have no context argument to carry state.
Calls calls;

void recordRange(int minimum, int maximum)
{
    calls.rangeMinimum = minimum;
    calls.rangeMaximum = maximum;
}
void recordStepSize(int step)
{
    calls.stepSize = step;
}
void recordStep()
{
    ++calls.steps;
}
} // namespace

class TestCTrekLoaderCallbacks : public QObject
{
    Q_OBJECT

private slots:
    void init() { calls = Calls(); }

    void forwardsToTheGivenFunctions()
    {
        CTrekLoaderCallbacks callbacks(recordRange, recordStepSize, recordStep, 7);
        QCOMPARE(callbacks.setRange(3, 41), 0);
        QCOMPARE(callbacks.setStep(5), 0);
        QCOMPARE(callbacks.stepIt(), 0);
        QCOMPARE(callbacks.stepIt(), 0);
        QCOMPARE(calls.rangeMinimum, 3);
        QCOMPARE(calls.rangeMaximum, 41);
        QCOMPARE(calls.stepSize, 5);
        QCOMPARE(calls.steps, 2);
    }

    void absentFunctionsAreSkipped()
    {
        CTrekLoaderCallbacks callbacks(nullptr, nullptr, nullptr, 0);
        QCOMPARE(callbacks.setRange(1, 2), 0);
        QCOMPARE(callbacks.setStep(1), 0);
        QCOMPARE(callbacks.stepIt(), 0);
        QCOMPARE(calls.rangeMinimum, -1);
        QCOMPARE(calls.steps, 0);
    }

    void interfaceDefaultsDoNothing()
    {
        CTrekLoaderCallbacks callbacks(recordRange, recordStepSize, recordStep, 0);
        // Calls go through the base reference to exercise the interface as its users see it.
        IProgressBar &sink = callbacks;
        QCOMPARE(sink.start(), 0);
        QCOMPARE(sink.finish(), 0);
        QCOMPARE(sink.showMessage(L"%d", 1), 0);
        QCOMPARE(calls.steps, 0);
        QCOMPARE(calls.rangeMinimum, -1);
    }
};

QTEST_GUILESS_MAIN(TestCTrekLoaderCallbacks)
#include "tst_ctrekloadercallbacks.moc"
