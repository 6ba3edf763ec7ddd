/*
 * Turns a passed bound into the sentence shown to the user, with the limit filled in from
 * ReadBounds, so that a changed constant shows up in the message without a new translation.
 */
#include "pocketquery/readbounds.h"

#include <QCoreApplication>

QString readBoundText(ReadBound bound)
{
    switch (bound) {
    // No bound passed means no reason: control leaves the switch for the empty string at the end.
    case ReadBound::None:
        break;
    case ReadBound::Depth:
        return QCoreApplication::translate("ReadBounds",
                                           "Elements are nested more than %1 levels deep.")
            .arg(ReadBounds::kMaxDepth);
    case ReadBound::Attributes:
        return QCoreApplication::translate("ReadBounds", "An element has more than %1 attributes.")
            .arg(ReadBounds::kMaxAttributes);
    case ReadBound::DtdDeclarations:
        return QCoreApplication::translate("ReadBounds", "The DTD holds more than %1 declarations.")
            .arg(ReadBounds::kMaxDtdDeclarations);
    // Carries no number, since a single such entity is enough to stop the reading.
    case ReadBound::ExpandingEntity:
        return QCoreApplication::translate(
            "ReadBounds",
            "The file declares an entity that makes the text grow; a Pocket Query declares none.");
    case ReadBound::NamespaceLength:
        return QCoreApplication::translate("ReadBounds",
                                           "A namespace name is longer than %1 characters.")
            .arg(ReadBounds::kMaxNamespaceLength);
    case ReadBound::PrefixedAttributes:
        return QCoreApplication::translate("ReadBounds",
                                           "More than %1 attributes carry a namespace prefix.")
            .arg(ReadBounds::kMaxPrefixedAttributes);
    // The limit is in bytes: 16 * 1024 * 1024 divided by 1024 * 1024 shows as 16. The division is
    // whole, so a limit between two MiB values would show rounded down.
    case ReadBound::Memory:
        return QCoreApplication::translate("ReadBounds",
                                           "Reading the file needs more than %1 MiB of memory.")
            .arg(ReadBounds::kMaxParserMemory / (1024 * 1024));
    }
    return QString();
}
