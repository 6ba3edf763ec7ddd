/*
 * Handles what commands share in reading arguments: parsing, help, and refusals that print the
 * reason and then the usage. An empty result from parseCommandArguments lets the command go on;
 * otherwise the caller returns the status it holds.
 */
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
    if (!parser.parse(QStringList(QStringLiteral("trekora-cli")) + arguments))
        return refuseArguments(parser.errorText(), usage, context);
    // Help is looked at only after a successful parse, so --help beside an unknown option is
    // refused with kExitUsage.
    if (parser.isSet(help)) {
        std::fputs(usage, context.out);
        return 0;
    }
    return std::nullopt;
}

void printArgumentProblem(const QString &reason, const CliContext &context)
{
    std::fprintf(context.err, "trekora-cli: %s\n\n", qPrintable(reason));
}

int refuseArguments(const QString &reason, const char *usage, const CliContext &context)
{
    printArgumentProblem(reason, context);
    std::fputs(usage, context.err);
    return kExitUsage;
}

QString unexpectedArgumentReason(const QStringList &extra)
{
    return QStringLiteral("Unexpected argument '%1'.").arg(extra.value(0));
}

QString missingInputReason(const QStringList &inputs)
{
    if (inputs.isEmpty())
        return QStringLiteral("Give the Pocket Query to read.");
    // A null QString equals an empty one, so an argument given as "" is caught here.
    if (inputs.contains(QString()))
        return QStringLiteral("A Pocket Query's name is empty.");
    return QString();
}
