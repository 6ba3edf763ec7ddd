#pragma once

#include "device/seriallink.h"

#include <QByteArray>
#include <QString>

// Watches everything a serial link does, for a trace a user can send: the link calls it after
// each open, close, read, write, rate change, line request and wait. It runs on the link's
// thread and must not call back into the link.
class LinkObserver
{
public:
    virtual ~LinkObserver() = default;

    virtual void portOpened(const QString &name, qint32 rate, SerialResult result) = 0;
    virtual void portClosed() = 0;
    // written, read and discarded hold the bytes that went out or came in; what names the request
    // the written bytes carry, empty when the writer named none.
    virtual void bytesWritten(const QByteArray &written, int count, SerialResult result,
                              const QString &what) = 0;
    virtual void bytesRead(const QByteArray &read, int count, SerialResult result) = 0;
    virtual void inputDiscarded(const QByteArray &discarded, SerialResult result) = 0;
    virtual void rateChanged(qint32 rate, SerialResult result) = 0;
    // line is "dtr" or "rts".
    virtual void lineSet(const char *line, bool high) = 0;
    virtual void waited(int milliseconds) = 0;
    // What the protocols above the link tell: a request sent again, a restart of the receiver.
    virtual void noted(const QString &event, const QString &detail) = 0;
};

// The text a trace gives a result: "ok", "short", "failed", ...
const char *serialResultName(SerialResult result);
