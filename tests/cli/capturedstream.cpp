/*
 * Keeps the captured output in an unnamed temporary file, which text() reads from the start
 * without consuming it.
 */
#include "capturedstream.h"

#include <QByteArray>

CapturedStream::CapturedStream() : file(std::tmpfile())
{
    if (!file)
        qFatal("cannot make a temporary file for a captured stream");
}

CapturedStream::~CapturedStream()
{
    std::fclose(file);
}

QString CapturedStream::text() const
{
    std::fflush(file);
    const long end = std::ftell(file);
    QByteArray bytes(end, '\0');
    std::rewind(file);
    const size_t read = std::fread(bytes.data(), 1, bytes.size(), file);
    // Back to the end, so that the next write appends.
    std::fseek(file, 0, SEEK_END);
    bytes.truncate(static_cast<qsizetype>(read));
    return QString::fromLocal8Bit(bytes);
}
