#include "cli/trekoracli.h"

#include "cli/clicommands.h"
#include "cli/clicontext.h"
#include "cli/commandarguments.h"
#include "flashengine/programimages.h"

#include <QCommandLineParser>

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
               "  -v, --version   the version, and which chip programs are embedded\n",
               stream);
}

// Which of the chip maker's programs this build carries: a build with stand-ins can only
// program the virtual receiver.
void printImageLine(FILE *stream, const char *what, const ProgramImage &image)
{
    std::fprintf(stream, "%s: %s (%u bytes)\n", what,
                 image.standIn ? "stand-in image, programs only the virtual receiver" : "chip maker's image",
                 static_cast<unsigned>(image.length));
}

void printVersion(FILE *stream)
{
    std::fprintf(stream, "trekora-cli %s\n", TREKORA_VERSION);
    printImageLine(stream, "boot stub", bootStubImage());
    printImageLine(stream, "burner", burnerImage());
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

int runTrekoraCli(const QStringList &arguments, const CliContext &context)
{
    QCommandLineParser parser;
    // What follows the command's name is the command's to parse.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOptions({help, version});
    if (!parser.parse(QStringList(QStringLiteral("trekora-cli")) + arguments)) {
        printArgumentProblem(parser.errorText(), context);
        printUsage(context.err);
        return kExitUsage;
    }
    if (parser.isSet(version)) {
        printVersion(context.out);
        return 0;
    }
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
