#include "app/displaycheck.h"
#include "app/trekoragui.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    const QString noDisplay = missingDisplayMessage();
    if (!noDisplay.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(noDisplay));
        return 1;
    }

    QApplication application(argc, argv);
    trekoraGui window;
    window.show();
    return application.exec();
}
