// Which chip programs a run sends, and the runs refused before the receiver is touched.

#include "loadertestsupport.h"

#include "device/discovery.h"
#include "flashengine/chipprogramsearch.h"
#include "loader/receiverworker.h"
#include "sim/simserialbackend.h"
#include "sim/virtualbridgelisting.h"
#include "sim/virtualreceiver.h"
#include "tests/support/virtualreceiverport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Both tests that expect a finished run compare this with the second argument of the programmed
// signal.
const QString kDone = QStringLiteral("Flash Programming Done.");

// Reports a failed open or a short write as false, so callers wrap it in QVERIFY. The local QFile
// closes and flushes on return, so the bytes are in the file before a worker looks for it.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The trace's first line: where each program came from.
QJsonObject traceHeader(const ReceiverWorker &worker)
{
    // Only the text before the first newline is parsed. If it is not a JSON object the result is
    // an empty one, whose lookups give empty strings and zeros, so the caller's comparisons fail
    // instead of crashing.
    const QByteArray trace = worker.diagnosticTrace({});
    return QJsonDocument::fromJson(trace.left(trace.indexOf('\n'))).object();
}
}   // namespace

// Runs a worker against a virtual receiver and judges a refusal by what the receiver saw: its
// bytes, line changes and opens after program() must equal those noted after probe(). The refused
// and programmed signals are counted as well, so a run that ends in neither is noticed.
class ChipProgramRefusalTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void standInsGoOnlyToAPseudoTerminal_data();
    void standInsGoOnlyToAPseudoTerminal();
    void wrongSizeIsRefusedBeforeTheReceiverIsTouched();
    void programsOfTheChosenFolderAreSent();

private:
    // No chip programs of the machine's own data folders reach these runs.
    std::unique_ptr<QTemporaryDir> dataHome;
};

// Qt Test calls this before each data row, so a run cannot see folders left by an earlier one.
// Both variables point below the same fresh directory, and nothing here creates its "system"
// entry.
void ChipProgramRefusalTest::init()
{
    dataHome = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome->path()));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(dataHome->filePath(QStringLiteral("system"))));
}

void ChipProgramRefusalTest::cleanup()
{
    // The variables are removed, not set back to what they held before init().
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_DATA_DIRS");
    dataHome.reset();
}

// The four rows cross both flags. The expected outcome depends on pseudoTerminal alone; named only
// varies the way the port is found.
void ChipProgramRefusalTest::standInsGoOnlyToAPseudoTerminal_data()
{
    QTest::addColumn<bool>("pseudoTerminal");
    QTest::addColumn<bool>("named");   // by TREKORA_PORT or --port, else found by its USB identity
    QTest::newRow("serial device found by its USB identity") << false << false;
    QTest::newRow("serial device named") << false << true;
    QTest::newRow("pseudo-terminal named") << true << true;
    QTest::newRow("pseudo-terminal found by its USB identity") << true << false;
}

// Whatever named the port, a serial device never gets the stand-ins: not a byte, not a line
// change, not even an open; a pseudo-terminal (the virtual receiver's) is programmed with them.
void ChipProgramRefusalTest::standInsGoOnlyToAPseudoTerminal()
{
    QFETCH(bool, pseudoTerminal);
    QFETCH(bool, named);
    if (!builtInChipPrograms().hasStandIn())
        QSKIP("this build embeds the chip maker's programs");
    VirtualReceiver receiver;
    receiver.serialBackend().setServedOnPseudoTerminal(pseudoTerminal);
    // An empty NamedPort leaves the worker to find the port in the listing given next; otherwise
    // the name decides.
    ReceiverWorker worker(receiver.serialBackend(), receiver.waitFunction(),
                          named ? virtualReceiverPort() : NamedPort(), virtualBridgeListing,
                          [](const QList<SerialPortDescription> &) { return false; });
    QSignalSpy probed(&worker, &ReceiverWorker::probed);
    QSignalSpy programmed(&worker, &ReceiverWorker::programmed);
    QSignalSpy refused(&worker, &ReceiverWorker::refused);
    worker.probe();
    QCOMPARE(probed.last().at(0).value<ReceiverReport>().status,
             QStringLiteral("The Trekora detected!"));
    // The probe itself opens the port and sends bytes, so the checks below compare with these
    // values and not with zero.
    const QByteArray probeBytes = receiver.hostBytes();
    const int probeLineEvents = receiver.lineEvents().size();
    const int opens = receiver.serialBackend().openCount();

    worker.program(patternBytes(3000));
    if (pseudoTerminal) {
        QCOMPARE(refused.count(), 0);
        QCOMPARE(programmed.count(), 1);
        QCOMPARE(programmed.last().at(1).toString(), kDone);
        return;
    }
    QCOMPARE(programmed.count(), 0);
    QCOMPARE(refused.count(), 1);
    const QString message = refused.last().at(0).toString();
    QCOMPARE(message, missingChipProgramsText(builtInChipPrograms()));
    QVERIFY(message.contains(QStringLiteral("bootstub.bin")));
    QVERIFY(message.contains(QStringLiteral("burner.bin")));
    // The folder lies below the directory that init() put in XDG_DATA_HOME, so this also shows
    // that the redirection took effect.
    QVERIFY(message.contains(QDir::toNativeSeparators(
        dataHome->filePath(QStringLiteral("trekora-utility/chip-programs")))));
    QCOMPARE(receiver.hostBytes(), probeBytes);
    QCOMPARE(receiver.lineEvents().size(), probeLineEvents);
    QCOMPARE(receiver.serialBackend().openCount(), opens);
    // The receiver still runs its firmware: the refused run did not restart it into the boot
    // loader.
    QCOMPARE(receiver.model().mode(), ReceiverModel::Mode::RunMode);
}

void ChipProgramRefusalTest::wrongSizeIsRefusedBeforeTheReceiverIsTouched()
{
    QTemporaryDir folder;
    const QString stub = QDir(folder.path()).filePath(QStringLiteral("bootstub.bin"));
    // One byte too many. The burner written next has the right size, so only the stub can cause
    // the refusal.
    QVERIFY(writeFile(stub, QByteArray(1201, 'x')));
    QVERIFY(writeFile(QDir(folder.path()).filePath(QStringLiteral("burner.bin")),
                      QByteArray(int(kBurnerSize), 'b')));
    VirtualReceiver receiver;
    ReceiverWorker worker(receiver.serialBackend(), receiver.waitFunction(), virtualReceiverPort());
    worker.setChipProgramFolder(folder.path());
    QSignalSpy programmed(&worker, &ReceiverWorker::programmed);
    QSignalSpy refused(&worker, &ReceiverWorker::refused);
    worker.probe();
    const QByteArray probeBytes = receiver.hostBytes();

    worker.program(patternBytes(3000));
    QCOMPARE(programmed.count(), 0);
    QCOMPARE(refused.count(), 1);
    // The message must give the file, its actual size and the required size, so the user can tell
    // which file to replace.
    QCOMPARE(refused.last().at(0).toString(),
             QStringLiteral("The boot stub %1 holds 1201 bytes; it must hold exactly 1200.")
                 .arg(QDir::toNativeSeparators(stub)));
    QCOMPARE(receiver.hostBytes(), probeBytes);
}

void ChipProgramRefusalTest::programsOfTheChosenFolderAreSent()
{
    QTemporaryDir folder;
    QByteArray stub(int(kBootStubSize), '\0');
    QByteArray burner(int(kBurnerSize), '\0');
    // The i / 251 term breaks the period of 256 that i * 7 alone would have. Without it all
    // stretches of 1280 bytes, being 5 * 256, would look alike. With it byte 0 is 0 while byte
    // 1280 is (8960 + 5) & 0xFF = 5, so the search below can find only the stretch it means.
    for (int i = 0; i < burner.size(); ++i)
        burner[i] = char((i * 7 + i / 251) & 0xFF);
    // A different step and start keep the stub distinct from the burner: its first bytes are 5, 18
    // and 31, the burner's 0, 7 and 14.
    for (int i = 0; i < stub.size(); ++i)
        stub[i] = char((i * 13 + 5) & 0xFF);
    QVERIFY(writeFile(QDir(folder.path()).filePath(QStringLiteral("bootstub.bin")), stub));
    QVERIFY(writeFile(QDir(folder.path()).filePath(QStringLiteral("burner.bin")), burner));

    // Programs of the chip maker may go to a serial device found by its USB identity.
    VirtualReceiver receiver;
    receiver.serialBackend().setServedOnPseudoTerminal(false);
    ReceiverWorker worker(receiver.serialBackend(), receiver.waitFunction(), NamedPort(),
                          virtualBridgeListing,
                          [](const QList<SerialPortDescription> &) { return false; });
    worker.setChipProgramFolder(folder.path());
    QSignalSpy programmed(&worker, &ReceiverWorker::programmed);
    worker.probe();
    worker.program(patternBytes(3000));
    QCOMPARE(programmed.count(), 1);
    QCOMPARE(programmed.last().at(1).toString(), kDone);
    QVERIFY(receiver.hostBytes().contains(stub));
    // Bytes 1280 to 2559 of the burner must appear as one unbroken run; the stub is looked for
    // whole.
    QVERIFY(receiver.hostBytes().contains(burner.mid(1280, 1280)));
    const QJsonObject programs = traceHeader(worker).value(QStringLiteral("programs")).toObject();
    QCOMPARE(programs.value(QStringLiteral("bootStub"))
                 .toObject()
                 .value(QStringLiteral("source"))
                 .toString(),
             QStringLiteral("folder"));
    // The size is written out instead of taken from kBurnerSize, so a changed constant would fail
    // here.
    QCOMPARE(
        programs.value(QStringLiteral("burner")).toObject().value(QStringLiteral("size")).toInt(),
        18172);
}

QTEST_GUILESS_MAIN(ChipProgramRefusalTest)
#include "tst_chipprogramrefusal.moc"
