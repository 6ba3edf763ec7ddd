#pragma once

#include <QStringList>

struct CliContext;

// Each command of trekora-cli takes the arguments after its name and returns the exit status.
using CliCommandFunction = int (*)(const QStringList &arguments, const CliContext &context);

int runImageCommand(const QStringList &arguments, const CliContext &context);
int runInfoCommand(const QStringList &arguments, const CliContext &context);
int runPortsCommand(const QStringList &arguments, const CliContext &context);
int runLoadCommand(const QStringList &arguments, const CliContext &context);
int runListCommand(const QStringList &arguments, const CliContext &context);
int runSheetCommand(const QStringList &arguments, const CliContext &context);
