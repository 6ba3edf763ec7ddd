/*
 * Checks three ways of switching the receiver's mode: a flash-update command sent as bytes, and
 * two restarts that send none. A simulated receiver supplies both the serial backend and the wait
 * function, so waits advance its own clock and elapsed milliseconds can be compared exactly. A
 * switch opens the port itself and must leave it closed; a port that cannot be opened ends it
 * before a wait.
 */
#include "loadertestsupport.h"

#include "device/qserialbackend.h"
#include "device/seriallink.h"
#include "loader/receivermodeswitch.h"
#include "sim/simserialbackend.h"
#include "sim/virtualreceiver.h"

#include <QtTest>

Q_DECLARE_METATYPE(ModeSwitchResult)

namespace {
const QString kVirtualPort = QString::fromLatin1(VirtualReceiver::kPortName);

using BootSwitch = ModeSwitchResult (*)(SerialLink &, const QString &);
// Indexed by the row number in unopenablePortFailsAtOnce. kRestartIntoFirmware has to stay equal
// to the number of entries, or a row would reach past the array.
const BootSwitch kBootSwitches[] = {sendFlashUpdateCommand, restartReceiverIntoBootLoader};
// Rows below this index name a boot switch; the one above is the restart into the firmware.
constexpr int kRestartIntoFirmware = 2;
}   // namespace

class TestReceiverModeSwitch : public QObject
{
    Q_OBJECT

private slots:
    void flashUpdateCommand()
    {
        VirtualReceiver receiver;
        SerialLink link(receiver.serialBackend(), receiver.waitFunction());
        QCOMPARE(sendFlashUpdateCommand(link, kVirtualPort), ModeSwitchResult::Done);
        // The frame is a0a2, the length 0001, the single payload byte 94, its sum 0094 and the
        // closing b0b3.
        QCOMPARE(receiver.hostBytes(), QByteArray::fromHex("a0a20001940094b0b3"));
        QCOMPARE(receiver.elapsedMilliseconds(), 1500);
        QCOMPARE(receiver.model().mode(), ReceiverModel::Mode::BootLoader);
        QVERIFY(!receiver.serialBackend().isOpen());
        QCOMPARE(receiver.serialBackend().openCount(), 1);
    }

    // The receiver is given its time whether the command went out or not.
    void flashUpdateCommandNotWritten()
    {
        WaitCounter waits;
        RefusingWriteBackend backend;
        SerialLink link(backend, waits.function());
        // The port did open here, so the check below covers closing it on the failing path.
        QCOMPARE(sendFlashUpdateCommand(link, kVirtualPort), ModeSwitchResult::WriteFailure);
        QCOMPARE(waits.waited, 1500);
        QVERIFY(!backend.isOpen());
    }

    void lineSequences_data()
    {
        QTest::addColumn<bool>("toBootLoader");
        QTest::addColumn<bool>("startInBootLoader");
        QTest::addColumn<qint64>("waited");
        QTest::addColumn<ReceiverModel::Mode>("mode");
        QTest::newRow("boot mode")
            << true << false << qint64(2000) << ReceiverModel::Mode::BootLoader;
        // The 900 ms are the 400 and 500 ms pauses that chunksArePaced in tst_receiverworker.cpp
        // sees at the end of a run.
        QTest::newRow("run mode") << false << true << qint64(900) << ReceiverModel::Mode::RunMode;
    }

    void lineSequences()
    {
        QFETCH(bool, toBootLoader);
        QFETCH(bool, startInBootLoader);
        QFETCH(qint64, waited);
        QFETCH(ReceiverModel::Mode, mode);

        ReceiverConfig config;
        config.startInBootLoader = startInBootLoader;
        VirtualReceiver receiver(config);
        SerialLink link(receiver.serialBackend(), receiver.waitFunction());
        if (toBootLoader)
            QCOMPARE(restartReceiverIntoBootLoader(link, kVirtualPort), ModeSwitchResult::Done);
        else
            restartReceiverIntoFirmware(link, kVirtualPort);
        QCOMPARE(receiver.elapsedMilliseconds(), waited);
        // No byte went out, so the mode was chosen with the control lines alone.
        QVERIFY(receiver.hostBytes().isEmpty());
        QCOMPARE(receiver.model().mode(), mode);
        QVERIFY(!receiver.serialBackend().isOpen());
    }

    // A port that cannot be opened costs no wait.
    void unopenablePortFailsAtOnce_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("flash-update command") << 0;
        QTest::newRow("restart into the boot loader") << 1;
        QTest::newRow("restart into the firmware") << kRestartIntoFirmware;
    }

    void unopenablePortFailsAtOnce()
    {
        QFETCH(int, which);
        WaitCounter waits;
        QSerialBackend backend;
        SerialLink link(backend, waits.function());
        // Both names go through the same link and the total wait is compared once after them, so
        // neither may add a millisecond.
        for (const QString &name : {QString::fromLocal8Bit(absentPortPath()), QString()}) {
            if (which == kRestartIntoFirmware)
                restartReceiverIntoFirmware(link, name);
            else
                QCOMPARE(kBootSwitches[which](link, name), ModeSwitchResult::CannotOpenPort);
        }
        QCOMPARE(waits.waited, 0);
        QVERIFY(!link.isOpen());
    }

    // A name too long for the serial layer must not be shortened into another device's path.
    void tooLongPortNameOpensNothing()
    {
        VirtualReceiver receiver;
        SerialLink link(receiver.serialBackend(), receiver.waitFunction());
        // The slashes alone come to kMaxPortNameBytes, and the port's own name puts the whole
        // beyond it.
        const QString longName = QString(kMaxPortNameBytes, QLatin1Char('/')) + kVirtualPort;
        restartReceiverIntoFirmware(link, longName);
        QCOMPARE(sendFlashUpdateCommand(link, longName), ModeSwitchResult::CannotOpenPort);
        QCOMPARE(receiver.serialBackend().openCount(), 0);
        QCOMPARE(receiver.elapsedMilliseconds(), 0);
    }
};

QTEST_GUILESS_MAIN(TestReceiverModeSwitch)
#include "tst_receivermodeswitch.moc"
