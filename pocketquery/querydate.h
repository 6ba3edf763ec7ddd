#pragma once

#include <QByteArrayView>
#include <QString>

struct QueryDate
{
    qint32 year = 0;
    qint32 month = 0;
    qint32 day = 0;
};

// The date of a time stamp such as 2011-03-15T10:05:22Z, in UTF-8: the part before the first
// "T" split at "-" must give exactly three parts; a part that is not a decimal integer (XML
// white space around it allowed) or does not fit 32 bits reads as 0. Returns false (and leaves
// date alone) when there are not three parts.
bool parseQueryDate(QByteArrayView timeStamp, QueryDate *date);

// The date as the user reads it: 2011-03-15.
QString queryDateText(const QueryDate &date);
