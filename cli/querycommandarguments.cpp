/*
 * Carries out the argument checks shared by the commands that take Pocket Queries, and returns
 * their results in one struct. The first check that fails stores an exit status in ended and
 * returns at once, leaving the later fields at their defaults. A caller must therefore look at
 * ended before it uses anything else.
 */
#include "cli/querycommandarguments.h"

#include "cli/choiceoptions.h"
#include "cli/commandarguments.h"

#include <QCommandLineParser>

namespace {

// The refusal of anything but one non-empty output file; empty when one was given.
QString outputFileProblem(const QStringList &outputs, const OutputFileOption &output)
{
    if (outputs.size() > 1)
        return QStringLiteral("Give one %1 file, not %2.")
            .arg(QLatin1String(output.noun))
            .arg(outputs.size());
    // The size test has to come first, because first() needs a non-empty list. An empty value, as
    // from -o "", is refused like a missing option.
    if (outputs.isEmpty() || outputs.first().isEmpty())
        return QStringLiteral("Give the %1 file with -%2 %3.")
            .arg(QLatin1String(output.noun), output.option.names().constFirst(),
                 output.option.valueName());
    return QString();
}

}   // namespace

QueryCommandArguments parseQueryCommand(QCommandLineParser &parser, const ChoiceOptions &choices,
                                        const QStringList &arguments, const char *usage,
                                        const CliContext &context,
                                        const std::optional<OutputFileOption> &output)
{
    QueryCommandArguments given;
    // Must precede the parsing: the parser refuses options it was not told about.
    choices.addTo(parser);
    given.ended = parseCommandArguments(parser, arguments, usage, context);
    if (given.ended)
        return given;
    given.inputs = parser.positionalArguments();
    if (const QString reason = missingInputReason(given.inputs); !reason.isEmpty()) {
        given.ended = refuseArguments(reason, usage, context);
        return given;
    }
    if (output) {
        const QStringList outputs = parser.values(output->option);
        if (const QString reason = outputFileProblem(outputs, *output); !reason.isEmpty()) {
            given.ended = refuseArguments(reason, usage, context);
            return given;
        }
        given.outputPath = outputs.first();
    }
    QString problem;
    const std::optional<Selection> choice = choices.selection(parser, &problem);
    if (!choice) {
        given.ended = refuseArguments(problem, usage, context);
        return given;
    }
    given.choice = *choice;
    // Kept apart from choice, which holds a value even when no choice option was given.
    given.choiceGiven = choices.given(parser);
    return given;
}
