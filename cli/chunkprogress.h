#pragma once

#include <cstdio>
#include <mutex>

// Chunk progress on a stream: one redrawn bar on a terminal, a line per 10 % otherwise.
class ChunkProgress
{
public:
    enum class Style {
        Bar,     // one line redrawn in place
        Lines,   // "Programming: 10% (12/118 chunks)" and so on
    };
    // The bar on a terminal, the lines elsewhere.
    static Style styleFor(FILE *stream);

    ChunkProgress(int total, FILE *stream, Style style);

    void update(int done);
    // Ends a bar that stopped short, so that the next text starts on its own line; nothing
    // when no bar line is open. May be called from another thread than update().
    void abandon();

private:
    const int total;
    FILE *const stream;
    const Style style;
    int nextPercent;
    std::mutex lineMutex;
    bool lineOpen = false;   // a bar is drawn and its line not yet ended
};
