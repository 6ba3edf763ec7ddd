/*
 * Lists the serial ports present, gives each its USB identity where one can be found, and picks
 * the bridge's port or sorts the names from such a list. The identity comes from Qt first, and
 * from the sysfs tree when Qt lacks either number. Picking and sorting work only on the list
 * handed to them, so they need no hardware and do not list the ports again.
 */
#include "device/discovery.h"

#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <algorithm>

namespace {
constexpr char kSysfsRoot[] = "/sys";

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QStringView digitRunAt(const QString &text, qsizetype start)
{
    qsizetype end = start;
    while (end < text.size() && isAsciiDigit(text[end]))
        ++end;
    return QStringView(text).mid(start, end - start);
}

QStringView withoutLeadingZeros(QStringView digits)
{
    // The last digit stays even when it is zero, so "000" becomes "0" and not an empty run.
    while (digits.size() > 1 && digits.front() == QLatin1Char('0'))
        digits = digits.mid(1);
    return digits;
}

// Compares digit runs by value, so ttyS2 sorts before ttyS10; ties fall back to plain order.
bool naturalPortNameLess(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        // Two digit runs are taken whole, each index moving by its own run's length. For ttyS2 and
        // ttyS10 the four letters match, then the runs "2" and "10" are compared.
        if (isAsciiDigit(a[i]) && isAsciiDigit(b[j])) {
            const QStringView digitsA = digitRunAt(a, i);
            const QStringView digitsB = digitRunAt(b, j);
            i += digitsA.size();
            j += digitsB.size();
            const QStringView valueA = withoutLeadingZeros(digitsA);
            const QStringView valueB = withoutLeadingZeros(digitsB);
            // Without leading zeros the longer run is the larger number: "2" has one digit and
            // "10" has two, so ttyS2 comes first. Comparing lengths and then digits needs no
            // conversion to an integer, so a long run cannot overflow.
            if (valueA.size() != valueB.size())
                return valueA.size() < valueB.size();
            if (const int order = valueA.compare(valueB); order != 0)
                return order < 0;
        } else {
            if (a[i] != b[j])
                return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    const qsizetype restA = a.size() - i;
    const qsizetype restB = b.size() - j;
    if (restA != restB)
        return restA < restB;
    // Names equal by value but spelled differently, such as ttyS01 and ttyS1, get here. Plain
    // order puts ttyS01 first, so only identical names count as equal to the sort.
    return a < b;
}

std::optional<quint16> readHexIdentifier(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool ok = false;
    const uint parsed = file.readAll().trimmed().toUInt(&ok, 16);
    // An empty file or text that is not hexadecimal clears ok, and a value above 0xFFFF would lose
    // its upper bits in the cast.
    if (!ok || parsed > 0xFFFF)
        return std::nullopt;
    return static_cast<quint16>(parsed);
}

bool isBridge(const SerialPortDescription &port)
{
    return port.hasIdentifiers && port.vendorId == kBridgeVendorId
           && port.productId == kBridgeProductId;
}
}   // namespace

std::optional<UsbIdentity> readSysfsUsbIdentity(const QString &sysfsRoot, const QString &portName)
{
    const QString root = QFileInfo(sysfsRoot).canonicalFilePath();
    // The name has to be a single folder name, since a slash would make the path below lead to
    // something other than one entry of class/tty.
    if (root.isEmpty() || portName.isEmpty() || portName.contains(QLatin1Char('/')))
        return std::nullopt;
    // Resolving the links turns the class entry into its place in the device tree, where the
    // parent folders are the parent devices. A missing entry gives an empty path, which skips the
    // loop.
    QString folder =
        QFileInfo(sysfsRoot + QStringLiteral("/class/tty/") + portName + QStringLiteral("/device"))
            .canonicalFilePath();
    // The nearest folder with an idVendor is the USB device; hubs above it are not looked at.
    while (folder.startsWith(root + QLatin1Char('/'))) {
        if (QFileInfo::exists(folder + QStringLiteral("/idVendor"))) {
            const std::optional<quint16> vendor =
                readHexIdentifier(folder + QStringLiteral("/idVendor"));
            const std::optional<quint16> product =
                readHexIdentifier(folder + QStringLiteral("/idProduct"));
            // The search ends at this device even when a number cannot be read, so the identity of
            // a hub further up is not returned instead.
            if (!vendor || !product)
                return std::nullopt;
            return UsbIdentity{*vendor, *product};
        }
        // Each step goes one folder up. With /sys as root, /sys/devices leads to /sys, which no
        // longer starts with "/sys/", so the loop ends.
        folder = QFileInfo(folder).path();
    }
    return std::nullopt;
}

QList<SerialPortDescription> presentSerialPorts()
{
    QList<SerialPortDescription> ports;
    const QList<QSerialPortInfo> infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : infos) {
        SerialPortDescription port;
        port.portName = info.portName();
        port.systemLocation = info.systemLocation();
        if (info.hasVendorIdentifier() && info.hasProductIdentifier()) {
            port.hasIdentifiers = true;
            port.vendorId = info.vendorIdentifier();
            port.productId = info.productIdentifier();
        } else {
            // Without udevd the USB identity is still in sysfs.
            if (const std::optional<UsbIdentity> identity =
                    readSysfsUsbIdentity(QString::fromLatin1(kSysfsRoot), port.portName)) {
                port.hasIdentifiers = true;
                port.vendorId = identity->vendorId;
                port.productId = identity->productId;
            }
        }
        ports.append(port);
    }
    return ports;
}

std::optional<QString> bridgePort(const QList<SerialPortDescription> &ports)
{
    const auto bridge = std::find_if(ports.cbegin(), ports.cend(), isBridge);
    if (bridge == ports.cend())
        return std::nullopt;
    return bridge->portName;
}

QStringList sortedPortNames(const QList<SerialPortDescription> &ports)
{
    QStringList names;
    for (const SerialPortDescription &port : ports)
        names.append(port.portName);
    std::sort(names.begin(), names.end(), naturalPortNameLess);
    return names;
}
