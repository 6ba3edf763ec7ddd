/*
 * Classifies a port name by the file system node it leads to, without opening the device. A name
 * becomes a path, stat gives the node's type and device number, and on Linux that number is looked
 * up in the kernel's list of tty drivers, whose kind text decides the answer. The lookups take the
 * listing as an argument and so depend on no real device; checkSerialPortName and
 * isPseudoTerminalDevice supply the live one.
 */
#include "device/serialdevicecheck.h"

#include <QFile>
#include <QList>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/stat.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/sysmacros.h>
#endif

namespace {
#ifdef Q_OS_LINUX
constexpr char kTtyDriverListing[] = "/proc/tty/drivers";
#endif

// A device number or a range of them, as the driver listing gives it: "188" or "136-143".
bool rangeHolds(const QByteArray &field, quint32 value)
{
    const QList<QByteArray> bounds = field.split('-');
    if (bounds.size() > 2)
        return false;
    // A single number is both first and last, so "188" holds 188 alone, while "136-143" holds both
    // ends and all between. A bound that is no number makes the range hold nothing.
    bool firstOk = false;
    bool lastOk = false;
    const quint32 first = bounds.first().toUInt(&firstOk);
    const quint32 last = bounds.last().toUInt(&lastOk);
    return firstOk && lastOk && first <= value && value <= last;
}
}   // namespace

QString serialDevicePath(const QString &name)
{
#ifdef Q_OS_UNIX
    // Anything else counts as a name below /dev even with a slash in it: "serial/by-id/x" becomes
    // "/dev/serial/by-id/x".
    const bool isPath = name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1String("./"))
                        || name.startsWith(QLatin1String("../"));
    return isPath ? name : QStringLiteral("/dev/") + name;
#else
    return name;
#endif
}

QByteArray ttyDriverType(const QByteArray &driverListing, quint32 major, quint32 minor)
{
    // Each line: driver name, device path, major number(s), minor number(s), kind.
    constexpr int kMajorField = 2;
    constexpr int kMinorField = 3;
    constexpr int kKindField = 4;
    const QList<QByteArray> lines = driverListing.split('\n');
    for (const QByteArray &line : lines) {
        // Simplifying first folds the column padding into single spaces, so that the field
        // positions hold. Major and minor must both match, since drivers can share a major: on
        // Linux, 4 serves text consoles and serial lines alike. A matching line without a kind
        // gives an empty result, the same as no match.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > kMinorField && rangeHolds(fields[kMajorField], major)
            && rangeHolds(fields[kMinorField], minor))
            return fields.value(kKindField);
    }
    return QByteArray();
}

PortNameStatus ttyDriverKind(const QByteArray &driverListing, quint32 major, quint32 minor)
{
    const QByteArray kind = ttyDriverType(driverListing, major, minor);
    if (kind.isEmpty())
        return PortNameStatus::NotSerialPort;
    // The exact system kinds have to be compared before the general "system" prefix below, which
    // would turn them all into NotSerialPort.
    if (kind == "system:console")
        return PortNameStatus::SystemConsole;
    if (kind == "system:/dev/tty")
        return PortNameStatus::ControllingTerminal;
    // tty0 is the screen's current text console, tty1 to tty63 the others.
    if (kind == "system:vtmaster" || kind == "console")
        return PortNameStatus::VirtualTerminal;
    // The multiplexer and master ends of pseudo-terminals; the slave ends are serial lines.
    if (kind.startsWith("system") || kind == "pty:master")
        return PortNameStatus::NotSerialPort;
    return PortNameStatus::SerialPort;
}

PortNameStatus checkSerialPortName(const QString &name)
{
#ifdef Q_OS_UNIX
    struct stat device = {};
    // stat follows symbolic links, so a link is judged by the device it points to. Failures other
    // than a missing path, such as a directory that may not be searched, pass as SerialPort and
    // leave the verdict to the open.
    if (::stat(QFile::encodeName(serialDevicePath(name)).constData(), &device) != 0)
        return errno == ENOENT || errno == ENOTDIR ? PortNameStatus::Missing
                                                   : PortNameStatus::SerialPort;
    if (S_ISDIR(device.st_mode))
        return PortNameStatus::Directory;
    if (!S_ISCHR(device.st_mode))
        return PortNameStatus::NotSerialPort;
#else
    Q_UNUSED(name);
#endif
#ifdef Q_OS_LINUX
    // Only Linux lists the device numbers its tty drivers serve, which tells /dev/null apart.
    QFile drivers(QString::fromLatin1(kTtyDriverListing));
    if (!drivers.open(QIODevice::ReadOnly))
        return PortNameStatus::SerialPort;
    return ttyDriverKind(drivers.readAll(), major(device.st_rdev), minor(device.st_rdev));
#else
    return PortNameStatus::SerialPort;
#endif
}

bool isPseudoTerminalDevice(const QString &name)
{
#ifdef Q_OS_LINUX
    struct stat device = {};
    // Here a failed stat means false, whereas checkSerialPortName lets a name it cannot judge
    // pass.
    if (::stat(QFile::encodeName(serialDevicePath(name)).constData(), &device) != 0
        || !S_ISCHR(device.st_mode))
        return false;
    QFile drivers(QString::fromLatin1(kTtyDriverListing));
    return drivers.open(QIODevice::ReadOnly)
           && ttyDriverType(drivers.readAll(), major(device.st_rdev), minor(device.st_rdev))
                  == "pty:slave";
#else
    Q_UNUSED(name);
    return false;
#endif
}
