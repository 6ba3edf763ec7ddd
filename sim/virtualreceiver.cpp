#include "sim/virtualreceiver.h"

#include "device/discovery.h"
#include "sim/simserialbackend.h"

VirtualReceiver::VirtualReceiver(const ReceiverConfig &config)
    : receiverModel(std::make_unique<ReceiverModel>(config))
    , backend(std::make_unique<SimSerialBackend>(*receiverModel, QString::fromLatin1(kPortName)))
    , previousPortVariable(qgetenv(kPortEnvironmentVariable))
    , hadPortVariable(qEnvironmentVariableIsSet(kPortEnvironmentVariable))
{
    qputenv(kPortEnvironmentVariable, kPortName);
}

VirtualReceiver::~VirtualReceiver()
{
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

WaitFunction VirtualReceiver::waitFunction()
{
    ReceiverModel *model = receiverModel.get();
    return [model](int milliseconds) { model->advanceTime(milliseconds); };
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
