#pragma once

#include "pocketquery/cachelist.h"
#include "pocketquery/coordinates.h"

#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

enum class SheetPaper { A4, Letter };

// What heads the sheet and what it measures from.
struct FieldSheetHeading
{
    QString title;                  // the query's name, as in the image
    std::optional<GeoPoint> home;   // distance and bearing are printed only with one
    SheetPaper paper = SheetPaper::A4;
};

// Letter where the locale's territory prints on it (the Americas' Letter countries), else A4.
SheetPaper sheetPaperFor(const QLocale &locale);

// The field sheet of the chosen caches, in the order given, as HTML for a QTextDocument: code,
// name, type, container, difficulty and terrain, the position as the receiver shows it, distance
// and bearing from home, and the hint as the file gives it. Black on white, so that it prints on
// any printer. fieldsheetpdf.h prints it.
QString fieldSheetHtml(const CacheList &caches, const QList<qsizetype> &chosen,
                       const FieldSheetHeading &heading);
