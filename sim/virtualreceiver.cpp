#include "sim/virtualreceiver.h"

#include "device/discovery.h"
#include "device/serialbackend.h"
#include "sim/simserialbackend.h"

VirtualReceiver::VirtualReceiver(const ReceiverConfig &config)
    : receiverModel(std::make_unique<ReceiverModel>(config))
    , backend(std::make_unique<SimSerialBackend>(*receiverModel, QString::fromLatin1(kPortName)))
    , previousBackend(::serialBackend())
    , previousPortVariable(qgetenv(kPortEnvironmentVariable))
    , hadPortVariable(qEnvironmentVariableIsSet(kPortEnvironmentVariable))
{
    setSerialBackend(backend.get());
    ReceiverModel *model = receiverModel.get();
    previousWait = setWaitFunction([model](int milliseconds) { model->advanceTime(milliseconds); });
    qputenv(kPortEnvironmentVariable, kPortName);
}

VirtualReceiver::~VirtualReceiver()
{
    // Closes a port the host left open, before the backend goes away.
    setSerialBackend(previousBackend);
    setWaitFunction(std::move(previousWait));
    if (hadPortVariable)
        qputenv(kPortEnvironmentVariable, previousPortVariable);
    else
        qunsetenv(kPortEnvironmentVariable);
}

ReceiverModel &VirtualReceiver::model()
{
    return *receiverModel;
}

SimSerialBackend &VirtualReceiver::serialBackend()
{
    return *backend;
}

qint64 VirtualReceiver::elapsedMilliseconds() const
{
    return receiverModel->nowMilliseconds();
}

QByteArray VirtualReceiver::hostBytes() const
{
    return receiverModel->hostBytes();
}

QList<LineEvent> VirtualReceiver::lineEvents() const
{
    return receiverModel->lineEvents();
}
