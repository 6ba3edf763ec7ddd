#pragma once

#include <QStringList>

#include <optional>

class QCommandLineParser;
struct CliContext;

// Exit status of a command given arguments it does not take, the same for every command.
constexpr int kExitUsage = 2;

// Parses the arguments after a command's name with parser, which holds the command's own
// options; -h and --help are added here. Gives the exit status when the command ends here:
// 0 after its usage on the output for -h or --help, kExitUsage after its usage on the error
// stream for what it does not take. Nothing when the command may run.
std::optional<int> parseCommandArguments(QCommandLineParser &parser, const QStringList &arguments,
                                         const char *usage, const CliContext &context);
