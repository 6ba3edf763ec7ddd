#pragma once

#include "device/linkobserver.h"
#include "device/traceredaction.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QString>

#include <deque>

// Keeps, in memory, what a serial link did in the last few sections of work (a probe, a
// programming run) as JSON lines a user can save and send: a monotonic time, every byte each
// way (hex), each request under the name its writer gave it ("what"), rate and line changes, waits,
// retries and restarts, and the results the work ended with. Bytes of the programs given to
// keepOut() are never kept: their length and SHA-256 stand in their place.
//
// Bounded: the latest run and the two latest probes are kept; of a section larger than
// kSectionHeadBytes + kSectionTailBytes, its start and its end are kept and a line says how
// many events were left out between them. The link's thread records, any thread may read.
class TraceRecorder : public LinkObserver
{
public:
    static constexpr qint64 kSectionHeadBytes = 2 * 1024 * 1024;
    static constexpr qint64 kSectionTailBytes = 2 * 1024 * 1024;
    static constexpr int kKeptProbes = 2;
    static constexpr int kKeptRuns = 1;

    TraceRecorder();

    // A program whose bytes never go into the trace; description (where it came from) goes into
    // the trace's first line under name, with its size and SHA-256.
    void keepOut(const QString &name, const QByteArray &bytes, const QJsonObject &description);
    // Starts a section of work: "probe" or "run". Drops sections beyond what is kept.
    void beginSection(const QString &kind);
    // Adds an event of the work itself (a result, a text shown) to the current section; "t" is
    // added.
    void record(const QString &event, QJsonObject fields = QJsonObject());

    // The trace: one line for the program (header, with the programs kept out), then the kept
    // sections in order, each event on a line of its own.
    QByteArray jsonLines(QJsonObject header) const;

    void portOpened(const QString &name, qint32 rate, SerialResult result) override;
    void portClosed() override;
    void bytesWritten(const QByteArray &written, int count, SerialResult result,
                      const QString &what) override;
    void bytesRead(const QByteArray &read, int count, SerialResult result) override;
    void inputDiscarded(const QByteArray &discarded, SerialResult result) override;
    void rateChanged(qint32 rate, SerialResult result) override;
    void lineSet(const char *line, bool high) override;
    void waited(int milliseconds) override;
    void noted(const QString &event, const QString &detail) override;

private:
    struct Section
    {
        QString kind;
        QList<QByteArray> head;
        std::deque<QByteArray> tail;
        qint64 headBytes = 0;
        qint64 tailBytes = 0;
        qint64 leftOut = 0;
    };
    void append(QJsonObject event);

    mutable QMutex mutex;
    QElapsedTimer clock;
    ProgramRedactor redactor;
    QJsonObject programs;
    QList<Section> sections;
};
