#include "app/commandline.h"
#include "app/displaycheck.h"
#include "app/mainwindow.h"
#include "app/windowtranslations.h"
#include "loader/receiverport.h"
#include "loader/receiverworker.h"
#include "trekora/version.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QLocale>
#include <cstdio>

int main(int argc, char *argv[])
{
    // The window's remembered folder and geometry are kept under these names.
    QCoreApplication::setOrganizationName(QStringLiteral("Trekora"));
    QCoreApplication::setApplicationName(
        QStringLiteral("Trekora Utility"));   // not translated: the product's name
    QCoreApplication::setApplicationVersion(QStringLiteral(TREKORA_VERSION));

    // --help and --version print and exit before anything needs a display.
    if (asksForText(argc, argv)) {
        QCoreApplication textOnly(argc, argv);
        const WindowTranslations translations(QLocale::system());
        QCommandLineParser parser;
        describeCommandLine(parser);
        parser.process(textOnly);
        return 0;
    }

    const QString noDisplay = missingDisplayMessage();
    if (!noDisplay.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(noDisplay));
        return 1;
    }

    QApplication application(argc, argv);
    const WindowTranslations translations(QLocale::system());
    QCommandLineParser parser;
    describeCommandLine(parser);
    parser.process(application);
    // Docks and task bars match the window with its desktop entry by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.trekora.Utility"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/org.trekora.Utility.png")));
    // TREKORA_PORT is read here only: the worker is given the port it names.
    MainWindow window(std::make_unique<ReceiverWorker>(portNamedByEnvironment()));
    window.chooseFiles(chosenFilesFrom(parser.positionalArguments()));
    window.show();
    return application.exec();
}
