// trekora-sheet-writer: prints a field sheet's HTML, read from the standard input, into a PDF.
// trekora-cli sheet runs it, so that trekora-cli itself starts without Qt's painting and fonts.

#include "pocketquery/fieldsheetpdf.h"

#include <QFile>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Fonts need a GUI application; it never shows a window, so it needs no display either.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() != 4
        || (arguments[2] != QLatin1String("A4") && arguments[2] != QLatin1String("Letter"))) {
        std::fputs("Usage: trekora-sheet-writer OUT.pdf A4|Letter TITLE < SHEET.html\n", stderr);
        return 2;
    }
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly)) {
        std::fputs("cannot read the sheet from the standard input\n", stderr);
        return 1;
    }
    const QString html = QString::fromUtf8(input.readAll());
    const SheetPaper paper =
        arguments[2] == QLatin1String("Letter") ? SheetPaper::Letter : SheetPaper::A4;
    QString error;
    if (!writeFieldSheetPdf(arguments[1], html, arguments[3], paper, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
