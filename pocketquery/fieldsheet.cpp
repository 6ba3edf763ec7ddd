/*
 * Builds a printable table as one HTML string: a heading, a header row, then a row for each chosen
 * cache and a second one beneath it when the cache has a hint. headerRow() and cacheRow() lay out
 * the same eight columns in the same order, so a column is added or moved in both. sheetPaperFor()
 * stands apart and picks a paper size from a locale.
 */
#include "pocketquery/fieldsheet.h"

#include <QCoreApplication>

#include <utility>

namespace {

constexpr int kColumns = 8;

// These functions belong to no QObject, so the translation context is named here;
// QT_TRANSLATE_NOOP in headerRow() must name the same one, or its texts are not found.
QString tr(const char *text)
{
    return QCoreApplication::translate("FieldSheet", text);
}

// Escaping comes first; in the other order the inserted line breaks would be escaped too and print
// as text.
QString escaped(QStringView text)
{
    return text.toString().toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"));
}

// Ratings count half stars: 3 gives "1.5" and 4 gives "2", as the 'g' format drops trailing zeros.
QString stars(int halfStars)
{
    return QString::number(halfStars / 2.0, 'g', 2);
}

QString headerRow()
{
    // Percentages of the width, the name's column the widest.
    static const std::pair<const char *, int> kHeaders[kColumns] = {
        {QT_TRANSLATE_NOOP("FieldSheet", "#"), 3},
        {QT_TRANSLATE_NOOP("FieldSheet", "Code"), 11},
        {QT_TRANSLATE_NOOP("FieldSheet", "Name"), 28},
        {QT_TRANSLATE_NOOP("FieldSheet", "Type"), 13},
        {QT_TRANSLATE_NOOP("FieldSheet", "Size"), 9},
        {QT_TRANSLATE_NOOP("FieldSheet", "D/T"), 6},
        {QT_TRANSLATE_NOOP("FieldSheet", "Position"), 17},
        {QT_TRANSLATE_NOOP("FieldSheet", "From home"), 13},
    };
    QString row = QStringLiteral("<thead><tr>");
    // The table is filled only once and keeps the untranslated texts; translating here follows a
    // change of language. The widths add up to 100.
    for (const auto &[header, width] : kHeaders) {
        row += QStringLiteral("<th align=\"left\" width=\"%1%\">%2</th>")
                   .arg(width)
                   .arg(tr(header).toHtmlEscaped());
    }
    return row + QStringLiteral("</tr></thead>");
}

QString cacheRow(const CacheList &caches, qsizetype i, int number,
                 const std::optional<GeoPoint> &home)
{
    const CacheRecord &record = caches.record(i);
    // The latitude above the longitude: each half stays whole.
    const QString position = receiverPositionText(record).toHtmlEscaped();
    // The first blank after the first decimal point ends the latitude. In "N 47° 30.123 E 008°
    // 15.456" the cut falls before the "E".
    const qsizetype split = position.indexOf(QLatin1Char(' '), position.indexOf(QLatin1Char('.')));
    QString fromHome;
    if (home) {
        const GeoPoint point = recordPosition(record);
        const double metres = distanceMetres(*home, point);
        const double bearing = bearingDegrees(*home, point);
        fromHome = distanceText(metres);
        // Closer than this the row shows the distance alone. The remainder turns a bearing of
        // 359.7, which rounds to 360, into 0.
        if (metres >= kNoBearingMetres)
            fromHome +=
                QStringLiteral("<br>%1 %2°").arg(compassPoint(bearing)).arg(qRound(bearing) % 360);
    }
    // Codes, ratings and positions are never broken inside.
    QString rows =
        QStringLiteral("<tr><td>%1</td><td style=\"white-space: nowrap\"><b>%2</b></td>"
                       "<td><b>%3</b></td><td>%4</td><td>%5</td>"
                       "<td style=\"white-space: nowrap\">%6/%7</td>"
                       "<td style=\"white-space: nowrap\">%8<br>%9</td>"
                       "<td style=\"white-space: nowrap\">%10</td></tr>")
            .arg(QString::number(number), escaped(caches.code(i)), escaped(caches.name(i)),
                 escaped(caches.type(i)), escaped(caches.container(i)), stars(record.difficulty),
                 stars(record.terrain), position.left(split), position.mid(split + 1))
            .arg(fromHome);
    if (!caches.hint(i).isEmpty()) {
        // The number goes in first and the texts together in one call, so a "%3" within a hint
        // stays as it is.
        rows += QStringLiteral("<tr><td></td><td colspan=\"%1\">%2 %3%4</td></tr>")
                    .arg(kColumns - 1)
                    .arg(tr("Hint:").toHtmlEscaped(), escaped(caches.hint(i)),
                         caches.hintCut(i) ? QStringLiteral("…") : QString());
    }
    return rows;
}

}   // namespace

// The values in chosen must be valid indexes into caches. With nothing chosen, the table has only
// its header row.
QString fieldSheetHtml(const CacheList &caches, const QList<qsizetype> &chosen,
                       const FieldSheetHeading &heading)
{
    QString html = QStringLiteral("<h2>%1</h2><p>").arg(heading.title.toHtmlEscaped());
    html += tr("Caches to load: %1").arg(chosen.size()).toHtmlEscaped();
    if (heading.home) {
        html += QStringLiteral(" &#8212; ")
                + tr("distances from %1").arg(geocacherPositionText(*heading.home)).toHtmlEscaped();
    }
    html += QStringLiteral("</p><table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" "
                           "width=\"100%\" style=\"border-collapse: collapse;\">");
    html += headerRow();
    for (qsizetype n = 0; n < chosen.size(); ++n)
        html += cacheRow(caches, chosen.at(n), int(n + 1), heading.home);
    return html + QStringLiteral("</table>");
}

SheetPaper sheetPaperFor(const QLocale &locale)
{
    static const QLocale::Territory kLetterTerritories[] = {
        QLocale::UnitedStates, QLocale::Canada,   QLocale::Mexico,    QLocale::Philippines,
        QLocale::Chile,        QLocale::Colombia, QLocale::Venezuela, QLocale::PuertoRico,
    };
    // A territory missing from the list falls through to A4: en_US gives Letter, en_GB gives A4.
    for (const QLocale::Territory territory : kLetterTerritories) {
        if (locale.territory() == territory)
            return SheetPaper::Letter;
    }
    return SheetPaper::A4;
}
