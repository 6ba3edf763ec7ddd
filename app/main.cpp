#include "app/displaycheck.h"
#include "app/mainwindow.h"

#include <QApplication>
#include <QIcon>
#include <cstdio>

int main(int argc, char *argv[])
{
    const QString noDisplay = missingDisplayMessage();
    if (!noDisplay.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(noDisplay));
        return 1;
    }

    QApplication application(argc, argv);
    // The window's remembered folder and geometry are kept under these names.
    QCoreApplication::setOrganizationName(QStringLiteral("Trekora"));
    QCoreApplication::setApplicationName(QStringLiteral("Trekora Utility"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TREKORA_VERSION));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/org.trekora.Utility.png")));
    MainWindow window;
    window.show();
    return application.exec();
}
