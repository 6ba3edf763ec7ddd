#pragma once

#include "pocketquery/readguard.h"

#include <QByteArray>
#include <QIODevice>

// Reads another device up to the first place where the document passes a read bound, and
// seems to end there. The data is handed on in the sizes it is asked for, as the other device
// would hand it on.
class BoundedDevice : public QIODevice
{
public:
    explicit BoundedDevice(QIODevice *source);

    bool isSequential() const override { return true; }
    // The bound that made the document end early, once reading got there.
    ReadBound passed() const { return guard.passed(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    bool fill(qint64 wanted);

    QIODevice *const source;
    ReadGuard guard;
    QByteArray pending;        // read from the source and not yet handed on
    qsizetype pendingStart = 0;
    qint64 handedOn = 0;
    qint64 readableEnd = 0;
    bool sourceEnded = false;
};
