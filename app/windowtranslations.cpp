#include "app/windowtranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

WindowTranslations::WindowTranslations(const QLocale &locale)
{
    // Built into the program by the build, from translations/.
    // Any other language, and a locale that names none (C, POSIX), reads the English texts,
    // whose file holds their plural forms.
    const auto loadWindow = [this](const QLocale &language) {
        return window.load(language, QStringLiteral("trekora-utility"), QStringLiteral("_"),
                           QStringLiteral(":/i18n"));
    };
    windowInstalled = (loadWindow(locale) || loadWindow(QLocale(QLocale::English)))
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
