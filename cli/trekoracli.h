#pragma once

#include <QStringList>

struct CliContext;

// trekora-cli with the arguments after the program's name: the general options (-h, --help,
// -v, --version), help [COMMAND], or a command with its own arguments. Returns the exit status.
int runTrekoraCli(const QStringList &arguments, const CliContext &context);
