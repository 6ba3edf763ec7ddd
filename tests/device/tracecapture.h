#pragma once

#include <QStringList>

// Collects the device link's trace lines while it lives, with the trace switched on.
class TraceCapture
{
public:
    TraceCapture();
    ~TraceCapture();
    TraceCapture(const TraceCapture &) = delete;
    TraceCapture &operator=(const TraceCapture &) = delete;

    QStringList lines() const;
};
