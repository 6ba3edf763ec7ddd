#include "sim/simoptions.h"

#include "sim/simoptionvalues.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

const char kDescription[] =
    "Serves a virtual Trekora receiver on a pseudo-terminal and prints the device path to use\n"
    "(for example as TREKORA_PORT). Stops on SIGINT or SIGTERM.\n"
    "\n"
    "A pseudo-terminal has no modem lines: the DTR/RTS sequences that restart the receiver into\n"
    "its boot loader or its firmware have no effect here. Use --boot-loader to start in the boot\n"
    "loader. In their stead, when the host comes back to 57600 bit/s after talking to the boot\n"
    "loader, boot stub or burner at their own rates (as it does after every programming run), the\n"
    "receiver restarts into its firmware.\n"
    "\n"
    "Fault kinds for --fault KIND[:OPCODE[:N[:STATUS]]] (OPCODE: request opcode or SiRF message\n"
    "id, decimal or 0x.., or \"any\"; N: which occurrence, from 1, or a run of them such as 2-4;\n"
    "STATUS: for non-zero-status).\n"
    "Without OPCODE a fault hits the N-th request of its kind whatever its opcode, so name the\n"
    "request a fault is meant for, e.g. nak:8 (program) or wrong-crc:30 (flash CRC):\n"
    "  ";

void complain(const QString &text)
{
    std::fprintf(stderr, "trekora-sim: %s\n", qPrintable(text));
}

} // namespace

bool parseSimOptions(const QCoreApplication &app, SimOptions *options)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(kDescription) +
                                     faultKindNames().join(QStringLiteral(", ")));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption link("link", "Make PATH a symbolic link to the device.", "PATH");
    const QCommandLineOption firmware("firmware", "Firmware version text.", "TEXT");
    const QCommandLineOption database("database", "Database version text.", "TEXT");
    const QCommandLineOption silent("silent", "Never answer in run mode.");
    const QCommandLineOption afterReset("answers-after-reset",
                                        "Answer queries only after a restart into the firmware; here only the "
                                        "stand-in above gives one, after a programming run from --boot-loader.");
    const QCommandLineOption periodic("periodic-output", "Send periodic frames until switched off.");
    const QCommandLineOption replyId("version-reply-id", "Message id of the version replies (else the request's).",
                                     "N");
    const QCommandLineOption echoes("echo", "Send every byte the host writes straight back, as a loop-back plug does.");
    const QCommandLineOption bootLoader("boot-loader", "Start in the boot loader.");
    const QCommandLineOption chipKind("chip-kind", "Chip kind the boot stub reports.", "N");
    const QCommandLineOption chipVariant("chip-variant", "Chip variant.", "N");
    const QCommandLineOption wordA("id-word-a", "Identification word A.", "N");
    const QCommandLineOption wordB("id-word-b", "Identification word B.", "N");
    const QCommandLineOption sectorSet("sector-set-size", "Size of a flash sector set in bytes.", "N");
    const QCommandLineOption areaSize("area-size", "Size of flash areas 0 and 3 in bytes.", "N");
    const QCommandLineOption flashLimit("flash-limit", "Flash limit the open reply reports.", "N");
    const QCommandLineOption openRegions("open-regions", "Regions (1 to 255) the open reply divides the area into.",
                                         "N");
    const QCommandLineOption blank("blank-flash", "Start with blank flash (else area 3 holds an old database).");
    const QCommandLineOption fault("fault", "Inject a fault (repeatable); kinds below.", "KIND[:OPCODE[:N[:STATUS]]]");
    const QCommandLineOption corruptRate("corrupt-rate",
                                         "Change each byte the receiver sends into another with probability RATE "
                                         "(0 to 1), as a noisy line would.",
                                         "RATE");
    const QCommandLineOption seed("seed", "Seed of the line noise: the same seed hits the same bytes.", "N");
    const QCommandLineOption throttle("throttle", "Every byte takes its time on the line: 10 bits at the current rate.");
    const QCommandLineOption area3("area3-out", "Write flash area 3 to FILE when stopping.", "FILE");
    const QCommandLineOption stats("line-stats",
                                   "On stopping, print to stderr one line per rate, \"line-stats RATE "
                                   "HOST-BYTES RECEIVER-BYTES\", and \"line-lost BYTES\" for the receiver's "
                                   "bytes nobody read.");
    const QCommandLineOption replay("replay",
                                    "Serve the diagnostic trace FILE (trekora-cli --record, or Help > Save "
                                    "Diagnostic Trace) instead of the model: each request is answered with its "
                                    "recorded reply, in order; a request that differs is logged on stderr and "
                                    "answered with silence. The model's options do not apply.",
                                    "FILE");
    parser.addOptions({replay, link, firmware, database, silent, afterReset, periodic, replyId, echoes, bootLoader,
                       chipKind, chipVariant, wordA, wordB, sectorSet, areaSize, flashLimit, openRegions, blank,
                       fault, corruptRate, seed, throttle, area3, stats});

    if (!parser.parse(app.arguments())) {
        complain(parser.errorText());
        return false;
    }
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    if (!parser.positionalArguments().isEmpty()) {
        complain(QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments()[0]));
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
    config.lineEchoes = parser.isSet(echoes);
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
        {flashLimit, 0xFFFFFFFFu, config.flashLimit}, {replyId, 0xFF, 0},
        {openRegions, 0xFF, quint32(config.openReplyRegions)},
    };
    for (NumberOption &number : numbers) {
        if (parser.isSet(number.option) && !parseNumber(parser.value(number.option), number.maximum, &number.value)) {
            complain(QStringLiteral("bad value for --%1").arg(number.option.names().first()));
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
    if (parser.isSet(replyId))
        config.versionReplyId = int(numbers[7].value);
    config.openReplyRegions = int(numbers[8].value);
    if (config.openReplyRegions == 0) {
        complain(QStringLiteral("--open-regions must not be 0"));
        return false;
    }
    if (config.sectorSetSize == 0) {
        complain(QStringLiteral("--sector-set-size must not be 0"));
        return false;
    }

    if (parser.isSet(corruptRate) && !parseProbability(parser.value(corruptRate), &config.replyCorruptionRate)) {
        complain(QStringLiteral("--corrupt-rate takes a number from 0 to 1"));
        return false;
    }
    quint32 seedValue = 0;
    if (parser.isSet(seed)) {
        if (!parseNumber(parser.value(seed), 0xFFFFFFFFu, &seedValue)) {
            complain(QStringLiteral("bad value for --seed"));
            return false;
        }
        config.corruptionSeed = seedValue;
    }

    for (const QString &text : parser.values(fault)) {
        FaultInjection injection;
        QString error;
        if (!parseFault(text, &injection, &error)) {
            complain(error);
            return false;
        }
        config.faults.append(injection);
    }

    options->linkPath = parser.value(link);
    options->replayPath = parser.value(replay);
    options->area3OutPath = parser.value(area3);
    options->throttle = parser.isSet(throttle);
    options->lineStats = parser.isSet(stats);
    return true;
}
