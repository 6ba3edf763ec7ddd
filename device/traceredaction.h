#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// A stretch of a write that carried bytes of a program kept out of traces.
struct RedactedSpan
{
    int at = 0;   // where in the write it began
    int length = 0;
    QString program;     // the program's name
    int offset = 0;      // where in the program it came from
    QByteArray sha256;   // of the stretch's bytes, so that a replay can still compare them
};

// Finds the bytes of given programs (the chip maker's, which a user may not pass on) wherever
// they travel in a write, whatever framing carries them: a piece of a program is found as a
// run of at least kMinimumRun bytes equal to the program's bytes at some offset.
class ProgramRedactor
{
public:
    static constexpr int kMinimumRun = 16;

    void addProgram(const QString &name, const QByteArray &bytes);
    bool isEmpty() const { return programs.isEmpty(); }

    // The write's bytes with every program stretch cut out, and the stretches in order.
    QByteArray redact(const QByteArray &written, QList<RedactedSpan> *spans) const;

private:
    struct Program
    {
        QString name;
        QByteArray bytes;
    };
    struct Place
    {
        int program;
        int offset;
    };
    // Every kMinimumRun-byte window of every program, by its first eight bytes.
    QList<Program> programs;
    QHash<quint64, QList<Place>> windows;
};

quint64 firstEightBytes(const char *bytes);
