#pragma once

#include "pocketquery/selection.h"

#include <QCommandLineOption>
#include <QString>

#include <optional>

class QCommandLineParser;

// --near LAT,LON and --skip-unavailable, which list, image, load and sheet take alike.
class ChoiceOptions
{
public:
    // Adds both options to the command's parser.
    void addTo(QCommandLineParser &parser) const;
    // Whether either was given: only then is every cache read and chosen from.
    bool given(const QCommandLineParser &parser) const;
    // The choice the options make; none, with the reason in problem, for a position that
    // cannot be read or one given twice.
    std::optional<Selection> selection(const QCommandLineParser &parser, QString *problem) const;

    // The options' lines of a command's usage.
    static const char kUsage[];

private:
    const QCommandLineOption near{QStringLiteral("near"), QString(), QStringLiteral("LAT,LON")};
    const QCommandLineOption skipUnavailable{QStringLiteral("skip-unavailable")};
};
