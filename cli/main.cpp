// trekora-cli: the Trekora Utility's work without the window, one command per run.

#include "cli/clicommands.h"
#include "flashengine/programimages.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

constexpr int kExitUsage = 2;

// Which of the chip maker's programs this build carries: a build with stand-ins can only
// program the virtual receiver.
void printImageLine(const char *what, const ProgramImage &image)
{
    std::printf("%s: %s (%u bytes)\n", what,
                image.standIn ? "stand-in image, programs only the virtual receiver" : "chip maker's image",
                static_cast<unsigned>(image.length));
}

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

void printUsage(FILE *stream)
{
    std::fputs("Usage: trekora-cli COMMAND [ARGUMENTS...]\n"
               "       trekora-cli COMMAND --help\n"
               "       trekora-cli --version\n"
               "\nCommands:\n",
               stream);
    for (const CliCommand &command : kCommands)
        std::fprintf(stream, "  %-8s %s\n", command.name, command.help);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("trekora-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TREKORA_VERSION));

    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty()) {
        printUsage(stderr);
        return kExitUsage;
    }
    const QString name = arguments.takeFirst();
    if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
        printUsage(stdout);
        return 0;
    }
    if (name == QLatin1String("--version")) {
        std::printf("trekora-cli %s\n", TREKORA_VERSION);
        printImageLine("boot stub", bootStubImage());
        printImageLine("burner", burnerImage());
        return 0;
    }
    for (const CliCommand &command : kCommands) {
        if (name == QLatin1String(command.name))
            return command.run(arguments);
    }
    std::fprintf(stderr, "trekora-cli: unknown command '%s'\n\n", qPrintable(name));
    printUsage(stderr);
    return kExitUsage;
}
