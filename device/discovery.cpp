#include "device/discovery.h"

#include "device/trace.h"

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
        if (isAsciiDigit(a[i]) && isAsciiDigit(b[j])) {
            const QStringView digitsA = digitRunAt(a, i);
            const QStringView digitsB = digitRunAt(b, j);
            i += digitsA.size();
            j += digitsB.size();
            const QStringView valueA = withoutLeadingZeros(digitsA);
            const QStringView valueB = withoutLeadingZeros(digitsB);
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
    return a < b;
}

bool readHexIdentifier(const QString &path, quint16 &value)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bool ok = false;
    const uint parsed = file.readAll().trimmed().toUInt(&ok, 16);
    if (!ok || parsed > 0xFFFF)
        return false;
    value = static_cast<quint16>(parsed);
    return true;
}

bool isBridge(const SerialPortDescription &port)
{
    return port.hasIdentifiers && port.vendorId == kBridgeVendorId && port.productId == kBridgeProductId;
}
} // namespace

bool readSysfsUsbIdentity(const QString &sysfsRoot, const QString &portName, quint16 &vendorId,
                          quint16 &productId)
{
    const QString root = QFileInfo(sysfsRoot).canonicalFilePath();
    if (root.isEmpty() || portName.isEmpty() || portName.contains(QLatin1Char('/')))
        return false;
    QString folder =
        QFileInfo(sysfsRoot + QStringLiteral("/class/tty/") + portName + QStringLiteral("/device"))
            .canonicalFilePath();
    // The nearest folder with an idVendor is the USB device; hubs above it are not looked at.
    while (folder.startsWith(root + QLatin1Char('/'))) {
        if (QFileInfo::exists(folder + QStringLiteral("/idVendor"))) {
            quint16 vendor = 0;
            quint16 product = 0;
            if (!readHexIdentifier(folder + QStringLiteral("/idVendor"), vendor)
                || !readHexIdentifier(folder + QStringLiteral("/idProduct"), product))
                return false;
            vendorId = vendor;
            productId = product;
            return true;
        }
        folder = QFileInfo(folder).path();
    }
    return false;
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
            port.hasIdentifiers = readSysfsUsbIdentity(QString::fromLatin1(kSysfsRoot), port.portName,
                                                       port.vendorId, port.productId);
        }
        ports.append(port);
    }
    return ports;
}

bool searchBridgePort(QStringList &list, const QList<SerialPortDescription> &ports)
{
    const auto bridge = std::find_if(ports.cbegin(), ports.cend(), isBridge);
    if (bridge == ports.cend())
        return false;
    list.append(bridge->portName);
    return true;
}

bool searchBridgePort(QStringList &list)
{
    return searchBridgePort(list, presentSerialPorts());
}

bool detectReceiverPort(QString &name, const PortSource &source)
{
    QStringList found;
    const QString chosen = qEnvironmentVariable(kPortEnvironmentVariable);
    if (!chosen.isEmpty())
        found.append(chosen);
    else if (source)
        searchBridgePort(found, source());
    if (found.isEmpty()) {
        qCDebug(lcDevice, "CNL: Auto device detect failed");
        return false;
    }
    name = found.first();
    qCDebug(lcDevice, "CNL: Auto device detect %6s", qPrintable(name));
    return true;
}

bool detectReceiverPort(QString &name)
{
    return detectReceiverPort(name, presentSerialPorts);
}

int listCandidatePorts(QStringList &list, const QList<SerialPortDescription> &ports)
{
    QStringList names;
    for (const SerialPortDescription &port : ports)
        names.append(port.portName);
    std::sort(names.begin(), names.end(), naturalPortNameLess);
    list.append(names);
    return 0;
}

int listCandidatePorts(QStringList &list)
{
    return listCandidatePorts(list, presentSerialPorts());
}
