#include "cli/trekoracli.h"

#include "cli/chipprogramoption.h"
#include "cli/clicommands.h"
#include "cli/clicontext.h"
#include "cli/commandarguments.h"
#include "cli/clioutput.h"
#include "flashengine/chipprogramsearch.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

struct CliCommand
{
    const char *name;
    CliCommandFunction run;
    const char *help;   // one line for the command list
};

const CliCommand kCommands[] = {
    {"image", runImageCommand, "build the receiver's cache database image of a Pocket Query into a file"},
    {"info", runInfoCommand, "find the receiver and print its firmware and database versions"},
    {"ports", runPortsCommand, "list the serial ports and which one is the receiver's"},
    {"load", runLoadCommand, "load a Pocket Query into the receiver, as Download does"},
};

const char kHelpCommand[] = "help";

const CliCommand *commandNamed(const QString &name)
{
    const auto found = std::find_if(std::cbegin(kCommands), std::cend(kCommands),
                                    [&name](const CliCommand &command) { return name == QLatin1String(command.name); });
    return found == std::cend(kCommands) ? nullptr : found;
}

void printUsage(FILE *stream)
{
    std::fputs("Usage: trekora-cli COMMAND [ARGUMENTS...]\n"
               "       trekora-cli --chip-programs DIR COMMAND [ARGUMENTS...]\n"
               "       trekora-cli COMMAND --help\n"
               "       trekora-cli help [COMMAND]\n"
               "       trekora-cli --version\n"
               "\nCommands:\n",
               stream);
    for (const CliCommand &command : kCommands)
        std::fprintf(stream, "  %-8s %s\n", command.name, command.help);
    std::fprintf(stream, "  %-8s %s\n", kHelpCommand, "this text, or with a command's name that command's usage");
    std::fputs("\nOptions:\n"
               "  -h, --help      this text\n"
               "  -v, --version   the version, and where each chip program comes from\n"
               "  --chip-programs DIR\n"
               "                  take bootstub.bin and burner.bin from DIR; without it they are looked\n"
               "                  for in trekora-utility/chip-programs under the data folders\n"
               "                  (~/.local/share first), then in what the build embedded\n",
               stream);
}

// Where each of the chip maker's programs comes from: a build with stand-ins only, and no
// files given, can program only the virtual receiver.
QString imageOrigin(const ProgramImage &image)
{
    switch (image.source) {
    case ProgramSource::ChosenFolder:
    case ProgramSource::DataFolder:
        return programOriginText(image);
    case ProgramSource::Embedded:
        return QStringLiteral("embedded chip maker's image");
    case ProgramSource::StandIn:
        break;
    }
    return QStringLiteral("stand-in image, programs only the virtual receiver");
}

int printVersion(const CliContext &context)
{
    std::fprintf(context.out, "trekora-cli %s\n", TREKORA_VERSION);
    const ChipProgramLookup lookup = findChipPrograms(chipProgramSearchFor(context));
    if (!lookup.ok()) {
        printTextLine(context.err, lookup.problem);
        return kExitUsage;
    }
    printTextLine(context.out, QStringLiteral("boot stub: %1 (%2 bytes)")
                                   .arg(imageOrigin(lookup.programs.bootStub))
                                   .arg(lookup.programs.bootStub.length));
    printTextLine(context.out, QStringLiteral("burner: %1 (%2 bytes)")
                                   .arg(imageOrigin(lookup.programs.burner))
                                   .arg(lookup.programs.burner.length));
    return 0;
}

int refuseCommand(const QString &name, const CliContext &context)
{
    printArgumentProblem(QStringLiteral("unknown command '%1'").arg(name), context);
    printUsage(context.err);
    return kExitUsage;
}

// help, or help COMMAND: that command's own usage.
int runHelp(const QStringList &arguments, const CliContext &context)
{
    if (arguments.isEmpty()) {
        printUsage(context.out);
        return 0;
    }
    if (arguments.size() > 1) {
        printUsage(context.err);
        return kExitUsage;
    }
    const CliCommand *command = commandNamed(arguments.first());
    return command ? command->run({QStringLiteral("--help")}, context) : refuseCommand(arguments.first(), context);
}

} // namespace

int runTrekoraCli(const QStringList &arguments, const CliContext &givenContext)
{
    QCommandLineParser parser;
    // What follows the command's name is the command's to parse.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    const QCommandLineOption chipPrograms(QStringLiteral("chip-programs"), QString(), QStringLiteral("DIR"));
    parser.addOptions({help, version, chipPrograms});
    if (!parser.parse(QStringList(QStringLiteral("trekora-cli")) + arguments)) {
        printArgumentProblem(parser.errorText(), givenContext);
        printUsage(givenContext.err);
        return kExitUsage;
    }
    CliContext context = givenContext;
    if (parser.isSet(chipPrograms)) {
        context.chipProgramFolder = parser.value(chipPrograms);
        if (!QFileInfo(context.chipProgramFolder).isDir()) {
            printArgumentProblem(QStringLiteral("--chip-programs: '%1' is not a folder").arg(context.chipProgramFolder),
                                 context);
            printUsage(context.err);
            return kExitUsage;
        }
    }
    if (parser.isSet(version))
        return printVersion(context);
    if (parser.isSet(help)) {
        printUsage(context.out);
        return 0;
    }

    QStringList commandArguments = parser.positionalArguments();
    if (commandArguments.isEmpty()) {
        printUsage(context.err);
        return kExitUsage;
    }
    const QString name = commandArguments.takeFirst();
    if (name == QLatin1String(kHelpCommand))
        return runHelp(commandArguments, context);
    const CliCommand *command = commandNamed(name);
    return command ? command->run(commandArguments, context) : refuseCommand(name, context);
}
