#include "pocketquery/querydate.h"

#include <QStringList>

bool parseQueryDate(const QString &timeStamp, QueryDate *date)
{
    const QStringList parts = timeStamp.section(QLatin1Char('T'), 0, 0).split(QLatin1Char('-'));
    if (parts.size() != 3)
        return false;
    date->year = parts[0].toInt();
    date->month = parts[1].toInt();
    date->day = parts[2].toInt();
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
