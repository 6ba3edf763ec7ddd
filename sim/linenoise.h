#pragma once

#include <QByteArray>
#include <QtGlobal>

// Random changes to the bytes on their way over the line. The generator (SplitMix64) is
// written out here rather than taken from the standard library, whose distributions differ
// between implementations: the same seed changes the same bytes everywhere.
class LineNoise
{
public:
    LineNoise(double rate, quint64 seed);

    // Each byte is changed into another value with the noise's probability.
    QByteArray apply(QByteArray bytes);
    int changedCount() const { return changed; }

private:
    quint64 next();
    // Uniform in [0, 1).
    double nextUnit();

    double rate;
    quint64 state;
    int changed = 0;
};
