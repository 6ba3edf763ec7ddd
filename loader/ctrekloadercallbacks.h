/*
 * Lets code that reports progress through the IProgressBar interface reach plain C-style
 * functions.
 */
#pragma once

#include "loader/iprogressbar.h"

#include <QtGlobal>

// Adapts the progress sink to plain function pointers; absent functions are skipped.
class CTrekLoaderCallbacks : public IProgressBar
{
public:
    using RangeFunction = void (*)(int, int);
    using StepSizeFunction = void (*)(int);
    using StepFunction = void (*)();

    CTrekLoaderCallbacks(RangeFunction range, StepSizeFunction stepSize, StepFunction step, qint32 context);

    int setRange(int minimum, int maximum) override;
    int setStep(int step) override;
    int stepIt() override;

private:
    // Each of the three may be null on its own. They carry no state, so a target must find its
    // own.
    RangeFunction rangeFunction;
    StepSizeFunction stepSizeFunction;
    StepFunction stepFunction;
    qint32 context;
};
