// trekora-cli list: every cache of the Pocket Queries, and which of them a load would take.

#include "cli/choiceoptions.h"
#include "cli/clicommands.h"
#include "cli/clicontext.h"
#include "cli/clioutput.h"
#include "cli/exitstatus.h"
#include "cli/querycommandarguments.h"
#include "loader/downloadimport.h"
#include "pocketquery/coordinates.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <cmath>
#include <string>

namespace {

constexpr int kExitDone = exitCode(ExitStatus::Done);
constexpr int kExitBadInput = exitCode(ExitStatus::BadInput);
// Degrees to a millionth, as Pocket Queries give them.
constexpr double kDegreeDecimals = 1e6;

const char kListUsageHead[] =
    "Usage: trekora-cli list IN.gpx|IN.zip... [--fifo] [--near LAT,LON] [--skip-unavailable]\n"
    "                        [--json]\n"
    "Reads Pocket Queries as Download does and prints every cache read, in file order: code,\n"
    "state (available, disabled or archived), whether a load with the same options would take\n"
    "it, difficulty/terrain, container, type, position as the receiver shows it, with --near\n"
    "the distance and bearing from that point, and the name. Several Pocket Queries are merged\n"
    "as image and load merge them: a cache met again (the same code) is listed once, where it\n"
    "first appears, with the data of the newest query that holds it.\n"
    "  --fifo       a load in file order (at most 20), as \"Display by order in file\"\n";
const char kListUsageTail[] =
    "  --json       print one JSON object instead, for scripts: format, outcome (\"listed\" or\n"
    "               \"bad-input\"), the fields of image's JSON, and caches: one object per cache\n"
    "               in file order with code, name, type, container, difficulty, terrain (stars),\n"
    "               lat, lon (degrees), available, archived and loaded\n"
    "Exit status: 0 listed, 2 bad arguments or a Pocket Query that cannot be read.\n";

std::string listUsage()
{
    return std::string(kListUsageHead) + ChoiceOptions::kUsage + kListUsageTail;
}

QString stateText(const CacheList &caches, qsizetype i)
{
    if (caches.isArchived(i))
        return QStringLiteral("archived");
    return caches.isAvailable(i) ? QStringLiteral("available") : QStringLiteral("disabled");
}

double rounded(double degrees)
{
    return std::round(degrees * kDegreeDecimals) / kDegreeDecimals;
}

QJsonObject cacheJson(const CacheList &caches, qsizetype i, bool loaded)
{
    const CacheRecord &record = caches.record(i);
    const GeoPoint position = recordPosition(record);
    return QJsonObject{
        {QStringLiteral("code"), caches.code(i).toString()},
        {QStringLiteral("name"), caches.name(i).toString()},
        {QStringLiteral("type"), caches.type(i).toString()},
        {QStringLiteral("container"), caches.container(i).toString()},
        {QStringLiteral("difficulty"), record.difficulty / 2.0},
        {QStringLiteral("terrain"), record.terrain / 2.0},
        {QStringLiteral("lat"), rounded(position.latitude)},
        {QStringLiteral("lon"), rounded(position.longitude)},
        {QStringLiteral("available"), caches.isAvailable(i)},
        {QStringLiteral("archived"), caches.isArchived(i)},
        {QStringLiteral("loaded"), loaded},
    };
}

QString cacheLine(const CacheList &caches, qsizetype i, bool loaded,
                  const std::optional<GeoPoint> &home)
{
    const CacheRecord &record = caches.record(i);
    QString line =
        QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
            .arg(caches.code(i).toString(), -10)
            .arg(stateText(caches, i), -9)
            .arg(loaded ? QStringLiteral("load") : QStringLiteral("-"), -4)
            .arg(QStringLiteral("%1/%2").arg(record.difficulty / 2.0).arg(record.terrain / 2.0), -7)
            .arg(caches.container(i).toString(), -10)
            .arg(caches.type(i).toString(), -20)
            .arg(receiverPositionText(record));
    if (home) {
        const GeoPoint position = recordPosition(record);
        const double metres = distanceMetres(*home, position);
        line += QStringLiteral(" %1 %2")
                    .arg(distanceText(metres), 8)
                    .arg(metres >= kNoBearingMetres ? compassPoint(bearingDegrees(*home, position))
                                                    : QString(),
                         -2);
    }
    return line + QStringLiteral("  ") + caches.name(i).toString();
}

}   // namespace

int runListCommand(const QStringList &arguments, const CliContext &context)
{
    const std::string usage = listUsage();
    QCommandLineParser parser;
    const QCommandLineOption fifo(QStringLiteral("fifo"));
    const QCommandLineOption json(QStringLiteral("json"));
    const ChoiceOptions choices;
    parser.addOptions({fifo, json});
    const QueryCommandArguments given =
        parseQueryCommand(parser, choices, arguments, usage.c_str(), context);
    if (given.ended)
        return *given.ended;
    const QStringList &inputs = given.inputs;

    const DownloadImport imported = importForDownload(inputs, parser.isSet(fifo), given.choice);
    // A choice that leaves nothing, or a query without caches, still lists what there is.
    const bool listed = imported.outcome.status == ImportStatus::Ready
                        || imported.outcome.status == ImportStatus::ImageFailed;
    if (!listed)
        printImportMessages(context.err, imported, inputs);
    const CacheList &caches = imported.caches;
    const QList<qsizetype> chosen = imported.chosen;
    const QSet<qsizetype> loaded(chosen.cbegin(), chosen.cend());
    if (parser.isSet(json)) {
        QJsonObject summary = importJson(imported, inputs.size());
        QJsonArray cacheArray;
        for (qsizetype i = 0; i < caches.size(); ++i)
            cacheArray.append(cacheJson(caches, i, loaded.contains(i)));
        summary.insert(QStringLiteral("caches"), listed ? QJsonValue(cacheArray) : QJsonValue());
        summary.insert(QStringLiteral("outcome"),
                       listed ? QStringLiteral("listed") : QStringLiteral("bad-input"));
        printJsonObject(context.out, summary);
        return listed ? kExitDone : kExitBadInput;
    }
    if (!listed)
        return kExitBadInput;
    for (qsizetype i = 0; i < caches.size(); ++i)
        printTextLine(context.out, cacheLine(caches, i, loaded.contains(i), given.choice.home));
    printTextLine(context.out, QStringLiteral("%1 caches listed, %2 to load (at most %3)")
                                   .arg(caches.size())
                                   .arg(chosen.size())
                                   .arg(cacheLimit(parser.isSet(fifo))));
    return kExitDone;
}
