#include "app/windowtranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

WindowTranslations::WindowTranslations(const QLocale &locale)
{
    // Built into the program by the build, from translations/.
    windowInstalled = window.load(locale, QStringLiteral("trekora-utility"), QStringLiteral("_"),
                                  QStringLiteral(":/i18n"))
                      && QCoreApplication::installTranslator(&window);
    qtBaseInstalled = qtBase.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))
                      && QCoreApplication::installTranslator(&qtBase);
}

WindowTranslations::~WindowTranslations()
{
    if (qtBaseInstalled)
        QCoreApplication::removeTranslator(&qtBase);
    if (windowInstalled)
        QCoreApplication::removeTranslator(&window);
}
