#pragma once

#include <QByteArray>

// Builds the large and hostile XML inputs of the reading-bound tests and the import benchmark.

// pattern, count times over.
QByteArray repeated(const QByteArray &pattern, int count);
// before + i + after for i from 0 to count - 1: names that all differ.
QByteArray numbered(const QByteArray &before, const QByteArray &after, int count);
