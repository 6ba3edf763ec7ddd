/*
 * Describes the program's arguments to Qt's parser, spots a call for help or version from the raw
 * arguments alone, without parser or application object, and makes the named files' paths
 * absolute.
 */
#include "app/commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstring>

void describeCommandLine(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
        QCoreApplication::translate("MainWindow", "Loads a Pocket Query into a Trekora receiver."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("files"),
        QCoreApplication::translate("MainWindow", "Pocket Queries to select (.gpx or .zip)."),
        QStringLiteral("[FILE...]"));
}

bool asksForText(int argc, const char *const argv[])
{
    // The names that addHelpOption and addVersionOption register, "-?" being one on Windows only;
    // the two places must agree.
    const char *const textOptions[] = {"-h", "--help", "--help-all", "-?", "-v", "--version"};
    for (int i = 1; i < argc; ++i) {
        // Past "--" only file names follow.
        if (std::strcmp(argv[i], "--") == 0)
            return false;
        for (const char *option : textOptions) {
            if (std::strcmp(argv[i], option) == 0)
                return true;
        }
    }
    return false;
}

QStringList chosenFilesFrom(const QStringList &positionalArguments)
{
    QStringList files;
    // Relative names are resolved against the current directory, so this must run before that
    // changes.
    for (const QString &argument : positionalArguments)
        files.append(QDir::fromNativeSeparators(QFileInfo(argument).absoluteFilePath()));
    return files;
}
