// Cache list memory benchmark: what holding every cache of ten merged Pocket Queries, 50,000
// caches, costs, as list, sheet and the window's table hold them. Each measurement is a fresh run
// of this program in a child process that reports its peak resident size, the size it had before
// the import, and the list's own bytes; the figures are medians. Two cases: listing texts of
// the lengths real Pocket Queries carry, and every text at the length the list keeps.

#include "bench/residentmemory.h"
#include "loader/downloadimport.h"
#include "tests/pocketquery/pocketquerywriter.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <sys/resource.h>

namespace {

constexpr int kDefaultRuns = 3;
constexpr int kFiles = 10;
constexpr int kCachesPerFile = 5000;
constexpr double kTargetMiB = 64.0;
const char kMeasureOption[] = "--measure";

// In the child: lists the files and prints "peak before listBytes caches" (kilobytes, bytes).
int measureList(const QStringList &paths)
{
    const long before = residentKilobytes();
    const DownloadImport imported = importForDownload(paths, false, Selection());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    if (!imported.imageBuilt())
        return 1;
    std::printf("%ld %ld %lld %lld\n", long(usage.ru_maxrss), before,
                static_cast<long long>(imported.caches.heapBytes()),
                static_cast<long long>(imported.caches.size()));
    return 0;
}

struct Case
{
    const char *label;
    int nameLength;
    int hintLength;
    QStringList paths;
    std::vector<long> peaks;
    std::vector<long> growths;
    std::vector<long> listBytes;
    long long caches = 0;
};

bool runChild(Case &measured)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                QStringList{QLatin1String(kMeasureOption)} + measured.paths);
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit
        || child.exitCode() != 0)
        return false;
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 4)
        return false;
    measured.peaks.push_back(fields[0].toLong());
    measured.growths.push_back(fields[0].toLong() - fields[1].toLong());
    measured.listBytes.push_back(fields[2].toLong());
    measured.caches = fields[3].toLongLong();
    return true;
}

double medianMiB(std::vector<long> values, double perMiB)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2] / perMiB;
}

}   // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], kMeasureOption) == 0) {
        QStringList paths;
        for (int i = 2; i < argc; ++i)
            paths.append(QString::fromLocal8Bit(argv[i]));
        return measureList(paths);
    }
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : kDefaultRuns;
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return 1;
    // Real names run to some 30 characters and hints to about a hundred.
    std::vector<Case> cases{
        {"names of 30, hints of 100 characters", 30, 100, {}, {}, {}, {}},
        {"every text at the length kept (names 80, hints 300)", 120, 600, {}, {}, {}, {}}};
    std::printf("Writing %d Pocket Queries of %d caches for each of %zu cases...\n", kFiles,
                kCachesPerFile, cases.size());
    std::fflush(stdout);
    for (size_t c = 0; c < cases.size(); ++c) {
        for (int i = 0; i < kFiles; ++i) {
            PocketQueryOptions options;
            options.caches = kCachesPerFile;
            options.firstCache = i * kCachesPerFile;
            options.descriptionLength = 300;
            options.logsPerCache = 1;
            options.logLength = 200;
            options.nameLength = cases[c].nameLength;
            options.hintLength = cases[c].hintLength;
            const QString path = scratch.filePath(QStringLiteral("case%1-%2.gpx").arg(c).arg(i));
            if (!writePocketQuery(path, options))
                return 1;
            cases[c].paths.append(path);
        }
    }
    for (int run = 0; run < runs; ++run) {
        for (Case &measured : cases) {
            if (!runChild(measured)) {
                std::fprintf(stderr, "the measurement of \"%s\" failed\n", measured.label);
                return 1;
            }
        }
    }
    std::printf("Every cache of %d merged files listed, medians of %d runs (target: peak below "
                "%.0f MiB):\n",
                kFiles, runs, kTargetMiB);
    bool met = true;
    for (const Case &measured : cases) {
        const double peak = medianMiB(measured.peaks, 1024.0);
        met = met && peak < kTargetMiB;
        std::printf("  %s: %lld caches, list %.1f MiB, import +%.1f MiB, peak %.1f MiB\n",
                    measured.label, measured.caches, medianMiB(measured.listBytes, 1048576.0),
                    medianMiB(measured.growths, 1024.0), peak);
    }
    std::printf(met ? "Target met.\n" : "Target NOT met.\n");
    return met ? 0 : 2;
}
