#pragma once

#include <QByteArray>
#include <QByteArrayView>

// How a document stores its characters, as Qt's XML reader tells it from the first bytes:
// a byte order mark, or the first character '<' in UTF-16 or UTF-32; otherwise bytes (UTF-8).
struct DocumentForm
{
    int unitBytes = 1;
    bool bigEndian = false;
    int bomBytes = 0;
};

// Needs the first four bytes, or all of a shorter document.
DocumentForm detectDocumentForm(QByteArrayView firstBytes);

// Where the XML declaration names an encoding, how the rest of the document is stored as Qt's
// reader then decodes it. False when its markup could not be followed unit by unit: a byte
// encoding that may hide markup characters inside others, or a change of the unit size.
bool formAfterDeclaration(const QByteArray &encoding, DocumentForm *form);
