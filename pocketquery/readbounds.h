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
    Memory,
};

// Why reading stopped, for the parse-error message.
QString readBoundText(ReadBound bound);
