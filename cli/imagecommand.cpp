// trekora-cli image: the cache database image that Download would program, written to a file.

#include "cli/choiceoptions.h"
#include "cli/clicommands.h"
#include "cli/clicontext.h"
#include "cli/clioutput.h"
#include "cli/exitstatus.h"
#include "cli/fileidentity.h"
#include "cli/imagesummary.h"
#include "cli/querycommandarguments.h"
#include "loader/downloadimport.h"

#include <QCommandLineParser>
#include <QSaveFile>
#include <QString>

#include <string>

namespace {

constexpr int kExitDone = exitCode(ExitStatus::Done);
// Has the same value as kExitBadInput, 2; scripts tell the two cases apart by the JSON outcome.
constexpr int kExitWriteFailed = exitCode(ExitStatus::BadInput);
constexpr int kExitBadInput = exitCode(ExitStatus::BadInput);

const char kImageUsageHead[] =
    "Usage: trekora-cli image IN.gpx|IN.zip... -o OUT.bin [--fifo] [--near LAT,LON]\n"
    "                         [--skip-unavailable] [--json]\n"
    "Reads a Pocket Query as Download does and writes the receiver's cache database image\n"
    "(the exact bytes Download would program) to OUT.bin.\n"
    "Several Pocket Queries are merged in the order given, each query of a zip archive as a\n"
    "file of its own, a file named twice read once: a cache met again (the same code) is kept\n"
    "once, where it first appears, with the record of the newest query that holds it; the\n"
    "limit counts the merged caches, the title is the first query's name followed by \" +N\"\n"
    "for N more, and the date is the newest of the queries' dates.\n"
    "  -o OUT.bin   the image file to write; never one of the Pocket Queries, under any name\n"
    "  --fifo       keep the caches in file order (at most 20), as \"Display by order in file\"\n";
const char kImageUsageTail[] =
    "  --json       print one JSON object instead of the summary, for scripts: format, outcome\n"
    "               (\"written\", \"bad-input\" or \"write-failed\"), message and problem (why a\n"
    "               file was refused), files, failedFile, cachesInFile, duplicates, skipped,\n"
    "               cachesLoaded, droppedByLimit, overLimit, imageSize and output; what was\n"
    "               not reached is null\n"
    "Without a date in any of the files the image carries today's date, as in the window.\n"
    "OUT.bin is replaced only by a whole image: a write that fails leaves it as it was.\n"
    "Exit status: 0 written, 2 bad arguments, a Pocket Query that cannot be loaded (the file's\n"
    "problem is printed with the window's text) or an image file that cannot be written, is\n"
    "a Pocket Query or is not a regular file (a device, FIFO or socket).\n";

// Joins the command's own lines around those shared by the commands that take the choice options,
// so the shared text is kept in one place.
std::string imageUsage()
{
    return std::string(kImageUsageHead) + ChoiceOptions::kUsage + kImageUsageTail;
}

// Replaces the file at path with the image in one step: a failed write leaves no part of it.
bool writeImageFile(const QString &path, const QByteArray &image, const CliContext &context)
{
    // QSaveFile writes to a temporary file and puts it in place at commit(). Returning without a
    // commit discards the temporary file, so an existing image survives.
    QSaveFile file(path);
    // Unbuffered, so that a failing write is seen here: commit() does not notice one that
    // happens while it flushes a buffer, and would put an empty or cut file in place.
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write(image) == image.size()
        && file.commit())
        return true;
    printMessage(
        context.err,
        QStringLiteral("cannot write the image file %1: %2").arg(path, file.errorString()));
    return false;
}

}   // namespace

// Runs in a fixed order: arguments, output path check, import, write, summary. From the path check
// on, every return goes through end, so with --json one object is printed whichever step stops the
// command.
int runImageCommand(const QStringList &arguments, const CliContext &context)
{
    QCommandLineParser parser;
    const QCommandLineOption output(QStringLiteral("o"), QString(), QStringLiteral("OUT.bin"));
    const QCommandLineOption fifo(QStringLiteral("fifo"));
    const QCommandLineOption json(QStringLiteral("json"));
    const ChoiceOptions choices;
    parser.addOptions({output, fifo, json});
    // Kept in a variable because the parsing call gets a pointer into it through c_str().
    const std::string usage = imageUsage();
    const QueryCommandArguments given = parseQueryCommand(
        parser, choices, arguments, usage.c_str(), context, OutputFileOption{output, "image"});
    // Set when the command is over after its arguments; the status is passed on as it is.
    if (given.ended)
        return *given.ended;
    const QStringList &inputs = given.inputs;
    const QString &outputPath = given.outputPath;
    const bool fifoOrder = parser.isSet(fifo);
    DownloadImport imported;   // nothing read yet
    // Captures by reference, so it reports imported as it stands when called: still default before
    // the import, filled in after it. It hands back exitStatus unchanged, which lets one return
    // statement both report and exit.
    const auto end = [&](const char *outcome, int exitStatus) {
        if (parser.isSet(json))
            printWrittenFileJson(context.out, imported, inputs.size(), outputPath, outcome);
        return exitStatus;
    };

    // Checked before anything is read, so an unusable output path costs no import and an input
    // file cannot be replaced by the image.
    if (const QString problem =
            outputFileProblem(inputs, outputPath, QStringLiteral("the image file"));
        !problem.isEmpty()) {
        printMessage(context.err, problem);
        return end("write-failed", kExitWriteFailed);
    }

    imported = importChosen(inputs, fifoOrder, given.givenChoice());
    // Printed before the result is tested, because a successful import can also carry archive
    // notes or the limit warning.
    printImportMessages(context.err, imported, inputs);
    // Nothing has been written at this point, so a refused Pocket Query leaves an existing output
    // file as it was.
    if (!imported.imageBuilt())
        return end("bad-input", kExitBadInput);
    if (!writeImageFile(outputPath, imported.image, context))
        return end("write-failed", kExitWriteFailed);

    // The text summary and the JSON object exclude each other, so a script finds nothing but the
    // object on the output. Messages go to the error stream in both cases.
    if (!parser.isSet(json)) {
        const MergeCounts &counts = imported.counts;
        // Takes the same fifoOrder as the import, so that the summary names the limit that was
        // applied.
        const qint64 limit = cacheLimit(fifoOrder);
        const qint64 imageBytes = imported.image.size();
        // Tested before the number of files, since only this text tells how many caches the
        // choices skipped. Three files with --near therefore get the choice summary, which does
        // not give the file count.
        if (choices.given(parser)) {
            printTextLine(context.out, QStringLiteral("%1, image %2 bytes")
                                           .arg(choiceSummaryText(counts, limit))
                                           .arg(imageBytes));
        } else if (counts.files > 1) {   // several files, or several queries of one archive
            printTextLine(context.out, QStringLiteral("%1, image %2 bytes")
                                           .arg(mergeSummaryText(counts, limit))
                                           .arg(imageBytes));
        } else {
            printTextLine(context.out,
                          imageSummaryText(counts.loaded, counts.cachesRead, limit, imageBytes));
        }
    }
    return end("written", kExitDone);
}
