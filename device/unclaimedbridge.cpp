#include "device/unclaimedbridge.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {
QString readTrimmed(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(file.readAll().trimmed()).toLower();
}

bool bridgeOnUsbBus(const QString &sysfsRoot)
{
    const QString vendor = QStringLiteral("%1").arg(kBridgeVendorId, 4, 16, QLatin1Char('0'));
    const QString product = QStringLiteral("%1").arg(kBridgeProductId, 4, 16, QLatin1Char('0'));
    const QDir devices(sysfsRoot + QStringLiteral("/bus/usb/devices"));
    const QStringList entries = devices.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    return std::any_of(entries.cbegin(), entries.cend(), [&](const QString &entry) {
        const QString folder = devices.filePath(entry);
        return readTrimmed(folder + QStringLiteral("/idVendor")) == vendor
               && readTrimmed(folder + QStringLiteral("/idProduct")) == product;
    });
}
}   // namespace

bool bridgeHasNoSerialPort(const QString &sysfsRoot, const QList<SerialPortDescription> &ports)
{
    return !bridgePort(ports).has_value() && bridgeOnUsbBus(sysfsRoot);
}

bool bridgeHasNoSerialPort(const QList<SerialPortDescription> &ports)
{
#ifdef Q_OS_LINUX
    return bridgeHasNoSerialPort(QStringLiteral("/sys"), ports);
#else
    Q_UNUSED(ports);
    return false;
#endif
}

UnclaimedBridgeCheck systemUnclaimedBridgeCheck()
{
    return [](const QList<SerialPortDescription> &ports) { return bridgeHasNoSerialPort(ports); };
}
