/*
 * Tests of TraceRecorder that feed it port events and then read its own JSON output back, so they
 * judge the finished trace and not the recorder's inner state. The events go in through calls such
 * as beginSection, bytesWritten and bytesRead; eventsOf turns the output into one object per line,
 * and the tests look at those. The cases cover program bytes replaced by a description, the names
 * given to open results, which sections survive, and how a long section is shortened. Each test
 * function makes its own recorder, so the tests share no state and can run in any order.
 */
#include "device/tracerecorder.h"

#include <algorithm>

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {
// Repeatable filler: the same size and seed give the same bytes on each run, since unsigned
// overflow simply wraps.
QByteArray programOf(int size, quint32 seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) {
        seed = seed * 1103515245u + 12345u;
        // The top byte is taken because the low bits of such a generator repeat quickly: the
        // lowest byte has a period of 256. A program that repeated itself would hold the same
        // piece at several offsets, and the offset check would be ambiguous.
        bytes[i] = char(seed >> 24);
    }
    return bytes;
}

QList<QJsonObject> eventsOf(const TraceRecorder &recorder)
{
    QList<QJsonObject> events;
    for (const QByteArray &line : recorder.jsonLines({}).split('\n')) {
        // Splitting after a final newline leaves an empty piece, which is no event. A line that
        // does not parse is still added, as an empty object, so positions in the list match the
        // lines.
        if (!line.isEmpty())
            events.append(QJsonDocument::fromJson(line).object());
    }
    return events;
}

// Joins name and n, such as "probe" and "3" into "probe3". An event without n gives the bare name,
// because a missing value reads as an empty string.
QStringList sectionsOf(const QList<QJsonObject> &events)
{
    QStringList names;
    for (const QJsonObject &event : events) {
        if (event.value(QStringLiteral("ev")).toString() == QLatin1String("section"))
            names.append(event.value(QStringLiteral("name")).toString()
                         + event.value(QStringLiteral("n")).toString());
    }
    return names;
}
}   // namespace

class TraceRecorderTest : public QObject
{
    Q_OBJECT

private slots:
    void programBytesAreCutOutOfWrites_data();
    void programBytesAreCutOutOfWrites();
    void openResultsAreNamed_data();
    void openResultsAreNamed();
    void keepsTheLatestRunAndTwoLatestProbes();
    void aLongSectionKeepsItsStartAndItsEnd();
};

void TraceRecorderTest::programBytesAreCutOutOfWrites_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("cut");
    // The lengths are spelled out because the bytes include zeros, at which a plain literal would
    // end.
    QTest::newRow("whole program in a packet")
        << QByteArray("\x04\xbf$S\x00", 5) << 0 << 1200 << QByteArray(5, '\0') << true;
    QTest::newRow("a piece from its middle") << QByteArray("\x05\x05\x02\x00\x00\x05\x00", 7)
                                             << 1280 << 252 << QByteArray("\x7f", 1) << true;
    // This row and the next bracket the limit: 16 program bytes in a row are cut out, 15 stay in
    // the hex.
    QTest::newRow("sixteen bytes") << QByteArray("ab") << 40 << 16 << QByteArray() << true;
    QTest::newRow("fifteen bytes are kept")
        << QByteArray("ab") << 40 << 15 << QByteArray("z") << false;
}

void TraceRecorderTest::programBytesAreCutOutOfWrites()
{
    QFETCH(QByteArray, before);
    QFETCH(int, offset);
    QFETCH(int, length);
    QFETCH(QByteArray, after);
    QFETCH(bool, cut);

    const QByteArray program = programOf(1200 + 2000, 7);
    TraceRecorder recorder;
    recorder.keepOut(QStringLiteral("burner"), program,
                     {{QStringLiteral("source"), QStringLiteral("folder")}});
    const QByteArray piece = program.mid(offset, length);
    // For the row from the middle this writes 7 + 252 + 1 = 260 bytes. The trace should then keep
    // 8 of them, with a span at 7, length 252, offset 1280.
    recorder.bytesWritten(before + piece + after, int(before.size() + piece.size() + after.size()),
                          SerialResult::Ok, QStringLiteral("burner-piece"));

    const QList<QJsonObject> events = eventsOf(recorder);
    // The header comes first and describes each kept-out program under its name, by size and hash,
    // so the trace can identify it without holding its bytes.
    const QJsonObject header = events.first();
    const QJsonObject described = header.value(QStringLiteral("programs"))
                                      .toObject()
                                      .value(QStringLiteral("burner"))
                                      .toObject();
    QCOMPARE(described.value(QStringLiteral("source")).toString(), QStringLiteral("folder"));
    QCOMPARE(described.value(QStringLiteral("size")).toInt(), program.size());
    QCOMPARE(
        described.value(QStringLiteral("sha256")).toString(),
        QString::fromLatin1(QCryptographicHash::hash(program, QCryptographicHash::Sha256).toHex()));

    const QJsonObject tx = events.last();
    QCOMPARE(tx.value(QStringLiteral("ev")).toString(), QStringLiteral("tx"));
    QCOMPARE(tx.value(QStringLiteral("result")).toString(), QStringLiteral("ok"));
    QCOMPARE(tx.value(QStringLiteral("what")).toString(), QStringLiteral("burner-piece"));
    const QByteArray kept =
        QByteArray::fromHex(tx.value(QStringLiteral("hex")).toString().toLatin1());
    const QJsonArray spans = tx.value(QStringLiteral("programs")).toArray();
    if (!cut) {
        QCOMPARE(kept, before + piece + after);
        QVERIFY(spans.isEmpty());
        return;
    }
    QCOMPARE(kept, before + after);
    QCOMPARE(spans.size(), 1);
    const QJsonObject span = spans.first().toObject();
    // The place in the shortened bytes where the piece was taken out; offset below counts from the
    // start of the program instead.
    QCOMPARE(span.value(QStringLiteral("at")).toInt(), before.size());
    QCOMPARE(span.value(QStringLiteral("length")).toInt(), length);
    QCOMPARE(span.value(QStringLiteral("offset")).toInt(), offset);
    QCOMPARE(span.value(QStringLiteral("program")).toString(), QStringLiteral("burner"));
    QCOMPARE(
        span.value(QStringLiteral("sha256")).toString(),
        QString::fromLatin1(QCryptographicHash::hash(piece, QCryptographicHash::Sha256).toHex()));
}

// A refused open says why in the trace, so a report tells permission, a held port and a wrong
// device apart.
void TraceRecorderTest::openResultsAreNamed_data()
{
    QTest::addColumn<SerialResult>("result");
    QTest::addColumn<QString>("name");
    QTest::newRow("opened") << SerialResult::Ok << "ok";
    QTest::newRow("no such port") << SerialResult::CannotOpen << "cannot-open";
    QTest::newRow("held by another program") << SerialResult::InUse << "in-use";
    QTest::newRow("permission denied") << SerialResult::NoPermission << "no-permission";
    QTest::newRow("not a serial port") << SerialResult::NotSerialPort << "not-serial-port";
    QTest::newRow("stopped") << SerialResult::Stopped << "stopped";
}

void TraceRecorderTest::openResultsAreNamed()
{
    QFETCH(SerialResult, result);
    QFETCH(QString, name);
    TraceRecorder recorder;
    recorder.beginSection(QStringLiteral("probe"));
    recorder.portOpened(QStringLiteral("ttyUSB0"), 38400, result);
    const QList<QJsonObject> events = eventsOf(recorder);
    // Searched for by kind, as other lines come before it in the trace.
    const auto open = std::find_if(events.cbegin(), events.cend(), [](const QJsonObject &event) {
        return event.value(QStringLiteral("ev")).toString() == QLatin1String("open");
    });
    QVERIFY(open != events.cend());
    QCOMPARE(open->value(QStringLiteral("result")).toString(), name);
}

void TraceRecorderTest::keepsTheLatestRunAndTwoLatestProbes()
{
    TraceRecorder recorder;
    int n = 0;
    for (const char *kind : {"probe", "run", "probe", "probe", "run", "probe", "probe"}) {
        recorder.beginSection(QLatin1String(kind));
        // The number goes in as a string, since toString in sectionsOf gives nothing for a JSON
        // number.
        recorder.record(QStringLiteral("section"), {{QStringLiteral("name"), QLatin1String(kind)},
                                                    {QStringLiteral("n"), QString::number(++n)}});
    }
    // Each section's own "section" line has no n; the ones with n tell which were kept.
    QStringList kept;
    for (const QString &name : sectionsOf(eventsOf(recorder))) {
        if (name.back().isDigit())
            kept.append(name);
    }
    // Numbered, the sections are probe1, run2, probe3, probe4, run5, probe6, probe7. The later run
    // replaces run2, and of the probes only the last two remain, in the order they were begun.
    QCOMPARE(kept, QStringList({QStringLiteral("run5"), QStringLiteral("probe6"),
                                QStringLiteral("probe7")}));
}

void TraceRecorderTest::aLongSectionKeepsItsStartAndItsEnd()
{
    TraceRecorder recorder;
    recorder.beginSection(QStringLiteral("run"));
    const QByteArray chunk = programOf(1024, 3);
    // Some 8 MiB of events: twice what a section keeps.
    const int count = 4000;
    for (int i = 0; i < count; ++i)
        recorder.bytesRead(chunk + QByteArray::number(i), chunk.size() + 8, SerialResult::Short);
    const QByteArray trace = recorder.jsonLines({});
    QVERIFY(trace.size()
            < TraceRecorder::kSectionHeadBytes + TraceRecorder::kSectionTailBytes + 64 * 1024);
    const QList<QJsonObject> events = eventsOf(recorder);
    // Drops the chunk and reads the digits behind it: the read with index 123 has 1027 bytes, of
    // which the last three give 123.
    const auto readNumber = [&chunk](const QJsonObject &event) {
        return QByteArray::fromHex(event.value(QStringLiteral("hex")).toString().toLatin1())
            .mid(chunk.size())
            .toInt();
    };
    // The header and the section's own line take places 0 and 1, so the first read is at 2.
    QCOMPARE(readNumber(events.at(2)), 0);
    QCOMPARE(readNumber(events.last()), count - 1);
    int leftOut = 0;
    int kept = 0;
    for (const QJsonObject &event : events) {
        if (event.value(QStringLiteral("ev")).toString() == QLatin1String("left-out"))
            leftOut = event.value(QStringLiteral("events")).toInt();
        if (event.value(QStringLiteral("ev")).toString() == QLatin1String("rx"))
            ++kept;
    }
    QVERIFY(leftOut > 0);
    // No read may vanish uncounted: those still in the trace and the number given by the left-out
    // event must add up to all 4000.
    QCOMPARE(kept + leftOut, count);
}

QTEST_GUILESS_MAIN(TraceRecorderTest)
#include "tst_tracerecorder.moc"
