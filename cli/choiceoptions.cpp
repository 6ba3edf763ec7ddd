/*
 * Turns the --near and --skip-unavailable options of a command line into a Selection. addTo must
 * run before the parser parses; given and selection then look up the same two option objects in
 * it.
 */
#include "cli/choiceoptions.h"

#include <QCommandLineParser>

const char ChoiceOptions::kUsage[] =
    "  --near LAT,LON\n"
    "               when not all caches fit, keep the nearest to this point (ties in file\n"
    "               order) instead of the first; decimal degrees (\"47.36872,8.54093\") or as\n"
    "               geocachers write it (\"N 47 22.123 E 008 32.456\", the degree sign allowed)\n"
    "  --skip-unavailable\n"
    "               leave out caches that are not available (disabled) or archived\n";

void ChoiceOptions::addTo(QCommandLineParser &parser) const
{
    parser.addOptions({near, skipUnavailable});
}

bool ChoiceOptions::given(const QCommandLineParser &parser) const
{
    return parser.isSet(near) || parser.isSet(skipUnavailable);
}

std::optional<Selection> ChoiceOptions::selection(const QCommandLineParser &parser,
                                                  QString *problem) const
{
    Selection choice;
    choice.filter.skipUnavailable = parser.isSet(skipUnavailable);
    // values() returns every occurrence, so a repeated --near is refused here: two points give
    // "not 2". value() would quietly take the last one.
    const QStringList points = parser.values(near);
    if (points.size() > 1) {
        *problem = QStringLiteral("Give one point with --near, not %1.").arg(points.size());
        return std::nullopt;
    }
    if (points.size() == 1) {
        const CoordinateReading reading = parseCoordinates(points.first());
        if (!reading.point) {
            *problem = QStringLiteral("--near '%1': %2")
                           .arg(points.first(), coordinateProblemText(reading.problem));
            return std::nullopt;
        }
        // Order and home are set together, since sorting by distance needs the point; without
        // --near both keep Selection's defaults.
        choice.order = ChoiceOrder::Nearest;
        choice.home = reading.point;
    }
    return choice;
}
