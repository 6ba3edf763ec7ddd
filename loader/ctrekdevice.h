#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

class IProgressBar;

// The receiver as the session talks to it: discovery and version query (device link),
// flash programming and the mode switches.
class CTrekDevice
{
public:
    explicit CTrekDevice(IProgressBar *progressSink);
    ~CTrekDevice();

    // Discovery and query (forwarded to the device link).
    bool detectReceiverPort(QString &name);
    int listCandidatePorts(QStringList &list);
    int queryVersions(const QString &portName, char *softwareBuffer, char *databaseBuffer);

    // Flash programming; each returns a LoaderResult code.
    int prepareFlash(const QString &portName, int area, qint32 rate, quint32 size);
    int writeFlashPiece(quint32 length, quint32 offset, const unsigned char *data);
    int verifyFlash();
    int closeFlash();

    // Mode switches over the serial port at 57600 bit/s.
    int sendFlashUpdateCommand(const QString &portName);
    int bootModeReset(const QString &portName);
    int runModeReset(const QString &portName);

    bool isFlashDeviceOpen() const { return flashDeviceOpen; }
    bool isFlashSessionOpen() const { return flashSessionOpen; }

    // Size of the piece buffer: the most one writeFlashPiece programs.
    static constexpr quint32 kPieceSize = 1024;
    // Start value of the running CRC-16/MODBUS.
    static constexpr quint16 kCrcInitialValue = 0xFFFF;

private:
    int openAndEraseArea(const QString &portName, int area, qint32 rate);
    int eraseSectorSets(quint32 flashLimit);

    IProgressBar *progressSink;
    bool flashDeviceOpen = false;
    bool flashSessionOpen = false;
    quint16 flashCrc = 0xFFFF;
    quint32 flashImageSize = 0;
};
