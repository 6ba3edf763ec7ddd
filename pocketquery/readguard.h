#pragma once

#include "pocketquery/documentform.h"
#include "pocketquery/markupscanner.h"
#include "pocketquery/readbounds.h"

#include <QByteArray>

#include <optional>

// Watches the bytes of a document as they are read and says how far it may be read: up to the
// first place where it passes a read bound, or all of it. Both XML readers see only that much,
// so they stop at the same place and no reader ever works on what lies beyond.
class ReadGuard
{
public:
    // Takes the next bytes; returns the offset from the document's start up to which it may
    // be read (a unit split between two calls counts once it is whole).
    qint64 take(const char *bytes, qint64 size);
    // The document ended: returns the same for all of it.
    qint64 finish();

    ReadBound passed() const { return bound; }

private:
    void startScanning(QByteArrayView firstBytes);
    void scanBytes(const char *bytes, qint64 size);
    void scanUnits(const uchar *units, qint64 count);
    void endDeclaration();

    std::optional<DocumentForm> documentForm;
    std::optional<MarkupScanner> scanner;
    QByteArray head;          // the first bytes, until the form is known
    QByteArray partialUnit;   // the start of a unit whose other bytes are still to come
    QByteArray asciiView;     // wider units seen as bytes
    qint64 received = 0;
    qint64 readable = 0;
    ReadBound bound = ReadBound::None;
};
