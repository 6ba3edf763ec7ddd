/*
 * Turns a command line into one command run and its exit status. Options before the command's name
 * are parsed here and stored in a copy of the context; the name is then looked up in a table of
 * functions, and the function found gets the remaining arguments with that context. Its return
 * value is passed on unchanged. Texts that were asked for go to the context's out stream, usage
 * after a refusal to its err stream, so a script reading the output never takes a refusal for a
 * result. The order of the checks decides which answer wins when several options are given.
 */
#include "cli/trekoracli.h"

#include "cli/chipprogramoption.h"
#include "cli/clicommands.h"
#include "cli/clicontext.h"
#include "cli/clioutput.h"
#include "cli/commandarguments.h"
#include "trekora/version.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

// One row of the command table: it serves both the lookup by name and the command list in the
// usage text.
struct CliCommand
{
    const char *name;
    // Gets the arguments after the command's name, without the name itself, and returns the exit
    // status of the whole program.
    CliCommandFunction run;
    const char *help;   // one line for the command list
};

// The rows are listed in the usage text in this order. A new row makes a command callable and
// lists it, but the synopsis in printUsage and the options, exit statuses and JSON fields in
// kGeneralHelp are written by hand and have to be extended as well.
const CliCommand kCommands[] = {
    {"image", runImageCommand,
     "build the receiver's cache database image of a Pocket Query into a file"},
    {"info", runInfoCommand, "find the receiver and print its firmware and database versions"},
    {"ports", runPortsCommand, "list the serial ports and which one is the receiver's"},
    {"load", runLoadCommand, "load a Pocket Query into the receiver, as Download does"},
    {"list", runListCommand, "print every cache of Pocket Queries and which ones a load takes"},
    {"sheet", runSheetCommand, "write a printable PDF of the caches a load takes, with hints"},
};

// Not a row of the table, because help needs the table itself: runTrekoraCli compares this name
// before it looks there, and printUsage adds its line separately.
const char kHelpCommand[] = "help";

// What follows the command list: the options, the exit statuses and the JSON fields, so that the
// manual page made from this text documents them.
const char kGeneralHelp[] =
    "\nOptions:\n"
    "  --port NAME     the receiver's port, a name such as ttyUSB1 or a device path, taken\n"
    "                  instead of searching for the receiver's USB bridge (10C4:EA60); no other\n"
    "                  port is tried in its stead. It overrides TREKORA_PORT.\n"
    "  -h, --help      this text\n"
    "  --chip-programs DIR\n"
    "                  take bootstub.bin and burner.bin from DIR; without it they are looked\n"
    "                  for in trekora-utility/chip-programs under the data folders\n"
    "                  (~/.local/share first), then in what the build embedded; without\n"
    "                  them only the virtual receiver (a pseudo-terminal) is programmed, never\n"
    "                  a serial device such as ttyUSB0, whatever names it\n"
    "  -v, --version   the version, and where each chip program comes from\n"
    "  --record FILE   (info, load) write a diagnostic trace of every exchange to FILE (JSON\n"
    "                  lines), to send with a report of a problem\n"
    "  -o OUT.bin      (image) the image file to write; (sheet) -o OUT.pdf, the PDF\n"
    "  --fifo          (image, load, list, sheet) keep the caches in file order (at most 20),\n"
    "                  as \"Display by order in file\" does in the window\n"
    "  --near LAT,LON  (image, load, list, sheet) when not all caches fit, keep the nearest\n"
    "                  to this point (ties in file order) instead of the first; decimal\n"
    "                  degrees (\"47.36872,8.54093\") or as geocachers write it\n"
    "                  (\"N 47 22.123 E 008 32.456\"); list and sheet show distance and bearing\n"
    "  --skip-unavailable\n"
    "                  (image, load, list, sheet) leave out caches that are not available\n"
    "                  (disabled) or archived\n"
    "  --json          (every command) print one JSON object on the output instead of the\n"
    "                  lines, for scripts; the messages stay on the error stream\n"
    "\nExit status:\n"
    "  0     done\n"
    "  1     programming failed once the flash was reached: the receiver's database is\n"
    "        incomplete; load again\n"
    "  2     bad arguments or a bad file (a Pocket Query that cannot be loaded, an image\n"
    "        file that cannot be written, a chip program of the wrong size or without the\n"
    "        other beside it, only stand-in chip programs for a port that is no\n"
    "        pseudo-terminal): the receiver was not touched\n"
    "  3     nothing reached the flash: no receiver found, its port in use or not to be\n"
    "        opened, a port that echoes, or the receiver did not answer; the old database\n"
    "        is still there\n"
    "  130   interrupted by Ctrl-C or SIGTERM\n"
    "\nJSON output:\n"
    "  Each command prints one object on one line. Every object has \"format\": 1 (the\n"
    "  layout's version) and \"outcome\", an identifier of how the command ended. Identifiers\n"
    "  never change; the texts beside them are the window's. What a run did not reach is null.\n"
    "\n"
    "  image   outcome (\"written\", \"bad-input\", \"write-failed\"), files, failedFile,\n"
    "          message, problem, cachesInFile, duplicates, skipped, cachesLoaded,\n"
    "          droppedByLimit, overLimit, imageSize, output\n"
    "  list    outcome (\"listed\", \"bad-input\"), the fields of image but output, and caches\n"
    "          (each with code, name, type, container, difficulty, terrain, lat, lon,\n"
    "          available, archived, loaded), in file order\n"
    "  sheet   outcome (\"written\", \"bad-input\", \"write-failed\"), the fields of image\n"
    "  info    outcome (\"versions-read\", \"versions-unknown\", \"no-receiver\"), status,\n"
    "          detection, firmware, database, versionsKnown, portFound, port, chipPrograms\n"
    "  ports   outcome (\"receiver-found\", \"no-receiver\"), ports (each with name, path,\n"
    "          receiver, noPermission), receiverPort, namedBy, portNote, bridgeUnclaimed,\n"
    "          permissionMissing\n"
    "  load    outcome (\"loaded\", \"bad-input\", \"no-receiver\", \"failed\", \"interrupted\"),\n"
    "          files, failedFile, message, problem, cachesInFile, duplicates, skipped,\n"
    "          cachesLoaded, droppedByLimit, overLimit, imageSize, receiver, result,\n"
    "          resultText, portTrouble, afterLoad, retries, database, failure, detail,\n"
    "          chipPrograms\n"
    "\nJSON fields:\n"
    "  skipped         caches left out by --skip-unavailable\n"
    "  problem         why a Pocket Query was refused: \"cannot-read\", \"parse-error\",\n"
    "                  \"not-pocket-query\", \"not-gpx-1.0\", \"image-failed\"; message is its "
    "text\n"
    "  failedFile      the Pocket Query that was refused\n"
    "  detection       what the search found: \"detected\", \"update-kit-detected\" (a port, but\n"
    "                  no answer) or \"detection-failed\" (no port); status is its text\n"
    "  receiver        what the search before the load found (status, detection, firmware,\n"
    "                  database, versionsKnown, portFound, port); afterLoad the same, read again\n"
    "                  after a load\n"
    "  result          how programming ended: \"ok\", \"cannot-open-port\", "
    "\"flash-open-failed\",\n"
    "                  \"flash-erase-failed\", \"flash-write-failed\", \"flash-checksum-failed\",\n"
    "                  \"cancelled\", \"session-already-open\", \"loader-error\", \"com-error\",\n"
    "                  \"session-open-failed\", \"burner-error\", \"invalid-image-type\",\n"
    "                  \"invalid-image-size\", \"database-too-large\",\n"
    "                  \"flash-description-too-long\", \"no-session\"; resultText is its text\n"
    "  portTrouble     \"in-use\" (another program held the port), \"disconnected\" (the port\n"
    "                  went away during the run) or null\n"
    "  retries         exchanges sent again after line errors\n"
    "  database        (load) what became of the receiver's database: \"untouched\" (the old\n"
    "                  one is still there), \"incomplete\" (load again) or \"complete\"\n"
    "  namedBy         \"--port\" or \"TREKORA_PORT\" when the receiver's port was named;\n"
    "                  portNote says why a named port was refused\n";

// Finds a row by its exact name, case included, so "Load" is not "load". The pointer leads into
// the static table, so nobody has to free it and it stays valid; it is null for an unknown name,
// which both callers turn into a refusal.
const CliCommand *commandNamed(const QString &name)
{
    const auto found = std::find_if(
        std::cbegin(kCommands), std::cend(kCommands),
        [&name](const CliCommand &command) { return name == QLatin1String(command.name); });
    return found == std::cend(kCommands) ? nullptr : found;
}

// The caller picks the stream: out when the text was asked for, err when it follows a refusal. The
// text is the same in both cases.
void printUsage(FILE *stream)
{
    std::fputs(
        "Usage: trekora-cli [--port NAME] [--chip-programs DIR] COMMAND [ARGUMENTS...]\n"
        "       trekora-cli image IN.gpx|IN.zip... -o OUT.bin [--fifo] [--near LAT,LON]\n"
        "                [--skip-unavailable] [--json]\n"
        "       trekora-cli [--port NAME] info [--json] [--record FILE]\n"
        "       trekora-cli [--port NAME] ports [--json]\n"
        "       trekora-cli [--port NAME] load IN.gpx|IN.zip... [--fifo] [--near LAT,LON]\n"
        "                [--skip-unavailable] [--json] [--record FILE]\n"
        "       trekora-cli list IN.gpx|IN.zip... [--fifo] [--near LAT,LON] [--skip-unavailable]\n"
        "                [--json]\n"
        "       trekora-cli sheet IN.gpx|IN.zip... -o OUT.pdf [--fifo] [--near LAT,LON]\n"
        "                [--skip-unavailable] [--json]\n"
        "       trekora-cli COMMAND --help\n"
        "       trekora-cli help [COMMAND]\n"
        "       trekora-cli --version\n"
        "Loads Pocket Queries into a Trekora receiver and reads its versions, as the Trekora\n"
        "Utility's window does. Results go to the output; messages and the progress go to the\n"
        "error stream, each message on one line that starts with \"trekora-cli:\".\n"
        "\nCommands:\n",
        stream);
    // The name is padded to eight columns so that the help texts line up: "load" gets four spaces
    // of padding and then the separating one. A name longer than eight characters would push its
    // text to the right.
    for (const CliCommand &command : kCommands)
        std::fprintf(stream, "  %-8s %s\n", command.name, command.help);
    std::fprintf(stream, "  %-8s %s\n", kHelpCommand,
                 "this text, or with a command's name that command's usage");
    std::fputs(kGeneralHelp, stream);
}

// Where each of the chip maker's programs comes from: a build with stand-ins only, and no
// files given, can program only the virtual receiver.
QString imageOrigin(const ChipProgramFile &image)
{
    switch (image.source) {
    // Both folder sources are files on disk, so the text includes the path and shows which copy is
    // in use.
    case ChipProgramSource::ChosenFolder:
    case ChipProgramSource::DataFolder:
        return chipProgramSourceAndPath(image);
    case ChipProgramSource::Embedded:
        return QStringLiteral("embedded chip maker's image");
    case ChipProgramSource::StandIn:
        break;
    }
    return QStringLiteral("stand-in image, programs only the virtual receiver");
}

int printVersion(const CliContext &context)
{
    // Printed before the lookup, so the version appears even when the chip programs turn out to be
    // unusable and the exit status is a failure.
    std::fprintf(context.out, "trekora-cli %s\n", TREKORA_VERSION);
    // Uses the folder from --chip-programs if there was one, which is why runTrekoraCli stores it
    // in the context before it handles --version.
    const ChipProgramChoice lookup = lookUpChipPrograms(context);
    // Has to be tested before bootStub and burner are described; on failure the lookup's problem
    // text takes the place of both lines.
    if (!lookup.ok()) {
        printMessage(context.err, lookup.problem);
        return kExitUsage;
    }
    printTextLine(context.out, QStringLiteral("boot stub: %1 (%2 bytes)")
                                   .arg(imageOrigin(lookup.bootStub))
                                   .arg(lookup.bootStub.length));
    printTextLine(context.out, QStringLiteral("burner: %1 (%2 bytes)")
                                   .arg(imageOrigin(lookup.burner))
                                   .arg(lookup.burner.length));
    return 0;
}

// Shared by the direct call and by help: "trekora-cli foo" and "trekora-cli help foo" end with the
// same message, usage text and status.
int refuseCommand(const QString &name, const CliContext &context)
{
    printArgumentProblem(QStringLiteral("unknown command '%1'").arg(name), context);
    printUsage(context.err);
    return kExitUsage;
}

// help, or help COMMAND: that command's own usage.
int runHelp(const QStringList &arguments, const CliContext &context)
{
    // Plain help does the same as --help: the usage on the output and status 0.
    if (arguments.isEmpty()) {
        printUsage(context.out);
        return 0;
    }
    // Two or more names are refused with the usage text alone, without a message of their own.
    if (arguments.size() > 1) {
        printUsage(context.err);
        return kExitUsage;
    }
    const CliCommand *command = commandNamed(arguments.first());
    // Calling the command with --help leaves its usage text to the command, so no second copy is
    // needed here: "help sheet" runs the same function as "sheet --help".
    return command ? command->run({QStringLiteral("--help")}, context)
                   : refuseCommand(arguments.first(), context);
}

}   // namespace

int runTrekoraCli(const QStringList &arguments, const CliContext &givenContext)
{
    QCommandLineParser parser;
    // What follows the command's name is the command's to parse.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    // These options are recognised only before the command's name. In "--port ttyUSB1 load a.gpx
    // --fifo" the parser takes --port with its value, and "load", "a.gpx" and "--fifo" all come
    // out as positional arguments. For the same reason "load --help" reaches the command and not
    // the help option here.
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    const QCommandLineOption port(QStringLiteral("port"), QString(), QStringLiteral("NAME"));
    const QCommandLineOption chipPrograms(QStringLiteral("chip-programs"), QString(),
                                          QStringLiteral("DIR"));
    parser.addOptions({help, version, port, chipPrograms});
    // parse() skips the first entry as the program's name, so one is put in front; without it the
    // first real argument would be lost. Unlike process(), it returns on an error instead of
    // ending the program, which leaves the message, the stream and the status to this function.
    if (!parser.parse(QStringList(QStringLiteral("trekora-cli")) + arguments)) {
        printArgumentProblem(parser.errorText(), givenContext);
        printUsage(givenContext.err);
        return kExitUsage;
    }
    // The caller's context is const; the options are written into a copy.
    CliContext context = givenContext;
    if (parser.isSet(chipPrograms)) {
        // If the option is repeated, value() gives the last one.
        context.chipProgramFolder = parser.value(chipPrograms);
        // Tested ahead of --version and --help, so a wrong folder is refused even together with
        // them. An empty name is no folder either and ends here too.
        if (!QFileInfo(context.chipProgramFolder).isDir()) {
            printArgumentProblem(QStringLiteral("--chip-programs: '%1' is not a folder")
                                     .arg(context.chipProgramFolder),
                                 context);
            printUsage(context.err);
            return kExitUsage;
        }
    }
    // Version comes before help, so "-v -h" prints the version. Both come before the check of
    // --port, so a wrong port name does not keep either from being printed.
    if (parser.isSet(version))
        return printVersion(context);
    if (parser.isSet(help)) {
        printUsage(context.out);
        return 0;
    }

    // A second copy, which already holds the chip program folder and takes the port in addition.
    // It is the one that the commands and help receive.
    CliContext commandContext = context;
    if (parser.isSet(port)) {
        // values() keeps every occurrence, where value() would silently take the last: "--port
        // ttyUSB0 --port ttyUSB1" gives two names and "Give one port, not 2." Since the option is
        // set, the list is not empty and first() can be used.
        const QStringList names = parser.values(port);
        if (names.size() != 1 || names.first().isEmpty()) {
            printArgumentProblem(names.size() > 1
                                     ? QStringLiteral("Give one port, not %1.").arg(names.size())
                                     : QStringLiteral("Give the port's name with --port NAME."),
                                 context);
            printUsage(context.err);
            return kExitUsage;
        }
        commandContext.namedPort.name = names.first();
        // Stored with the name so that a command can tell where the name came from; the help text
        // lists the same string as a value of namedBy.
        commandContext.namedPort.origin = QStringLiteral("--port");
    }

    QStringList commandArguments = parser.positionalArguments();
    // A missing command is an error, unlike help: the same text goes to the error stream and the
    // status is kExitUsage.
    if (commandArguments.isEmpty()) {
        printUsage(context.err);
        return kExitUsage;
    }
    // Takes the name out of the list, so that what remains is exactly what the command has to
    // parse.
    const QString name = commandArguments.takeFirst();
    // Must come before the table lookup, which has no such row and would refuse the name as
    // unknown.
    if (name == QLatin1String(kHelpCommand))
        return runHelp(commandArguments, commandContext);
    const CliCommand *command = commandNamed(name);
    // The command's status becomes the program's. The context is passed along even for an unknown
    // name, because refuseCommand needs its error stream.
    return command ? command->run(commandArguments, commandContext)
                   : refuseCommand(name, commandContext);
}
