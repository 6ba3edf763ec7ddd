#pragma once

#include <QString>

// Where and why a file was not well-formed XML, as the XML parser words it.
struct XmlParseError
{
    QString message;
    int line = 0;
    int column = 0;
};
