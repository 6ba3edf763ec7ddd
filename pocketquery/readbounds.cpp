#include "pocketquery/readbounds.h"

#include <QCoreApplication>

QString readBoundText(ReadBound bound)
{
    switch (bound) {
    case ReadBound::None:
        break;
    case ReadBound::Depth:
        return QCoreApplication::translate("PocketQueryReader", "Elements are nested more than %1 levels deep.")
            .arg(ReadBounds::kMaxDepth);
    case ReadBound::Attributes:
        return QCoreApplication::translate("PocketQueryReader", "An element has more than %1 attributes.")
            .arg(ReadBounds::kMaxAttributes);
    case ReadBound::NamespaceDeclarations:
        return QCoreApplication::translate("PocketQueryReader", "More than %1 namespace declarations are in effect.")
            .arg(ReadBounds::kMaxNamespaceDeclarations);
    case ReadBound::DtdSubset:
        return QCoreApplication::translate("PocketQueryReader", "The internal DTD subset is longer than %1 KiB.")
            .arg(ReadBounds::kMaxDtdSubsetBytes / 1024);
    case ReadBound::ParameterEntityReferences:
        return QCoreApplication::translate("PocketQueryReader",
                                           "The internal DTD subset refers to parameter entities more than %1 times.")
            .arg(ReadBounds::kMaxParameterEntityReferences);
    case ReadBound::DtdAttributeDeclarations:
        return QCoreApplication::translate("PocketQueryReader", "The DTD declares more than %1 attributes.")
            .arg(ReadBounds::kMaxDtdAttributeDeclarations);
    case ReadBound::EntityReferences:
        return QCoreApplication::translate("PocketQueryReader",
                                           "The document refers to its own entities more than %1 times.")
            .arg(ReadBounds::kMaxEntityReferences);
    case ReadBound::TagSize:
        return QCoreApplication::translate("PocketQueryReader", "A tag or declaration is longer than %1 KiB.")
            .arg(ReadBounds::kMaxTagBytes / 1024);
    case ReadBound::TextSize:
        return QCoreApplication::translate("PocketQueryReader",
                                           "A text, comment or processing instruction is longer than %1 MiB.")
            .arg(ReadBounds::kMaxTextBytes / (1024 * 1024));
    case ReadBound::Encoding:
        return QCoreApplication::translate("PocketQueryReader", "The declared encoding cannot be read safely.");
    }
    return QString();
}
