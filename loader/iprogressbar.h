/*
 * An abstract receiver of progress: range and stepping must be implemented, while start, finish
 * and showMessage default to returning 0.
 */
#pragma once

// Progress sink handed to the device side.
class IProgressBar
{
public:
    virtual int setRange(int minimum, int maximum) = 0;
    virtual int setStep(int step) = 0;
    virtual int stepIt() = 0;
    virtual int start() { return 0; }
    virtual int finish() { return 0; }
    virtual int showMessage(const wchar_t *format, ...) { (void)format; return 0; }
    virtual ~IProgressBar() = default;
};
