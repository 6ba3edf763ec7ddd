#pragma once

#include "device/queryprotocol.h"

#include <QString>
#include <QStringList>

class CTrekDevice;
class IProgressBar;

// One probe of the receiver: finds its port, reads its versions, keeps the texts the
// Handy Info panel shows and the device object used for programming.
class CTrekSession
{
public:
    CTrekSession(IProgressBar *progressSink, qint32 flashBaudRate);
    ~CTrekSession();
    CTrekSession(const CTrekSession &) = delete;
    CTrekSession &operator=(const CTrekSession &) = delete;

    int probeDevice(bool detect, bool readVersions);

    QString statusText() const;
    QString firmwareText() const;
    QString databaseText() const;
    void setStatusText(const QString &text);
    bool isVersionsKnown() const { return versionsKnown; }
    QString port() const { return portName; }
    QStringList ports() const { return portList; }

    int clear();
    int closeDevice();

    int beginFlash(quint32 size, int area);
    int writeFlash(quint32 length, quint32 offset, const unsigned char *data);
    int finishFlash();
    int runModeReset();
    int bootModeReset();
    int sendFlashUpdateCommand();

private:
    bool versionsKnown = false;
    QString portName;
    CTrekDevice *device;
    IProgressBar *progressSink;
    QString status;
    char firmwareReply[kVersionReplySize] = {};
    char databaseReply[kVersionReplySize] = {};
    QString firmware;
    QString database;
    QStringList portList;
    qint32 flashBaudRate;
};
