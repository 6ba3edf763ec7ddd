#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A sysfs tree in a temporary folder, holding the USB devices a test plugs in.
class FakeSysfs
{
public:
    FakeSysfs();

    bool isValid() const;
    QString root() const { return folder.path(); }
    // Adds a USB device folder with its identity, as the kernel lays it out; false when it
    // cannot be written.
    bool addUsbDevice(const QString &name, const QByteArray &vendor, const QByteArray &product);

private:
    QTemporaryDir folder;
    bool busMade = false;
};
