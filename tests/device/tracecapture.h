#pragma once

#include <QStringList>

// Collects the trace lines of one category (the device link's unless told) while it lives,
// with that trace switched on.
class TraceCapture
{
public:
    explicit TraceCapture(const char *category = "trekora.device");
    ~TraceCapture();
    TraceCapture(const TraceCapture &) = delete;
    TraceCapture &operator=(const TraceCapture &) = delete;

    QStringList lines() const;
};
