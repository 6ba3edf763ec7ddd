#include "device/tracerecorder.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>

#include <algorithm>

namespace {
QString hexOf(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

QJsonObject withResult(QJsonObject event, SerialResult result)
{
    event.insert(QStringLiteral("result"), QLatin1String(serialResultName(result)));
    return event;
}

int countOf(const QList<QString> &kinds, const QString &kind)
{
    return int(std::count(kinds.cbegin(), kinds.cend(), kind));
}
}   // namespace

TraceRecorder::TraceRecorder()
{
    clock.start();
}

void TraceRecorder::keepOut(const QString &name, const QByteArray &bytes,
                            const QJsonObject &description)
{
    const QString sha256 =
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    QMutexLocker locker(&mutex);
    // A program kept out before stays kept out when another takes its name.
    if (programs.value(name).toObject().value(QStringLiteral("sha256")).toString() != sha256)
        redactor.addProgram(name, bytes);
    QJsonObject program = description;
    program.insert(QStringLiteral("size"), bytes.size());
    program.insert(QStringLiteral("sha256"), sha256);
    programs.insert(name, program);
}

void TraceRecorder::beginSection(const QString &kind)
{
    {
        QMutexLocker locker(&mutex);
        sections.append(Section{kind, {}, {}, 0, 0, 0});
        // The oldest sections of a kind go first.
        QList<QString> kinds;
        for (const Section &section : sections)
            kinds.append(section.kind);
        for (int i = 0; i < sections.size();) {
            const QString k = sections.at(i).kind;
            const int limit = k == QLatin1String("run") ? kKeptRuns : kKeptProbes;
            if (countOf(kinds, k) > limit) {
                sections.removeAt(i);
                kinds.removeAt(i);
            } else {
                ++i;
            }
        }
    }
    record(QStringLiteral("section"), {{QStringLiteral("name"), kind}});
}

void TraceRecorder::record(const QString &event, QJsonObject fields)
{
    fields.insert(QStringLiteral("ev"), event);
    append(std::move(fields));
}

void TraceRecorder::append(QJsonObject event)
{
    QMutexLocker locker(&mutex);
    // Microseconds are enough to order events and to see the line's pace.
    event.insert(QStringLiteral("t"), double(clock.nsecsElapsed() / 1000) / 1000.0);
    if (sections.isEmpty())
        sections.append(Section{QStringLiteral("other"), {}, {}, 0, 0, 0});
    Section &section = sections.last();
    QByteArray line = QJsonDocument(event).toJson(QJsonDocument::Compact);
    if (section.headBytes + line.size() <= kSectionHeadBytes) {
        section.headBytes += line.size();
        section.head.append(std::move(line));
        return;
    }
    section.tailBytes += line.size();
    section.tail.push_back(std::move(line));
    while (section.tailBytes > kSectionTailBytes && !section.tail.empty()) {
        section.tailBytes -= section.tail.front().size();
        section.tail.pop_front();
        ++section.leftOut;
    }
}

QByteArray TraceRecorder::jsonLines(QJsonObject header) const
{
    QMutexLocker locker(&mutex);
    header.insert(QStringLiteral("ev"), QStringLiteral("trace"));
    header.insert(QStringLiteral("format"), 1);
    header.insert(QStringLiteral("programs"), programs);
    QByteArray text = QJsonDocument(header).toJson(QJsonDocument::Compact) + '\n';
    for (const Section &section : sections) {
        for (const QByteArray &line : section.head)
            text += line + '\n';
        if (section.leftOut > 0) {
            const QJsonObject gap{{QStringLiteral("ev"), QStringLiteral("left-out")},
                                  {QStringLiteral("events"), section.leftOut}};
            text += QJsonDocument(gap).toJson(QJsonDocument::Compact) + '\n';
        }
        for (const QByteArray &line : section.tail)
            text += line + '\n';
    }
    return text;
}

void TraceRecorder::portOpened(const QString &name, qint32 rate, SerialResult result)
{
    append(withResult({{QStringLiteral("ev"), QStringLiteral("open")},
                       {QStringLiteral("port"), name},
                       {QStringLiteral("rate"), rate}},
                      result));
}

void TraceRecorder::portClosed()
{
    append({{QStringLiteral("ev"), QStringLiteral("close")}});
}

void TraceRecorder::bytesWritten(const QByteArray &written, int count, SerialResult result,
                                 const QString &what)
{
    QList<RedactedSpan> spans;
    QByteArray kept;
    {
        QMutexLocker locker(&mutex);
        kept = redactor.redact(written, &spans);
    }
    QJsonObject event{{QStringLiteral("ev"), QStringLiteral("tx")},
                      {QStringLiteral("hex"), hexOf(kept)}};
    if (!what.isEmpty())
        event.insert(QStringLiteral("what"), what);
    if (written.size() != count)
        event.insert(QStringLiteral("asked"), count);
    if (!spans.isEmpty()) {
        QJsonArray cut;
        for (const RedactedSpan &span : spans)
            cut.append(
                QJsonObject{{QStringLiteral("at"), span.at},
                            {QStringLiteral("length"), span.length},
                            {QStringLiteral("program"), span.program},
                            {QStringLiteral("offset"), span.offset},
                            {QStringLiteral("sha256"), QString::fromLatin1(span.sha256.toHex())}});
        event.insert(QStringLiteral("programs"), cut);
    }
    append(withResult(event, result));
}

void TraceRecorder::bytesRead(const QByteArray &read, int count, SerialResult result)
{
    append(withResult({{QStringLiteral("ev"), QStringLiteral("rx")},
                       {QStringLiteral("asked"), count},
                       {QStringLiteral("hex"), hexOf(read)}},
                      result));
}

void TraceRecorder::inputDiscarded(const QByteArray &discarded, SerialResult result)
{
    // The read that found the line quiet has nothing to tell.
    if (discarded.isEmpty() && result == SerialResult::Ok)
        return;
    append(withResult({{QStringLiteral("ev"), QStringLiteral("discard")},
                       {QStringLiteral("hex"), hexOf(discarded)}},
                      result));
}

void TraceRecorder::rateChanged(qint32 rate, SerialResult result)
{
    append(withResult(
        {{QStringLiteral("ev"), QStringLiteral("rate")}, {QStringLiteral("rate"), rate}}, result));
}

void TraceRecorder::lineSet(const char *line, bool high)
{
    append({{QStringLiteral("ev"), QStringLiteral("line")},
            {QStringLiteral("line"), QLatin1String(line)},
            {QStringLiteral("high"), high}});
}

void TraceRecorder::waited(int milliseconds)
{
    append({{QStringLiteral("ev"), QStringLiteral("wait")}, {QStringLiteral("ms"), milliseconds}});
}

void TraceRecorder::noted(const QString &event, const QString &detail)
{
    QJsonObject fields;
    if (!detail.isEmpty())
        fields.insert(QStringLiteral("detail"), detail);
    record(event, fields);
}
