#pragma once

#include "cli/exitstatus.h"

#include <QStringList>

#include <optional>

class QCommandLineParser;
struct CliContext;

// Exit status of a command given arguments it does not take, the same for every command.
constexpr int kExitUsage = exitCode(ExitStatus::BadInput);

// Parses the arguments after a command's name with parser, which holds the command's own
// options; -h and --help are added here. Gives the exit status when the command ends here:
// 0 after its usage on the output for -h or --help, kExitUsage after its usage on the error
// stream for what it does not take. Nothing when the command may run.
std::optional<int> parseCommandArguments(QCommandLineParser &parser, const QStringList &arguments,
                                         const char *usage, const CliContext &context);

// "trekora-cli: REASON" and a blank line on the error stream, ahead of a usage text.
void printArgumentProblem(const QString &reason, const CliContext &context);
// Tells on the error stream what was wrong with the arguments, then the command's usage;
// gives kExitUsage.
int refuseArguments(const QString &reason, const char *usage, const CliContext &context);
// What is wrong with a command's list of Pocket Queries: none, or an empty name; empty when
// nothing is.
QString missingInputReason(const QStringList &inputs);
// The reason for arguments a command does not take at all: the first of them.
QString unexpectedArgumentReason(const QStringList &extra);
