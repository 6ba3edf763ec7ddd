// trekora-sim: serves the virtual receiver on a pseudo-terminal, so that the utility and the
// command line can be run end to end without a receiver.

#include "sim/receivermodel.h"

#include <QByteArray>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Longest sleep between two looks at the line and the clock; the loop otherwise wakes exactly
// when a byte completes or the receiver has something due.
constexpr qint64 kIdlePollUs = 10000;
// Shortest sleep, so a receiver event due within the current millisecond does not spin the loop.
constexpr qint64 kMinimumPollUs = 50;
// A byte on the line: start bit, 8 data bits, stop bit.
constexpr int kBitsPerByte = 10;
constexpr qint64 kMicrosecondsPerSecond = 1000000;
constexpr qint32 kInitialRate = 57600;
constexpr int kReadBlockSize = 4096;
constexpr int kExitUsage = 2;
constexpr int kExitFailure = 1;

volatile sig_atomic_t stopRequested = 0;

void requestStop(int)
{
    stopRequested = 1;
}

struct SimOptions
{
    ReceiverConfig config;
    QString linkPath;
    QString area3OutPath;
    bool throttle = false;
    bool lineStats = false;
};

const QMap<QString, ReceiverFault> &faultNames()
{
    static const QMap<QString, ReceiverFault> names = {
        {"query-no-reply", ReceiverFault::QueryNoReply},
        {"query-short-reply", ReceiverFault::QueryShortReply},
        {"query-bad-checksum", ReceiverFault::QueryBadChecksum},
        {"query-oversized-length", ReceiverFault::QueryOversizedLength},
        {"no-ack", ReceiverFault::NoAck},
        {"nak", ReceiverFault::Nak},
        {"no-reply", ReceiverFault::NoReply},
        {"bad-check-byte", ReceiverFault::BadCheckByte},
        {"wrong-reply-opcode", ReceiverFault::WrongReplyOpcode},
        {"extra-reply-byte", ReceiverFault::ExtraReplyByte},
        {"missing-reply-byte", ReceiverFault::MissingReplyByte},
        {"non-zero-status", ReceiverFault::NonZeroStatus},
        {"wrong-crc", ReceiverFault::WrongCrc},
        {"port-vanishes", ReceiverFault::PortVanishes},
    };
    return names;
}

// Decimal or 0x-prefixed hexadecimal, within [0, maximum].
bool parseNumber(const QString &text, quint32 maximum, quint32 *value)
{
    bool ok = false;
    const qulonglong parsed = text.toULongLong(&ok, 0);
    if (!ok || parsed > maximum)
        return false;
    *value = quint32(parsed);
    return true;
}

// KIND[:OPCODE[:N[:STATUS]]]; OPCODE may be "any".
bool parseFault(const QString &text, FaultInjection *fault, QString *error)
{
    const QStringList fields = text.split(':');
    if (!faultNames().contains(fields[0])) {
        *error = QStringLiteral("unknown fault \"%1\"").arg(fields[0]);
        return false;
    }
    if (fields.size() > 4) {
        *error = QStringLiteral("too many fields in fault \"%1\"").arg(text);
        return false;
    }
    fault->fault = faultNames().value(fields[0]);
    quint32 number = 0;
    if (fields.size() > 1 && fields[1] != QLatin1String("any")) {
        if (!parseNumber(fields[1], 0xFF, &number)) {
            *error = QStringLiteral("bad opcode in fault \"%1\"").arg(text);
            return false;
        }
        fault->opcode = int(number);
    }
    if (fields.size() > 2) {
        if (!parseNumber(fields[2], 1000000, &number) || number == 0) {
            *error = QStringLiteral("bad occurrence in fault \"%1\"").arg(text);
            return false;
        }
        fault->occurrence = int(number);
    }
    if (fields.size() > 3) {
        if (!parseNumber(fields[3], 0xFFFFFFFFu, &number)) {
            *error = QStringLiteral("bad status in fault \"%1\"").arg(text);
            return false;
        }
        fault->status = number;
    }
    return true;
}

const char kDescription[] =
    "Serves a virtual Trekora receiver on a pseudo-terminal and prints the device path to use\n"
    "(for example as TREKORA_PORT). Stops on SIGINT or SIGTERM.\n"
    "\n"
    "A pseudo-terminal has no modem lines: the DTR/RTS sequences that restart the receiver into\n"
    "its boot loader or its firmware have no effect here. Use --boot-loader to start in the boot\n"
    "loader; after programming, the receiver stays in its burner until the simulator restarts.\n"
    "\n"
    "Fault kinds for --fault KIND[:OPCODE[:N[:STATUS]]] (OPCODE: request opcode or SiRF message\n"
    "id, decimal or 0x.., or \"any\"; N: which occurrence, from 1; STATUS: for non-zero-status).\n"
    "Without OPCODE a fault hits the N-th request of its kind whatever its opcode, so name the\n"
    "request a fault is meant for, e.g. nak:8 (program) or wrong-crc:30 (flash CRC):\n"
    "  ";

bool parseOptions(const QCoreApplication &app, SimOptions *options)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(kDescription) +
                                     QStringList(faultNames().keys()).join(QStringLiteral(", ")));
    parser.addHelpOption();
    const QCommandLineOption link("link", "Make PATH a symbolic link to the device.", "PATH");
    const QCommandLineOption firmware("firmware", "Firmware version text.", "TEXT");
    const QCommandLineOption database("database", "Database version text.", "TEXT");
    const QCommandLineOption silent("silent", "Never answer in run mode.");
    const QCommandLineOption afterReset("answers-after-reset",
                                        "Answer queries only after a run-mode reset (which a pseudo-terminal "
                                        "cannot deliver: the receiver then stays silent).");
    const QCommandLineOption periodic("periodic-output", "Send periodic frames until switched off.");
    const QCommandLineOption bootLoader("boot-loader", "Start in the boot loader.");
    const QCommandLineOption chipKind("chip-kind", "Chip kind the boot stub reports.", "N");
    const QCommandLineOption chipVariant("chip-variant", "Chip variant.", "N");
    const QCommandLineOption wordA("id-word-a", "Identification word A.", "N");
    const QCommandLineOption wordB("id-word-b", "Identification word B.", "N");
    const QCommandLineOption sectorSet("sector-set-size", "Size of a flash sector set in bytes.", "N");
    const QCommandLineOption areaSize("area-size", "Size of flash areas 0 and 3 in bytes.", "N");
    const QCommandLineOption flashLimit("flash-limit", "Flash limit the open reply reports.", "N");
    const QCommandLineOption blank("blank-flash", "Start with blank flash (else area 3 holds an old database).");
    const QCommandLineOption fault("fault", "Inject a fault (repeatable); kinds below.", "KIND[:OPCODE[:N[:STATUS]]]");
    const QCommandLineOption throttle("throttle", "Every byte takes its time on the line: 10 bits at the current rate.");
    const QCommandLineOption area3("area3-out", "Write flash area 3 to FILE when stopping.", "FILE");
    const QCommandLineOption stats("line-stats",
                                   "On stopping, print to stderr one line per rate, \"line-stats RATE "
                                   "HOST-BYTES RECEIVER-BYTES\", and \"line-lost BYTES\" for the receiver's "
                                   "bytes nobody read.");
    parser.addOptions({link, firmware, database, silent, afterReset, periodic, bootLoader, chipKind, chipVariant,
                       wordA, wordB, sectorSet, areaSize, flashLimit, blank, fault, throttle, area3, stats});

    if (!parser.parse(app.arguments())) {
        std::fprintf(stderr, "trekora-sim: %s\n", qPrintable(parser.errorText()));
        return false;
    }
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "trekora-sim: unexpected argument \"%s\"\n", qPrintable(parser.positionalArguments()[0]));
        return false;
    }

    ReceiverConfig &config = options->config;
    if (parser.isSet(firmware))
        config.firmwareVersion = parser.value(firmware).toLatin1();
    if (parser.isSet(database))
        config.databaseVersion = parser.value(database).toLatin1();
    config.silent = parser.isSet(silent);
    config.answersOnlyAfterReset = parser.isSet(afterReset);
    config.periodicOutput = parser.isSet(periodic);
    config.startInBootLoader = parser.isSet(bootLoader);
    config.blankFlash = parser.isSet(blank);

    struct NumberOption
    {
        const QCommandLineOption &option;
        quint32 maximum;
        quint32 value;
    };
    NumberOption numbers[] = {
        {chipKind, 0xFF, config.chipKind},          {chipVariant, 0xFF, config.chipVariant},
        {wordA, 0xFFFF, config.identificationWordA}, {wordB, 0xFFFF, config.identificationWordB},
        {sectorSet, 0xFFFFFFFFu, config.sectorSetSize}, {areaSize, 0xFFFFFFFFu, config.areaSize},
        {flashLimit, 0xFFFFFFFFu, config.flashLimit},
    };
    for (NumberOption &number : numbers) {
        if (parser.isSet(number.option) && !parseNumber(parser.value(number.option), number.maximum, &number.value)) {
            std::fprintf(stderr, "trekora-sim: bad value for --%s\n", qPrintable(number.option.names().first()));
            return false;
        }
    }
    config.chipKind = quint8(numbers[0].value);
    config.chipVariant = quint8(numbers[1].value);
    config.identificationWordA = quint16(numbers[2].value);
    config.identificationWordB = quint16(numbers[3].value);
    config.sectorSetSize = numbers[4].value;
    config.areaSize = numbers[5].value;
    config.flashLimit = numbers[6].value;
    if (config.sectorSetSize == 0) {
        std::fprintf(stderr, "trekora-sim: --sector-set-size must not be 0\n");
        return false;
    }

    for (const QString &text : parser.values(fault)) {
        FaultInjection injection;
        QString error;
        if (!parseFault(text, &injection, &error)) {
            std::fprintf(stderr, "trekora-sim: %s\n", qPrintable(error));
            return false;
        }
        config.faults.append(injection);
    }

    options->linkPath = parser.value(link);
    options->area3OutPath = parser.value(area3);
    options->throttle = parser.isSet(throttle);
    options->lineStats = parser.isSet(stats);
    return true;
}

qint32 rateOfSpeed(speed_t speed)
{
    static const QMap<speed_t, qint32> rates = {
        {B1200, 1200},     {B2400, 2400},     {B4800, 4800},     {B9600, 9600},     {B19200, 19200},
        {B38400, 38400},   {B57600, 57600},   {B115200, 115200}, {B230400, 230400}, {B460800, 460800},
        {B500000, 500000}, {B576000, 576000}, {B921600, 921600}, {B1000000, 1000000},
    };
    return rates.value(speed, 0);
}

// One direction of the line. Unthrottled, bytes pass at once; throttled, each byte is released
// when its 10 bits have gone by at the rate it was sent with, one byte after the other.
class LineDirection
{
public:
    struct Burst
    {
        qint32 rate;
        QByteArray bytes;
    };

    explicit LineDirection(bool throttled) : throttled(throttled) {}

    void send(const QByteArray &bytes, qint32 rate, qint64 nowUs)
    {
        if (bytes.isEmpty())
            return;
        bytesAtRate[rate] += bytes.size();
        const qint64 startUs = std::max(nowUs, lineFreeAtUs);
        lineFreeAtUs = startUs + byteTimeUs(bytes.size(), rate);
        queue.append({rate, startUs, bytes});
    }

    // Bytes whose time on the line has passed by nowUs, in order, with their rates.
    QList<Burst> arrived(qint64 nowUs)
    {
        QList<Burst> bursts;
        while (!queue.isEmpty()) {
            Queued &head = queue.first();
            qint64 count = head.bytes.size();
            if (throttled)
                count = std::min(count, (nowUs - head.startUs) * head.rate / (kBitsPerByte * kMicrosecondsPerSecond));
            if (count <= 0)
                break;
            bursts.append({head.rate, head.bytes.left(int(count))});
            if (count < head.bytes.size()) {
                head.bytes.remove(0, int(count));
                head.startUs += byteTimeUs(int(count), head.rate);
                break;
            }
            queue.removeFirst();
        }
        return bursts;
    }

    bool isIdle() const { return queue.isEmpty(); }

    // Microseconds from nowUs until the first queued burst has crossed the line; -1 when empty.
    qint64 microsecondsToNextArrival(qint64 nowUs) const
    {
        if (queue.isEmpty())
            return -1;
        if (!throttled)
            return 0;
        const Queued &head = queue.first();
        return std::max<qint64>(0, head.startUs + byteTimeUs(head.bytes.size(), head.rate) - nowUs);
    }

    const QMap<qint32, qint64> &statistics() const { return bytesAtRate; }

private:
    struct Queued
    {
        qint32 rate;
        qint64 startUs;
        QByteArray bytes;
    };

    static qint64 byteTimeUs(int count, qint32 rate)
    {
        return rate > 0 ? qint64(count) * kBitsPerByte * kMicrosecondsPerSecond / rate : 0;
    }

    bool throttled;
    qint64 lineFreeAtUs = 0;
    QList<Queued> queue;
    QMap<qint32, qint64> bytesAtRate;
};

// The pseudo-terminal. A slave descriptor stays open here for the whole run, so the master never
// sees a hang-up while the utility closes and reopens the device.
class PseudoTerminal
{
public:
    ~PseudoTerminal() { close(); }

    bool open(QString *error)
    {
        masterFd = posix_openpt(O_RDWR | O_NOCTTY);
        if (masterFd < 0 || grantpt(masterFd) != 0 || unlockpt(masterFd) != 0) {
            *error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        const char *name = ptsname(masterFd);
        if (!name) {
            *error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        path = QString::fromLocal8Bit(name);
        slaveFd = ::open(name, O_RDWR | O_NOCTTY);
        if (slaveFd < 0) {
            *error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        // Raw from the start: no echo of the receiver's bytes, no line editing.
        termios settings {};
        tcgetattr(slaveFd, &settings);
        cfmakeraw(&settings);
        cfsetspeed(&settings, B57600);
        tcsetattr(slaveFd, TCSANOW, &settings);
        fcntl(masterFd, F_SETFL, fcntl(masterFd, F_GETFL) | O_NONBLOCK);
        return true;
    }

    void close()
    {
        if (slaveFd >= 0)
            ::close(slaveFd);
        if (masterFd >= 0)
            ::close(masterFd);
        slaveFd = masterFd = -1;
    }

    bool isOpen() const { return masterFd >= 0; }
    int master() const { return masterFd; }
    QString devicePath() const { return path; }

    // The rate the utility last set on the slave; on Linux the master reports the slave's settings.
    qint32 hostRate(qint32 fallback) const
    {
        termios settings {};
        if (tcgetattr(masterFd, &settings) != 0)
            return fallback;
        const qint32 rate = rateOfSpeed(cfgetospeed(&settings));
        return rate > 0 ? rate : fallback;
    }

private:
    int masterFd = -1;
    int slaveFd = -1;
    QString path;
};

bool makeLink(const QString &linkPath, const QString &target)
{
    const QFileInfo existing(linkPath);
    if (existing.isSymLink())
        QFile::remove(linkPath);
    return QFile::link(target, linkPath);
}

bool writeArea3(const ReceiverModel &model, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "trekora-sim: cannot write %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    const QByteArray area = model.flashArea(3);
    return file.write(area) == area.size() && file.flush();
}

void printLineStatistics(const LineDirection &fromHost, const LineDirection &toHost, qint64 bytesLost)
{
    QMap<qint32, QPair<qint64, qint64>> perRate;
    for (auto it = fromHost.statistics().cbegin(); it != fromHost.statistics().cend(); ++it)
        perRate[it.key()].first += it.value();
    for (auto it = toHost.statistics().cbegin(); it != toHost.statistics().cend(); ++it)
        perRate[it.key()].second += it.value();
    for (auto it = perRate.cbegin(); it != perRate.cend(); ++it)
        std::fprintf(stderr, "line-stats %d %lld %lld\n", it.key(), it.value().first, it.value().second);
    std::fprintf(stderr, "line-lost %lld\n", bytesLost);
}

// Moves bytes between the pseudo-terminal and the model until asked to stop.
class LineServer
{
public:
    LineServer(ReceiverModel &model, PseudoTerminal &terminal, const SimOptions &options)
        : model(model), terminal(terminal), options(options), fromHost(options.throttle), toHost(options.throttle)
    {
    }

    void run()
    {
        clock.start();
        model.hostSetBaudRate(modelHostRate);
        while (!stopRequested) {
            pollOnce();
            const qint64 nowUs = clock.nsecsElapsed() / 1000;
            advanceModelClock(nowUs);
            if (terminal.isOpen())
                receiveFromHost(nowUs);
            deliverToModel(nowUs);
            toHost.send(model.takeOutput(), currentHostRate, nowUs);
            deliverToHost(nowUs);
            if (terminal.isOpen() && model.portVanished())
                vanish();
        }
    }

    const LineDirection &hostToReceiver() const { return fromHost; }
    const LineDirection &receiverToHost() const { return toHost; }
    qint64 bytesLost() const { return lost; }

private:
    void pollOnce()
    {
        const qint64 timeoutUs = microsecondsToSleep(clock.nsecsElapsed() / 1000);
        const timespec timeout {time_t(timeoutUs / kMicrosecondsPerSecond),
                                long(timeoutUs % kMicrosecondsPerSecond) * 1000};
        pollfd descriptor {terminal.master(), POLLIN, 0};
        ppoll(terminal.isOpen() ? &descriptor : nullptr, terminal.isOpen() ? 1 : 0, &timeout, nullptr);
    }

    qint64 microsecondsToSleep(qint64 nowUs) const
    {
        qint64 sleepUs = kIdlePollUs;
        for (const qint64 arrivalUs : {fromHost.microsecondsToNextArrival(nowUs), toHost.microsecondsToNextArrival(nowUs)}) {
            if (arrivalUs >= 0)
                sleepUs = std::min(sleepUs, arrivalUs);
        }
        const qint64 eventMs = model.millisecondsToNextEvent();
        if (eventMs >= 0)
            sleepUs = std::min(sleepUs, std::max(kMinimumPollUs, eventMs * 1000 - (nowUs - advancedToUs)));
        return sleepUs;
    }

    void advanceModelClock(qint64 nowUs)
    {
        const qint64 milliseconds = (nowUs - advancedToUs) / 1000;
        if (milliseconds > 0) {
            model.advanceTime(milliseconds);
            advancedToUs += milliseconds * 1000;
        }
    }

    void receiveFromHost(qint64 nowUs)
    {
        currentHostRate = terminal.hostRate(currentHostRate);
        char buffer[kReadBlockSize];
        for (;;) {
            const ssize_t count = ::read(terminal.master(), buffer, sizeof buffer);
            if (count <= 0)
                break;
            fromHost.send(QByteArray(buffer, int(count)), currentHostRate, nowUs);
        }
    }

    void setModelHostRate(qint32 rate)
    {
        if (rate != modelHostRate) {
            modelHostRate = rate;
            model.hostSetBaudRate(rate);
        }
    }

    void deliverToModel(qint64 nowUs)
    {
        for (const LineDirection::Burst &burst : fromHost.arrived(nowUs)) {
            setModelHostRate(burst.rate);
            model.hostWrite(burst.bytes);
        }
        // A rate change without bytes still matters: the receiver's replies must match it.
        if (fromHost.isIdle())
            setModelHostRate(currentHostRate);
    }

    // What does not fit into the terminal's input buffer is lost, as on a real line with nobody
    // reading: keeping it would hand stale bytes to the next opener after its purge.
    void deliverToHost(qint64 nowUs)
    {
        for (const LineDirection::Burst &burst : toHost.arrived(nowUs)) {
            const ssize_t written =
                terminal.isOpen() ? ::write(terminal.master(), burst.bytes.constData(), size_t(burst.bytes.size())) : 0;
            lost += burst.bytes.size() - std::max<ssize_t>(written, 0);
        }
    }

    // The receiver's port disappears: the device goes away as an unplugged bridge would.
    void vanish()
    {
        terminal.close();
        if (!options.linkPath.isEmpty())
            QFile::remove(options.linkPath);
    }

    ReceiverModel &model;
    PseudoTerminal &terminal;
    const SimOptions &options;
    LineDirection fromHost;
    LineDirection toHost;
    QElapsedTimer clock;
    qint64 advancedToUs = 0;
    qint32 currentHostRate = kInitialRate;
    qint32 modelHostRate = kInitialRate;
    qint64 lost = 0;
};

void installStopHandlers()
{
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A vanished reader of our output must not kill us before area 3 is written.
    signal(SIGPIPE, SIG_IGN);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("trekora-sim"));

    SimOptions options;
    if (!parseOptions(app, &options))
        return kExitUsage;

    installStopHandlers();
    PseudoTerminal terminal;
    QString error;
    if (!terminal.open(&error)) {
        std::fprintf(stderr, "trekora-sim: cannot create a pseudo-terminal: %s\n", qPrintable(error));
        return kExitFailure;
    }
    if (!options.linkPath.isEmpty() && !makeLink(options.linkPath, terminal.devicePath())) {
        std::fprintf(stderr, "trekora-sim: cannot create the link %s\n", qPrintable(options.linkPath));
        return kExitFailure;
    }
    std::printf("%s\n", qPrintable(terminal.devicePath()));
    std::fflush(stdout);

    ReceiverModel model(options.config);
    LineServer server(model, terminal, options);
    server.run();

    terminal.close();
    if (!options.linkPath.isEmpty())
        QFile::remove(options.linkPath);
    if (options.lineStats)
        printLineStatistics(server.hostToReceiver(), server.receiverToHost(), server.bytesLost());
    if (!options.area3OutPath.isEmpty() && !writeArea3(model, options.area3OutPath))
        return kExitFailure;
    return 0;
}
