#pragma once

#include <QString>

struct QueryDate
{
    qint32 year = 0;
    qint32 month = 0;
    qint32 day = 0;
};

// The date of a time stamp such as 2011-03-15T10:05:22Z: the part before the first "T"
// split at "-" must give exactly three parts; a part that is not a number reads as 0.
// Returns false (and leaves date alone) when there are not three parts.
bool parseQueryDate(const QString &timeStamp, QueryDate *date);

// The date as the user reads it: 2011-03-15.
QString queryDateText(const QueryDate &date);
