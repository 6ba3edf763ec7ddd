#pragma once

#include <QString>

#include <cstdio>

// A stream that a command writes to in place of stdout or stderr, read back as text.
class CapturedStream
{
public:
    CapturedStream();
    ~CapturedStream();
    CapturedStream(const CapturedStream &) = delete;
    CapturedStream &operator=(const CapturedStream &) = delete;

    FILE *stream() const { return file; }
    // Everything written so far.
    QString text() const;

private:
    FILE *file;
};
