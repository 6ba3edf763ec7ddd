#pragma once

#include "pocketquery/fieldsheet.h"

#include <QString>

// Prints a field sheet's HTML (fieldSheetHtml) into a PDF with Qt's PDF writer: the paper given,
// page numbers at the foot. Needs a QGuiApplication (fonts). False, with the reason in error,
// when the file cannot be written; the file is replaced only by a whole sheet.
bool writeFieldSheetPdf(const QString &path, const QString &html, const QString &title,
                        SheetPaper paper, QString *error);
