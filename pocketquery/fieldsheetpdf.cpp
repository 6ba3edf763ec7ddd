#include "pocketquery/fieldsheetpdf.h"

#include <QFont>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>

namespace {

// QTextDocument::print() keeps 2 cm on every side of what the page gives it: that is margin
// enough, also for printers that cannot print near the edge.
constexpr qreal kPageMarginMillimetres = 0.0;
constexpr int kFontPoints = 8;

}   // namespace

bool writeFieldSheetPdf(const QString &path, const QString &html, const QString &title,
                        SheetPaper paper, QString *error)
{
    // Replaced only by a whole sheet.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    QPdfWriter writer(&file);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Trekora Utility"));
    writer.setPageLayout(
        QPageLayout(QPageSize(paper == SheetPaper::Letter ? QPageSize::Letter : QPageSize::A4),
                    QPageLayout::Portrait,
                    QMarginsF(kPageMarginMillimetres, kPageMarginMillimetres,
                              kPageMarginMillimetres, kPageMarginMillimetres),
                    QPageLayout::Millimeter));
    QTextDocument document;
    QFont font = document.defaultFont();
    font.setPointSize(kFontPoints);
    document.setDefaultFont(font);
    document.setHtml(html);
    document.print(&writer);
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}
