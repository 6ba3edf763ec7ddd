#include "cli/commandarguments.h"

#include "cli/clicontext.h"

#include <QCommandLineParser>

#include <cstdio>

std::optional<int> parseCommandArguments(QCommandLineParser &parser, const QStringList &arguments,
                                         const char *usage, const CliContext &context)
{
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    parser.addOption(help);
    // The parser takes the first argument for the program's name.
    if (!parser.parse(QStringList(QStringLiteral("trekora-cli")) + arguments)) {
        std::fputs(usage, context.err);
        return kExitUsage;
    }
    if (parser.isSet(help)) {
        std::fputs(usage, context.out);
        return 0;
    }
    return std::nullopt;
}
