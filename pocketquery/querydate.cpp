/*
 * Turns the date part of a time stamp into three numbers, and such numbers into padded text, with
 * no calendar check, so month 13 passes.
 */
#include "pocketquery/querydate.h"

#include "pocketquery/xmlnumber.h"

namespace {

qint32 datePart(QByteArrayView text)
{
    return decimalInteger(text).value_or(0);
}

}   // namespace

bool parseQueryDate(QByteArrayView timeStamp, QueryDate *date)
{
    // For 2011-03-15T10:05:22Z, t is 10 and the dashes are at 4 and 7, so the parts are 2011, 03
    // and 15. A leading minus sign counts as a dash, so -2011-03-15 is refused.
    const qsizetype t = timeStamp.indexOf('T');
    const QByteArrayView day = t < 0 ? timeStamp : timeStamp.first(t);
    const qsizetype firstDash = day.indexOf('-');
    const qsizetype secondDash = firstDash < 0 ? -1 : day.indexOf('-', firstDash + 1);
    if (secondDash < 0 || day.indexOf('-', secondDash + 1) >= 0)
        return false;
    date->year = datePart(day.first(firstDash));
    date->month = datePart(day.sliced(firstDash + 1, secondDash - firstDash - 1));
    date->day = datePart(day.sliced(secondDash + 1));
    return true;
}

QString queryDateText(const QueryDate &date)
{
    const QChar zero(QLatin1Char('0'));
    return QStringLiteral("%1-%2-%3")
        .arg(date.year, 4, 10, zero)
        .arg(date.month, 2, 10, zero)
        .arg(date.day, 2, 10, zero);
}
