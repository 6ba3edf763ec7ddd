/*
 * Forwards progress calls to whichever of the three functions were given and returns 0 either way,
 * so a caller cannot tell from the result whether anyone is listening.
 */
#include "loader/ctrekloadercallbacks.h"

CTrekLoaderCallbacks::CTrekLoaderCallbacks(RangeFunction range, StepSizeFunction stepSize, StepFunction step,
                                           qint32 contextValue)
    : rangeFunction(range), stepSizeFunction(stepSize), stepFunction(step), context(contextValue)
{
}

int CTrekLoaderCallbacks::setRange(int minimum, int maximum)
{
    if (rangeFunction)
        rangeFunction(minimum, maximum);
    return 0;
}

int CTrekLoaderCallbacks::setStep(int step)
{
    if (stepSizeFunction)
        stepSizeFunction(step);
    return 0;
}

int CTrekLoaderCallbacks::stepIt()
{
    if (stepFunction)
        stepFunction();
    return 0;
}
