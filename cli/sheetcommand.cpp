// trekora-cli sheet: a printable PDF of exactly the caches a load would take.

#include "cli/choiceoptions.h"
#include "cli/clicommands.h"
#include "cli/clicontext.h"
#include "cli/clioutput.h"
#include "cli/exitstatus.h"
#include "cli/fileidentity.h"
#include "cli/querycommandarguments.h"
#include "loader/downloadimport.h"
#include "pocketquery/fieldsheet.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>

#include <string>

namespace {

constexpr int kExitDone = exitCode(ExitStatus::Done);
constexpr int kExitBadInput = exitCode(ExitStatus::BadInput);

const char kSheetUsageHead[] =
    "Usage: trekora-cli sheet IN.gpx|IN.zip... -o OUT.pdf [--fifo] [--near LAT,LON]\n"
    "                         [--skip-unavailable] [--json]\n"
    "Writes a field sheet: a PDF of exactly the caches a load with the same options would\n"
    "take, in the order they are loaded, with code, name, type, container, difficulty and\n"
    "terrain, the position as the receiver shows it, with --near the distance and bearing\n"
    "from that point, and the hint as the file gives it. Black on white; the paper is Letter\n"
    "where the locale (LC_ALL, LC_PAPER or LANG) is of the United States, Canada or another\n"
    "Letter country, else A4.\n"
    "  -o OUT.pdf   the PDF to write; replaced only by a whole sheet\n"
    "  --fifo       the caches of a load in file order (at most 20)\n";
const char kSheetUsageTail[] =
    "  --json       print one JSON object instead of the summary: format, outcome (\"written\",\n"
    "               \"bad-input\" or \"write-failed\"), the fields of image's JSON, and output\n"
    "Exit status: 0 written, 2 bad arguments, a Pocket Query that cannot be loaded or a sheet\n"
    "that cannot be written.\n";

// Puts the choice options' own usage between the two halves, so that their text is kept in one
// place. The result is a new string; whoever takes c_str() from it must keep it alive.
std::string sheetUsage()
{
    return std::string(kSheetUsageHead) + ChoiceOptions::kUsage + kSheetUsageTail;
}

// The locale paper sizes follow, as the C library takes it.
QLocale paperLocale()
{
    // The first variable that is not empty decides: LC_ALL overrides LC_PAPER, which overrides
    // LANG. An empty variable counts as unset.
    for (const char *variable : {"LC_ALL", "LC_PAPER", "LANG"}) {
        const QString name = qEnvironmentVariable(variable);
        // Cuts off the encoding: "en_US.UTF-8" becomes "en_US", and a name without a dot stays
        // whole.
        if (!name.isEmpty())
            return QLocale(name.section(QLatin1Char('.'), 0, 0));
    }
    return QLocale::system();
}

const char kSheetWriter[] = "trekora-sheet-writer";

// The program that prints the sheet: beside trekora-cli (in the build), or where the
// installation put it.
QString sheetWriterPath()
{
    const QString beside =
        QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kSheetWriter);
    // The neighbour is preferred, so a build runs its own writer even where another one is
    // installed. The installed path is returned untested; if nothing can be run there, printSheet
    // reports it when the start fails.
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QStringLiteral(TREKORA_LIBEXEC_DIR "/") + QLatin1String(kSheetWriter);
}

// Has the sheet writer print the sheet's HTML into path; false with the reason in error.
bool printSheet(const QString &path, const QString &html, const FieldSheetHeading &heading,
                QString *error)
{
    QProcess writer;
    // The order is the one the writer's main reads: path, paper, title. They are passed as a list
    // without a shell, so a title with spaces stays one argument. The paper must be spelled
    // exactly "Letter" or "A4", or the writer ends with its usage text.
    writer.start(sheetWriterPath(), {path,
                                     heading.paper == SheetPaper::Letter ? QStringLiteral("Letter")
                                                                         : QStringLiteral("A4"),
                                     heading.title});
    if (!writer.waitForStarted()) {
        *error = QStringLiteral("cannot run %1: %2").arg(writer.program(), writer.errorString());
        return false;
    }
    writer.write(html.toUtf8());
    // The writer reads its input to the end before it prints, so it would wait forever if this
    // channel stayed open.
    writer.closeWriteChannel();
    // No time limit (-1), since a long sheet may take a while. A crash and a non-zero exit code
    // both count as failure.
    if (!writer.waitForFinished(-1) || writer.exitStatus() != QProcess::NormalExit
        || writer.exitCode() != 0) {
        // Its last line says why; Qt's own warnings may come before it.
        const QStringList lines = QString::fromLocal8Bit(writer.readAllStandardError())
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        *error = lines.isEmpty() ? writer.errorString() : lines.last();
        return false;
    }
    return true;
}

}   // namespace

int runSheetCommand(const QStringList &arguments, const CliContext &context)
{
    // Held in a variable because parseQueryCommand gets only a pointer into it.
    const std::string usage = sheetUsage();
    QCommandLineParser parser;
    // OutputFileOption keeps a reference to this option, so it must outlive the parseQueryCommand
    // call.
    const QCommandLineOption output(QStringLiteral("o"), QString(), QStringLiteral("OUT.pdf"));
    const QCommandLineOption fifo(QStringLiteral("fifo"));
    const QCommandLineOption json(QStringLiteral("json"));
    const ChoiceOptions choices;
    parser.addOptions({output, fifo, json});
    const QueryCommandArguments given = parseQueryCommand(
        parser, choices, arguments, usage.c_str(), context, OutputFileOption{output, "sheet"});
    if (given.ended)
        return *given.ended;
    const QStringList &inputs = given.inputs;
    const QString &outputPath = given.outputPath;

    // Declared before the lambda, which captures it by reference: an end before the import reports
    // this empty state, a later one whatever the import filled in.
    DownloadImport imported;   // nothing read yet
    // Every end after the arguments are accepted goes through here, so that --json yields its
    // object on failure too. The exit status is passed through unchanged.
    const auto end = [&](const char *outcome, int exitStatus) {
        if (parser.isSet(json))
            printWrittenFileJson(context.out, imported, inputs.size(), outputPath, outcome);
        return exitStatus;
    };
    // Checked before the import, so an unusable output path is reported without reading the Pocket
    // Queries.
    if (const QString outputProblem =
            outputFileProblem(inputs, outputPath, QStringLiteral("the sheet"));
        !outputProblem.isEmpty()) {
        printMessage(context.err, outputProblem);
        return end("write-failed", kExitBadInput);
    }

    const bool fifoOrder = parser.isSet(fifo);
    imported = importForDownload(inputs, fifoOrder, given.choice);
    printImportMessages(context.err, imported, inputs);
    // Messages are already printed at this point; without a built image there is no set of loaded
    // caches to put on a sheet.
    if (!imported.imageBuilt())
        return end("bad-input", kExitBadInput);

    FieldSheetHeading heading;
    heading.title = imported.title;
    heading.home = given.choice.home;
    // Settled once here, so the HTML, the writer's argument and the summary line agree on the
    // paper.
    heading.paper = sheetPaperFor(paperLocale());
    QString error;
    if (!printSheet(outputPath, fieldSheetHtml(imported.caches, imported.chosen, heading), heading,
                    &error)) {
        printMessage(context.err,
                     QStringLiteral("cannot write the sheet %1: %2").arg(outputPath, error));
        // The exit status is the same as for bad input; only the JSON outcome tells the two apart.
        return end("write-failed", kExitBadInput);
    }
    // With --json the object printed by end is the whole output, so this line is left out.
    if (!parser.isSet(json)) {
        printTextLine(context.out, QStringLiteral("%1 caches on the sheet %2 (%3)")
                                       .arg(imported.chosen.size())
                                       .arg(outputPath, heading.paper == SheetPaper::Letter
                                                            ? QStringLiteral("Letter")
                                                            : QStringLiteral("A4")));
    }
    return end("written", kExitDone);
}
