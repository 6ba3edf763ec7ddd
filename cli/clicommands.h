#pragma once

#include <QStringList>

// Each command of trekora-cli takes the arguments after its name and returns the exit status.
using CliCommandFunction = int (*)(const QStringList &arguments);

int runImageCommand(const QStringList &arguments);
int runInfoCommand(const QStringList &arguments);
int runPortsCommand(const QStringList &arguments);
int runLoadCommand(const QStringList &arguments);
