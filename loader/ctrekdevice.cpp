#include "loader/ctrekdevice.h"

#include "device/discovery.h"
#include "device/queryprotocol.h"
#include "loader/loaderresult.h"
#include "loader/portname.h"

CTrekDevice::CTrekDevice(IProgressBar *progressSink) : progressSink(progressSink)
{
}

CTrekDevice::~CTrekDevice()
{
    // An engine session left open would otherwise keep the next session start from working.
    if (flashDeviceOpen || flashSessionOpen)
        closeFlash();
}

bool CTrekDevice::detectReceiverPort(QString &name)
{
    return ::detectReceiverPort(name);
}

int CTrekDevice::listCandidatePorts(QStringList &list)
{
    return ::listCandidatePorts(list);
}

int CTrekDevice::queryVersions(const QString &portName, char *softwareBuffer, char *databaseBuffer)
{
    // The same names are refused here as for programming and the mode switches.
    QByteArray usableName;
    if (!portNameForSerialLayer(portName, usableName))
        return CannotOpenPort;
    return ::queryVersions(portName, softwareBuffer, databaseBuffer);
}
