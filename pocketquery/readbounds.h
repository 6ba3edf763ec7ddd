#pragma once

#include <QString>
#include <QtGlobal>

// Limits that keep reading any file cheap in time and memory. A Pocket Query is at most six
// levels deep, has a handful of attributes per element, no DTD and needs well under 1 MiB of
// parser memory; these are far beyond any real file.
namespace ReadBounds {
constexpr int kMaxDepth = 256;
constexpr int kMaxAttributes = 256;       // per start tag, namespace declarations included
constexpr int kMaxDtdDeclarations = 64;   // elements, attributes, entities and notations together
constexpr qint64 kMaxParserMemory = 16 * 1024 * 1024;
// Entity expansion: the output may be at most this many times the input, once it passed the
// threshold. A Pocket Query declares no entities at all.
constexpr float kMaxAmplification = 10.0f;
constexpr quint64 kAmplificationThreshold = 1024 * 1024;
}   // namespace ReadBounds

// The first bound a document passes.
enum class ReadBound {
    None,
    Depth,
    Attributes,
    DtdDeclarations,
    Memory,
};

// Why reading stopped, for the parse-error message.
QString readBoundText(ReadBound bound);
