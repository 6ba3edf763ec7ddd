/*
 * Builds just enough of a sysfs tree for USB devices to be looked up by their identity files. The
 * constructor makes the bus folder, and devices are then added below it as folders holding
 * idVendor and idProduct.
 */
#include "fakesysfs.h"

#include <QDir>
#include <QFile>

namespace {
QString usbDevicesFolder(const QString &root)
{
    return root + QStringLiteral("/bus/usb/devices");
}

bool writeLine(const QString &path, const QByteArray &value)
{
    QFile file(path);
    const QByteArray line = value + '\n';
    return file.open(QIODevice::WriteOnly) && file.write(line) == line.size();
}
}   // namespace

// folder is declared before busMade, so the temporary folder exists by the time its path is used
// here.
FakeSysfs::FakeSysfs() : busMade(folder.isValid() && QDir().mkpath(usbDevicesFolder(folder.path())))
{
}

bool FakeSysfs::isValid() const
{
    return busMade;
}

bool FakeSysfs::addUsbDevice(const QString &name, const QByteArray &vendor,
                             const QByteArray &product)
{
    const QString device = usbDevicesFolder(root()) + QLatin1Char('/') + name;
    // Stops at the first failure. Adding the same name again succeeds and overwrites both files.
    return QDir().mkpath(device) && writeLine(device + QStringLiteral("/idVendor"), vendor)
           && writeLine(device + QStringLiteral("/idProduct"), product);
}
