#pragma once

#include <QString>
#include <QtGlobal>

// Limits that keep reading any file cheap in time and memory. A Pocket Query is at most six
// levels deep, has a handful of attributes per element, no DTD (so no entities) and needs well
// under 1 MiB of parser memory; these are far beyond any real file.
namespace ReadBounds {
constexpr int kMaxDepth = 256;
constexpr int kMaxAttributes = 256;       // per start tag, namespace declarations included
constexpr int kMaxDtdDeclarations = 64;   // elements, attributes, entities and notations together
// The parser copies a namespace name into every name that uses it, and hashes it with every
// prefixed attribute; real ones are under 64 characters, and a file has a prefixed attribute or
// two (xsi:schemaLocation).
constexpr int kMaxNamespaceLength = 256;
constexpr qint64 kMaxPrefixedAttributes = 100000;   // in the whole file
// Expat's memory and the numbers and dates kept of the file together.
constexpr qint64 kMaxParserMemory = 16 * 1024 * 1024;
}   // namespace ReadBounds

// The first bound a document passes.
enum class ReadBound {
    None,
    Depth,
    Attributes,
    DtdDeclarations,
    ExpandingEntity,   // an entity longer than its reference, or one that refers to another
    NamespaceLength,
    PrefixedAttributes,
    Memory,
};

// Why reading stopped, for the parse-error message.
QString readBoundText(ReadBound bound);
