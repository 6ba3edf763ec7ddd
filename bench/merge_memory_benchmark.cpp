// Merge memory benchmark: peak memory of loading ten 1000-cache Pocket Queries as one, next to
// one 5001-cache Pocket Query, through Download's import and image build. Each measurement is
// a fresh run of this program in a child process that reports its own peak resident size and
// the size it had before the import began; the figures are medians.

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

constexpr int kDefaultRuns = 5;
constexpr int kMergedFiles = 10;
constexpr int kCachesPerMergedFile = 1000;
constexpr int kSingleFileCaches = 5001;
const char kMeasureOption[] = "--measure";

// Listings and logs as a real Pocket Query carries them, so that the files have a real size.
PocketQueryOptions realisticQuery(int caches, int firstCache)
{
    PocketQueryOptions options;
    options.caches = caches;
    options.firstCache = firstCache;
    options.descriptionLength = 3000;
    options.logsPerCache = 5;
    options.logLength = 500;
    return options;
}

// In the child: imports the files and prints "peak before" in kilobytes, or fails.
int measureImport(const QStringList &paths)
{
    const long before = residentKilobytes();
    const DownloadImport imported = importForDownload(paths, false);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    if (!imported.imageBuilt())
        return 1;
    std::printf("%ld %ld %lld\n", long(usage.ru_maxrss), before,
                static_cast<long long>(imported.counts.loaded));
    return 0;
}

struct Figures
{
    long peakKilobytes = 0;     // the child's peak resident size
    long importKilobytes = 0;   // of it, what the import added to the size before it
    qint64 loaded = 0;
};

bool runChild(const QStringList &paths, Figures *figures)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                QStringList{QLatin1String(kMeasureOption)} + paths);
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit
        || child.exitCode() != 0)
        return false;
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 3)
        return false;
    figures->peakKilobytes = fields[0].toLong();
    figures->importKilobytes = fields[0].toLong() - fields[1].toLong();
    figures->loaded = fields[2].toLongLong();
    return true;
}

long median(std::vector<long> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Case
{
    const char *label;
    QStringList paths;
    std::vector<long> peaks;
    std::vector<long> imports;
    qint64 loaded = 0;
};

}   // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], kMeasureOption) == 0) {
        QStringList paths;
        for (int i = 2; i < argc; ++i)
            paths.append(QString::fromLocal8Bit(argv[i]));
        return measureImport(paths);
    }
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : kDefaultRuns;

    QTemporaryDir scratch;
    if (!scratch.isValid())
        return 1;
    std::printf("Writing %d Pocket Queries of %d caches and one of %d...\n", kMergedFiles,
                kCachesPerMergedFile, kSingleFileCaches);
    std::fflush(stdout);
    Case merged{"ten 1000-cache files merged", {}, {}, {}};
    Case overlapping{"ten 1000-cache files sharing half of each", {}, {}, {}};
    for (int i = 0; i < kMergedFiles; ++i) {
        const QString distinct = scratch.filePath(QStringLiteral("part-%1.gpx").arg(i));
        const QString shared = scratch.filePath(QStringLiteral("overlap-%1.gpx").arg(i));
        if (!writePocketQuery(distinct,
                              realisticQuery(kCachesPerMergedFile, i * kCachesPerMergedFile))
            || !writePocketQuery(
                shared, realisticQuery(kCachesPerMergedFile, i * kCachesPerMergedFile / 2)))
            return 1;
        merged.paths.append(distinct);
        overlapping.paths.append(shared);
    }
    Case single{"one 5001-cache file", {scratch.filePath(QStringLiteral("single.gpx"))}, {}, {}};
    if (!writePocketQuery(single.paths.first(), realisticQuery(kSingleFileCaches, 0)))
        return 1;

    std::vector<Case *> cases{&single, &merged, &overlapping};
    for (int run = 0; run < runs; ++run) {
        for (Case *measured : cases) {
            Figures figures;
            if (!runChild(measured->paths, &figures)) {
                std::fprintf(stderr, "The import of %s failed\n", measured->label);
                return 1;
            }
            measured->peaks.push_back(figures.peakKilobytes);
            measured->imports.push_back(figures.importKilobytes);
            measured->loaded = figures.loaded;
        }
    }

    std::printf("\nPeak memory of Download's import and image build, median of %d runs:\n", runs);
    std::printf("%-42s %8s %14s %18s\n", "", "caches", "peak (KiB)", "import adds (KiB)");
    for (const Case *measured : cases) {
        std::printf("%-42s %8lld %14ld %18ld\n", measured->label,
                    static_cast<long long>(measured->loaded), median(measured->peaks),
                    median(measured->imports));
    }
    return 0;
}
