#pragma once

#include <QString>
#include <QtGlobal>

// Limits that keep reading any file cheap in time and memory. A Pocket Query is at most six
// levels deep, has a handful of attributes per element and no DTD; these are far beyond any
// real file. Each was chosen so that the XML reader stays near linear time up to it.
namespace ReadBounds {
constexpr int kMaxDepth = 256;
constexpr int kMaxAttributes = 256;                  // per start tag, namespace declarations included
constexpr int kMaxNamespaceDeclarations = 256;       // in effect at one element
constexpr qint64 kMaxDtdSubsetBytes = 64 * 1024;
constexpr int kMaxParameterEntityReferences = 16;    // in the internal DTD subset
constexpr int kMaxDtdAttributeDeclarations = 64;
constexpr int kMaxEntityReferences = 256;            // to entities the document declares itself
constexpr qint64 kMaxTagBytes = 64 * 1024;           // a tag, declaration or the DTD without its subset
constexpr qint64 kMaxTextBytes = 8 * 1024 * 1024;    // a text, CDATA section, comment or processing instruction
} // namespace ReadBounds

// The first bound a document passes.
enum class ReadBound {
    None,
    Depth,
    Attributes,
    NamespaceDeclarations,
    DtdSubset,
    ParameterEntityReferences,
    DtdAttributeDeclarations,
    EntityReferences,
    TagSize,
    TextSize,
    Encoding,   // an encoding whose markup cannot be followed byte by byte
};

// Why reading stopped, for the parse-error message.
QString readBoundText(ReadBound bound);
