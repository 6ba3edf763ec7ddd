/*
 * Draws the progress of a chunked run on a stream, either as one bar redrawn in place or as a line
 * per step. update and abandon share lineMutex and lineOpen, so a bar cut short is ended exactly
 * once.
 */
#include "cli/chunkprogress.h"

#include <QByteArray>
#include <QtGlobal>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <io.h>
#endif

namespace {
constexpr int kProgressBarWidth = 40;
constexpr int kPercentStep = 10;
}   // namespace

ChunkProgress::Style ChunkProgress::styleFor(FILE *stream)
{
#if defined(Q_OS_UNIX)
    const bool terminal = isatty(fileno(stream)) == 1;
#elif defined(Q_OS_WIN)
    // _isatty reports a terminal by some nonzero value, not necessarily 1.
    const bool terminal = _isatty(_fileno(stream)) != 0;
#else
    const bool terminal = false;
#endif
    return terminal ? Style::Bar : Style::Lines;
}

ChunkProgress::ChunkProgress(int chunkCount, FILE *output, Style progressStyle)
    : total(chunkCount), stream(output), style(progressStyle), nextPercent(kPercentStep)
{
}

void ChunkProgress::update(int done)
{
    const std::lock_guard<std::mutex> lock(lineMutex);
    // A total of 0 counts as finished, which also avoids dividing by zero.
    const int percent = total > 0 ? done * 100 / total : 100;
    if (style == Style::Bar) {
        const int filled = total > 0 ? done * kProgressBarWidth / total : kProgressBarWidth;
        std::fprintf(stream, "\r[%s%s] %3d%% %d/%d chunks", QByteArray(filled, '#').constData(),
                     QByteArray(kProgressBarWidth - filled, ' ').constData(), percent, done, total);
        lineOpen = done != total;
        if (!lineOpen)
            std::fputc('\n', stream);
    } else if (percent >= nextPercent) {
        std::fprintf(stream, "Programming: %d%% (%d/%d chunks)\n", percent, done, total);
        // Rounds up past the current step: 34 % sets 40, so a jump over several steps prints one
        // line, not one for each.
        nextPercent = (percent / kPercentStep + 1) * kPercentStep;
    }
    std::fflush(stream);
}

void ChunkProgress::abandon()
{
    const std::lock_guard<std::mutex> lock(lineMutex);
    if (!lineOpen)
        return;
    std::fputc('\n', stream);
    std::fflush(stream);
    lineOpen = false;
}
