#pragma once

#include "pocketquery/selection.h"

#include <QString>
#include <QStringList>

#include <optional>

class ChoiceOptions;
class QCommandLineOption;
class QCommandLineParser;
struct CliContext;

// The file a command writes, given once with its option: the noun names it in the refusals
// ("Give one image file, not 2.", "Give the image file with -o OUT.bin.").
struct OutputFileOption
{
    const QCommandLineOption &option;
    const char *noun;
};

// What list, image, load and sheet were given: the Pocket Queries, the choice among their
// caches, and for the commands that write one, the output file.
struct QueryCommandArguments
{
    // Set when the command ends here: 0 after -h, kExitUsage after a refusal.
    std::optional<int> ended;
    QStringList inputs;
    Selection choice;
    // Whether --near or --skip-unavailable was given: only then is every cache read and chosen
    // from, and image and load take the choice.
    bool choiceGiven = false;
    QString outputPath;

    std::optional<Selection> givenChoice() const
    {
        return choiceGiven ? std::optional<Selection>(choice) : std::nullopt;
    }
};

// Parses the arguments after the command's name with parser, which holds the command's own
// options besides the choice options (added here). Refuses, in this order, arguments the parser
// does not take, no Pocket Query, a missing or second output file, and a choice it cannot read.
QueryCommandArguments parseQueryCommand(QCommandLineParser &parser, const ChoiceOptions &choices,
                                        const QStringList &arguments, const char *usage,
                                        const CliContext &context,
                                        const std::optional<OutputFileOption> &output = {});
