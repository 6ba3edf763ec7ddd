/*
 * Hands out the backend in force: the one last installed or, while none is, a QSerialBackend built
 * on first use; setSerialBackend calls serialClose before swapping the pointer.
 */
#include "device/serialbackend.h"

#include "device/qserialbackend.h"
#include "device/serialport.h"

namespace {
SerialBackend *&installedBackend()
{
    static SerialBackend *backend = nullptr;
    return backend;
}
} // namespace

SerialBackend *serialBackend()
{
    if (SerialBackend *backend = installedBackend())
        return backend;
    static QSerialBackend portBackend;
    return &portBackend;
}

void setSerialBackend(SerialBackend *backend)
{
    serialClose();
    installedBackend() = backend;
}
