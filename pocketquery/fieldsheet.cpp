#include "pocketquery/fieldsheet.h"

#include <QCoreApplication>
#include <QFont>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>

namespace {

constexpr qreal kMarginMillimetres = 12.0;
constexpr int kFontPoints = 8;

QString tr(const char *text)
{
    return QCoreApplication::translate("FieldSheet", text);
}

QString escaped(QStringView text)
{
    return text.toString().toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"));
}

QString stars(int halfStars)
{
    return QString::number(halfStars / 2.0, 'g', 2);
}

QString headerRow(bool withHome)
{
    QString row = QStringLiteral("<thead><tr>");
    QStringList headers = {tr("#"),         tr("Code"),        tr("Name and hint"), tr("Type"),
                           tr("Container"), tr("D/T"), tr("Position")};
    if (withHome)
        headers.append(tr("From home"));
    for (const QString &header : headers)
        row += QStringLiteral("<th align=\"left\">%1</th>").arg(header.toHtmlEscaped());
    return row + QStringLiteral("</tr></thead>");
}

QString cacheRow(const CacheList &caches, qsizetype i, int number,
                 const std::optional<GeoPoint> &home)
{
    const CacheRecord &record = caches.record(i);
    QString nameAndHint = QStringLiteral("<b>%1</b>").arg(escaped(caches.name(i)));
    if (!caches.hint(i).isEmpty()) {
        nameAndHint += QStringLiteral("<br>%1 %2%3")
                           .arg(tr("Hint:").toHtmlEscaped(), escaped(caches.hint(i)),
                                caches.hintCut(i) ? QStringLiteral("…") : QString());
    }
    QString row = QStringLiteral("<tr><td>%1</td><td><b>%2</b></td><td>%3</td><td>%4</td>"
                                 "<td>%5</td><td>%6/%7</td><td>%8</td>")
                      .arg(number)
                      .arg(escaped(caches.code(i)), nameAndHint, escaped(caches.type(i)),
                           escaped(caches.container(i)), stars(record.difficulty),
                           stars(record.terrain), receiverPositionText(record).toHtmlEscaped());
    if (home) {
        const GeoPoint position = recordPosition(record);
        const double bearing = bearingDegrees(*home, position);
        row += QStringLiteral("<td>%1 %2 %3°</td>")
                   .arg(distanceText(distanceMetres(*home, position)), compassPoint(bearing))
                   .arg(qRound(bearing) % 360);
    }
    return row + QStringLiteral("</tr>");
}

QString sheetHtml(const CacheList &caches, const QList<qsizetype> &chosen,
                  const FieldSheetHeading &heading)
{
    QString html = QStringLiteral("<h2>%1</h2><p>").arg(heading.title.toHtmlEscaped());
    html += QCoreApplication::translate("FieldSheet", "%n cache(s) to load", nullptr,
                                        int(chosen.size()))
                .toHtmlEscaped();
    if (heading.home) {
        html += QStringLiteral(" &#8212; ")
                + tr("home %1").arg(geocacherPositionText(*heading.home)).toHtmlEscaped();
    }
    html += QStringLiteral("</p><table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" "
                           "width=\"100%\" style=\"border-collapse: collapse;\">");
    html += headerRow(heading.home.has_value());
    for (qsizetype n = 0; n < chosen.size(); ++n)
        html += cacheRow(caches, chosen.at(n), int(n + 1), heading.home);
    return html + QStringLiteral("</table>");
}

}   // namespace

SheetPaper sheetPaperFor(const QLocale &locale)
{
    static const QLocale::Territory kLetterTerritories[] = {
        QLocale::UnitedStates, QLocale::Canada,   QLocale::Mexico,   QLocale::Philippines,
        QLocale::Chile,        QLocale::Colombia, QLocale::Venezuela, QLocale::PuertoRico,
    };
    for (const QLocale::Territory territory : kLetterTerritories) {
        if (locale.territory() == territory)
            return SheetPaper::Letter;
    }
    return SheetPaper::A4;
}

bool writeFieldSheet(const QString &path, const CacheList &caches, const QList<qsizetype> &chosen,
                     const FieldSheetHeading &heading, QString *error)
{
    // Replaced only by a whole sheet.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    QPdfWriter writer(&file);
    writer.setTitle(heading.title);
    writer.setCreator(QStringLiteral("Trekora Utility"));
    writer.setPageLayout(QPageLayout(
        QPageSize(heading.paper == SheetPaper::Letter ? QPageSize::Letter : QPageSize::A4),
        QPageLayout::Portrait,
        QMarginsF(kMarginMillimetres, kMarginMillimetres, kMarginMillimetres, kMarginMillimetres),
        QPageLayout::Millimeter));
    QTextDocument document;
    QFont font = document.defaultFont();
    font.setPointSize(kFontPoints);
    document.setDefaultFont(font);
    document.setHtml(sheetHtml(caches, chosen, heading));
    document.print(&writer);
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}
