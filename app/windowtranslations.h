#pragma once

#include <QTranslator>

class QLocale;

// The window's texts and Qt's own (standard buttons, file dialog) in the user's language, for
// as long as this object lives. The command line installs none and stays English.
class WindowTranslations
{
public:
    // Installs what exists for the locale's languages; English, an unknown language or none
    // keeps the source texts with their English plural forms.
    explicit WindowTranslations(const QLocale &locale);
    ~WindowTranslations();
    WindowTranslations(const WindowTranslations &) = delete;
    WindowTranslations &operator=(const WindowTranslations &) = delete;

    bool windowTranslated() const { return windowInstalled; }
    bool qtTranslated() const { return qtBaseInstalled; }

private:
    QTranslator window;
    QTranslator qtBase;
    bool windowInstalled = false;
    bool qtBaseInstalled = false;
};
