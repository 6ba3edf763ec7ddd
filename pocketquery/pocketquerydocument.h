#pragma once

#include <QDomDocument>
#include <QString>

class QIODevice;

// Where and why a file was not well-formed XML, as the XML parser words it.
struct XmlParseError
{
    QString message;
    int line = 0;
    int column = 0;
};

// The part of a Pocket Query file that the import reads.
struct PocketQueryDocument
{
    QDomDocument document;
    qint32 wptCount = 0;   // "wpt" children of the root, kept or not
};

// Reads a Pocket Query in one streaming pass (namespace processing on) into a small DOM that
// holds only what the import reads: the root with its attributes; the root's first "name"
// and "time" children; for each of the first maxKeptCaches "wpt" children of the root its
// attributes, its first "name" child and its first "cache" child (any prefix) with that
// one's first "container", "difficulty" and "terrain" children. Each kept leaf holds its
// whole text as one text node. Elements are matched by local name.
// The texts, the parse-error message and its line and column are those QDomDocument::setContent
// gives with namespace processing. On failure document is left untouched.
bool readPocketQueryDocument(QIODevice *device, int maxKeptCaches, PocketQueryDocument *document,
                             XmlParseError *error);
