#pragma once

#include <QByteArray>
#include <QString>

// Latin-1 bytes of a text for the receiver; every character outside Latin-1 becomes one "?"
// (a character beyond the 16-bit range too, although it takes two UTF-16 units).
QByteArray toReceiverLatin1(const QString &text);
