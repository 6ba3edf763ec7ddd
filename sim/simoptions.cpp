/*
 * Turns the command line into a SimOptions by way of one table. Each row pairs the texts of an
 * option with a store function, which a small factory builds around a pointer to the member that
 * receives the value. Parsing walks the table twice: first to register the options with
 * QCommandLineParser, then, once syntax, help, version and stray arguments are dealt with, to
 * store the values that were given. The first refusal ends the parse with false and a message for
 * the user.
 */
#include "sim/simoptions.h"

#include "sim/simoptionvalues.h"

#include <QByteArray>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// The text stops at an indent because parseSimOptions appends the names of the fault kinds there.
// It is read as Latin-1, so other characters must stay out of it.
const char kDescription[] =
    "Serves a virtual Trekora receiver on a pseudo-terminal and prints the device path to use\n"
    "(for example as TREKORA_PORT). Stops on SIGINT or SIGTERM.\n"
    "\n"
    "On stopping, it lists on stderr the host's breaches of the protocol it met (\"breach of the\n"
    "protocol: ...\"): a CRC request that does not start from 0xFFFF, a program request over\n"
    "cells that are not erased or sooner than 30 ms after the previous program reply.\n"
    "\n"
    "A pseudo-terminal has no modem lines: the DTR/RTS sequences that restart the receiver into\n"
    "its boot loader or its firmware have no effect here. Use --boot-loader to start in the boot\n"
    "loader. In their stead, when the host comes back to 57600 bit/s after talking to the boot\n"
    "loader, boot stub or burner at their own rates (as it does after every programming run), the\n"
    "receiver restarts into its firmware.\n"
    "\n"
    "Fault kinds for --fault KIND[:OPCODE[:N[:STATUS]]] (OPCODE: request opcode or SiRF message\n"
    "id, decimal or 0x.., a request's name such as program, compute-crc or boot-packet, or\n"
    "\"any\"; N: which occurrence, from 1, or a run of them such as 2-4; STATUS: for\n"
    "non-zero-status, a number or a status's name such as not-erased).\n"
    "Without OPCODE a fault hits the N-th request of its kind whatever its opcode, so name the\n"
    "request a fault is meant for, e.g. nak:program or wrong-crc:compute-crc:\n"
    "  ";

// Stores the value of the option called name into the options; false, with the user's message in
// *refusal, for a value that is refused. A flag is stored by its presence and gets no value.
using StoreValue = std::function<bool(const QString &name, const QString &value,
                                      SimOptions *options, QString *refusal)>;

// One option of trekora-sim: its name, the name of its value (none for a flag), its help text
// and how its value is stored.
struct SimOption
{
    // Written without its dashes. It is also the key by which the parser is asked for the value,
    // and it is handed to store for the wording of a refusal.
    const char *name;
    const char *valueName;   // nullptr: a flag
    const char *help;
    StoreValue store;
    // Without it, earlier occurrences are dropped unchecked: in "--seed x --seed 5" only the 5
    // reaches store, so the x is not refused.
    bool repeatable = false;   // every occurrence is stored; otherwise the last one
};

// The two overloads let flag and text take a pointer into either struct: the class in the
// pointer's type picks options->config here and the options themselves in the other.
template <typename Member> Member &memberOf(SimOptions *options, Member ReceiverConfig::*member)
{
    return options->config.*member;
}

template <typename Member> Member &memberOf(SimOptions *options, Member SimOptions::*member)
{
    return options->*member;
}

// Storing happens only for options that were given, so presence alone sets the member and its
// default must be false. A flag has no way to switch a setting off.
template <typename MemberPointer> StoreValue flag(MemberPointer member)
{
    return [member](const QString &, const QString &, SimOptions *options, QString *) {
        memberOf(options, member) = true;
        return true;
    };
}

// Sets a setting of several values to the option's own.
template <typename Member> StoreValue choice(Member ReceiverConfig::*member, Member value)
{
    return [member, value](const QString &, const QString &, SimOptions *options, QString *) {
        options->config.*member = value;
        return true;
    };
}

// One of a few named values.
template <typename Member>
StoreValue named(Member ReceiverConfig::*member, std::vector<std::pair<const char *, Member>> names)
{
    // The list is captured by copy since the function outlives the call that builds it. The
    // comparison is exact, case included: "Positive-X" is refused.
    return [member, names](const QString &name, const QString &value, SimOptions *options,
                           QString *refusal) {
        for (const auto &[valueName, named] : names) {
            if (value == QLatin1String(valueName)) {
                options->config.*member = named;
                return true;
            }
        }
        *refusal = QStringLiteral("bad value for --%1").arg(name);
        return false;
    };
}

// The member's type settles the encoding. The version texts are byte arrays and go in as Latin-1,
// one byte a character, while the paths stay QString and keep every character.
template <typename MemberPointer> StoreValue text(MemberPointer member)
{
    return [member](const QString &, const QString &value, SimOptions *options, QString *) {
        using Member = std::decay_t<decltype(memberOf(options, member))>;
        // Has to be decided at compile time: with a plain if, the branch that assigns a QString to
        // a QByteArray member would not compile.
        if constexpr (std::is_same_v<Member, QByteArray>)
            memberOf(options, member) = value.toLatin1();
        else
            memberOf(options, member) = value;
        return true;
    };
}

// Spells the choice out in the table rows. Zero is refused for sector-set-size and for
// open-regions, whose range starts at 1.
enum class Zero { Allowed, Refused };

// Decimal or 0x.. from 0 (or 1, when zero is refused) to maximum.
template <typename Member>
StoreValue number(Member ReceiverConfig::*member, quint32 maximum, Zero zero = Zero::Allowed)
{
    return [member, maximum, zero](const QString &name, const QString &value, SimOptions *options,
                                   QString *refusal) {
        // Parsed into a local first, so a refused number leaves the setting as it was.
        quint32 parsed = 0;
        if (!parseNumber(value, maximum, &parsed)) {
            *refusal = QStringLiteral("bad value for --%1").arg(name);
            return false;
        }
        if (parsed == 0 && zero == Zero::Refused) {
            *refusal = QStringLiteral("--%1 must not be 0").arg(name);
            return false;
        }
        // The cast keeps the value only while maximum fits the member, so a new row must match the
        // two: 0xFF for the quint8 chipKind, 0xFFFF for the quint16 identification words. The int
        // versionReplyId also stops at 0xFF, which leaves its -1 reachable only by omitting the
        // option.
        options->config.*member = static_cast<Member>(parsed);
        return true;
    };
}

StoreValue probability(double ReceiverConfig::*member)
{
    return
        [member](const QString &name, const QString &value, SimOptions *options, QString *refusal) {
            // The setting itself is the target of the parse, with no local in between as number
            // has.
            if (parseProbability(value, &(options->config.*member)))
                return true;
            *refusal = QStringLiteral("--%1 takes a number from 0 to 1").arg(name);
            return false;
        };
}

// Each occurrence adds one entry, so faults pile up in the order they were given. The entry starts
// from the defaults of FaultInjection (opcode -1, occurrence 1, status 1, times 1), and the
// message for a refusal comes from parseFault.
StoreValue fault()
{
    return [](const QString &, const QString &value, SimOptions *options, QString *refusal) {
        FaultInjection injection;
        if (!parseFault(value, &injection, refusal))
            return false;
        options->config.faults.append(injection);
        return true;
    };
}

// In the order of the help.
const std::vector<SimOption> &simOptions()
{
    // Built once, on the first call. Registration and storing both read this list, so a new row
    // needs no further code here; its place sets its place in the help and also when it is stored.
    static const std::vector<SimOption> options = {
        {"replay", "FILE",
         "Serve the diagnostic trace FILE (trekora-cli --record, or Help > Save Diagnostic Trace) "
         "instead of the "
         "model: each request is answered with its recorded reply, in order; a request that "
         "differs is logged on "
         "stderr and answered with silence. The model's options do not apply.",
         text(&SimOptions::replayPath)},
        {"link", "PATH", "Make PATH a symbolic link to the device.", text(&SimOptions::linkPath)},
        {"firmware", "TEXT", "Firmware version text.", text(&ReceiverConfig::firmwareVersion)},
        {"database", "TEXT", "Database version text.", text(&ReceiverConfig::databaseVersion)},
        {"silent", nullptr, "Never answer in run mode.", flag(&ReceiverConfig::silent)},
        {"answers-after-reset", nullptr,
         "Answer queries only after a restart into the firmware; here only the stand-in above "
         "gives one, after a "
         "programming run from --boot-loader.",
         flag(&ReceiverConfig::answersOnlyAfterReset)},
        {"periodic-output", nullptr, "Send periodic frames until switched off.",
         flag(&ReceiverConfig::periodicOutput)},
        {"version-reply-id", "N", "Message id of the version replies (else the request's).",
         number(&ReceiverConfig::versionReplyId, 0xFF)},
        {"navigation-before-versions", "positive-x|negative-x",
         "Send a navigation frame (id 2) just before each version reply, at a position whose ECEF "
         "X is positive (its first byte 0, as for any longitude within 90 degrees of Greenwich) or "
         "negative (first byte 0xFF).",
         named(&ReceiverConfig::navigationBeforeVersions,
               {{"positive-x", NavigationBeforeVersions::PositiveX},
                {"negative-x", NavigationBeforeVersions::NegativeX}})},
        {"echo", nullptr,
         "Send every byte the host writes straight back, and answer as the receiver too.",
         choice(&ReceiverConfig::lineEcho, LineEcho::OverReceiver)},
        {"echo-line", nullptr,
         "Be a plain echo line: send every byte the host writes straight back and answer nothing "
         "else, in every mode, as a loop-back plug does.",
         choice(&ReceiverConfig::lineEcho, LineEcho::Only)},
        {"boot-loader", nullptr, "Start in the boot loader.",
         flag(&ReceiverConfig::startInBootLoader)},
        {"chip-kind", "N", "Chip kind the boot stub reports.",
         number(&ReceiverConfig::chipKind, 0xFF)},
        {"chip-variant", "N", "Chip variant.", number(&ReceiverConfig::chipVariant, 0xFF)},
        {"id-word-a", "N", "Identification word A.",
         number(&ReceiverConfig::identificationWordA, 0xFFFF)},
        {"id-word-b", "N", "Identification word B.",
         number(&ReceiverConfig::identificationWordB, 0xFFFF)},
        {"sector-set-size", "N", "Size of a flash sector set in bytes.",
         number(&ReceiverConfig::sectorSetSize, 0xFFFFFFFFu, Zero::Refused)},
        {"area-size", "N", "Size of flash areas 0 and 3 in bytes.",
         number(&ReceiverConfig::areaSize, 0xFFFFFFFFu)},
        {"flash-limit", "N", "Flash limit the open reply reports.",
         number(&ReceiverConfig::flashLimit, 0xFFFFFFFFu)},
        {"open-regions", "N", "Regions (1 to 255) the open reply divides the area into.",
         number(&ReceiverConfig::openReplyRegions, 0xFF, Zero::Refused)},
        {"blank-flash", nullptr, "Start with blank flash (else area 3 holds an old database).",
         flag(&ReceiverConfig::blankFlash)},
        {"fault", "KIND[:OPCODE[:N[:STATUS]]]", "Inject a fault (repeatable); kinds below.",
         fault(), true},
        {"corrupt-rate", "RATE",
         "Change each byte the receiver sends into another with probability RATE (0 to 1), as a "
         "noisy line would.",
         probability(&ReceiverConfig::replyCorruptionRate)},
        {"seed", "N", "Seed of the line noise: the same seed hits the same bytes.",
         number(&ReceiverConfig::corruptionSeed, 0xFFFFFFFFu)},
        {"throttle", nullptr, "Every byte takes its time on the line: 10 bits at the current rate.",
         flag(&SimOptions::throttle)},
        {"area3-out", "FILE", "Write flash area 3 to FILE when stopping.",
         text(&SimOptions::area3OutPath)},
        {"line-stats", nullptr,
         "On stopping, print to stderr one line per rate, \"line-stats RATE HOST-BYTES "
         "RECEIVER-BYTES\", and "
         "\"line-lost BYTES\" for the receiver's bytes nobody read.",
         flag(&SimOptions::lineStats)},
    };
    return options;
}

// Qt tells the two sorts apart by the value name: an option without one is a flag, and an option
// with one must be followed by a value.
QCommandLineOption commandLineOption(const SimOption &option)
{
    const QString name = QString::fromLatin1(option.name);
    const QString help = QString::fromUtf8(option.help);
    if (!option.valueName)
        return QCommandLineOption(name, help);
    return QCommandLineOption(name, help, QString::fromLatin1(option.valueName));
}

}   // namespace

bool parseSimOptions(const QStringList &arguments, SimOptions *options, QString *refusal)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(kDescription)
                                     + faultKindNames().join(QStringLiteral(", ")));
    parser.addHelpOption();
    parser.addVersionOption();
    for (const SimOption &option : simOptions())
        parser.addOption(commandLineOption(option));

    // Unlike process(), parse() reports an error instead of printing it and exiting, so the caller
    // gets the message. It also leaves help and version to be acted on below.
    if (!parser.parse(arguments)) {
        *refusal = parser.errorText();
        return false;
    }
    // showHelp and showVersion end the process. They come before any value is checked, so "--help
    // --open-regions 0" prints the help, but an unknown option beside --help has already been
    // refused above.
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    // The parser accepts stray arguments without complaint, so they are refused here; the message
    // names the first.
    if (!parser.positionalArguments().isEmpty()) {
        *refusal =
            QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments()[0]);
        return false;
    }

    // Values are stored in table order, not in the order typed. "--echo-line --echo" therefore
    // still ends as LineEcho::Only, because the echo-line row comes later and overwrites what echo
    // set.
    for (const SimOption &option : simOptions()) {
        const QString name = QString::fromLatin1(option.name);
        // An option not given is passed over, so the default in the struct stands, such as 0x10000
        // for sectorSetSize.
        if (!parser.isSet(name))
            continue;
        // A flag yields a list holding one empty string, which makes the loop below run once and
        // store it.
        const QStringList values =
            option.repeatable ? parser.values(name) : QStringList{parser.value(name)};
        for (const QString &value : values) {
            // Rows stored before the refusal keep their effect, so after false the options are
            // partly filled.
            if (!option.store(name, value, options, refusal))
                return false;
        }
    }
    return true;
}
