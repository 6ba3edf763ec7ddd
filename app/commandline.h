#pragma once

#include <QStringList>

class QCommandLineParser;

// trekora-utility [FILE...]: the Pocket Queries to choose at start ("Open With" and the desktop
// entry's %F), --help and --version.

// Names the program, its version and its arguments for the parser.
void describeCommandLine(QCommandLineParser &parser);

// True when the arguments ask only for a text (--help, --version), which needs no display.
bool asksForText(int argc, const char *const argv[]);

// The files named on the command line, absolute and with "/" separators, in their order.
QStringList chosenFilesFrom(const QStringList &positionalArguments);
