/*
 * Owns a receiver model and the serial backend in front of it, and hands out both.
 */
#include "sim/virtualreceiver.h"

#include "sim/simserialbackend.h"

VirtualReceiver::VirtualReceiver(const ReceiverConfig &config)
    : receiverModel(std::make_unique<ReceiverModel>(config)),
      backend(std::make_unique<SimSerialBackend>(*receiverModel, QString::fromLatin1(kPortName)))
{
}

// Defined here because unique_ptr needs the complete SimSerialBackend to delete it, and the header
// only declares that class.
VirtualReceiver::~VirtualReceiver() = default;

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
    // The function keeps a bare pointer to the model, so it must not be called after this object
    // is gone.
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
