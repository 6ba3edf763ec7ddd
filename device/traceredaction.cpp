#include "device/traceredaction.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cstring>

quint64 firstEightBytes(const char *bytes)
{
    quint64 key = 0;
    std::memcpy(&key, bytes, sizeof key);
    return key;
}

namespace {
// Windows found at more places than this say nothing of where a stretch came from, and would
// make every write slow to look through.
constexpr int kMaxPlacesPerWindow = 16;

// A run of one byte (padding, erased flash) tells nothing about a program.
bool isUniform(const char *bytes, int count)
{
    return std::all_of(bytes, bytes + count, [bytes](char c) { return c == bytes[0]; });
}
}   // namespace

void ProgramRedactor::addProgram(const QString &name, const QByteArray &bytes)
{
    const int index = int(programs.size());
    programs.append({name, bytes});
    for (int offset = 0; offset + kMinimumRun <= bytes.size(); ++offset) {
        const char *window = bytes.constData() + offset;
        if (isUniform(window, kMinimumRun))
            continue;
        QList<Place> &places = windows[firstEightBytes(window)];
        if (places.size() < kMaxPlacesPerWindow)
            places.append({index, offset});
    }
}

QByteArray ProgramRedactor::redact(const QByteArray &written, QList<RedactedSpan> *spans) const
{
    spans->clear();
    if (windows.isEmpty())
        return written;
    QByteArray kept;
    int i = 0;
    while (i < written.size()) {
        int bestLength = 0;
        Place best{-1, 0};
        if (i + kMinimumRun <= written.size()) {
            const auto found = windows.constFind(firstEightBytes(written.constData() + i));
            if (found != windows.constEnd()) {
                for (const Place &place : *found) {
                    const QByteArray &program = programs.at(place.program).bytes;
                    int length = 0;
                    while (i + length < written.size() && place.offset + length < program.size()
                           && written.at(i + length) == program.at(place.offset + length))
                        ++length;
                    if (length > bestLength) {
                        bestLength = length;
                        best = place;
                    }
                }
            }
        }
        if (bestLength < kMinimumRun) {
            kept.append(written.at(i));
            ++i;
            continue;
        }
        const QByteArray stretch = written.mid(i, bestLength);
        spans->append({i, bestLength, programs.at(best.program).name, best.offset,
                       QCryptographicHash::hash(stretch, QCryptographicHash::Sha256)});
        i += bestLength;
    }
    return kept;
}
