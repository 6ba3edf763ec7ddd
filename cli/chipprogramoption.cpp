/*
 * Gives the command-line commands a receiver worker, the chip program choice and an optional trace
 * file. The lookup and the worker take their folder from the same context, so both follow one
 * setting. For a trace, start() must come before finish(), which writes the worker's trace into
 * the file that start() opened.
 */
#include "cli/chipprogramoption.h"

#include "cli/clicontext.h"
#include "cli/clioutput.h"
#include "loader/receiverworker.h"
#include "trekora/version.h"

#include <QCommandLineParser>
#include <QDir>

namespace {
constexpr int kExitTraceNotWritten = 1;
}   // namespace

ChipProgramChoice lookUpChipPrograms(const CliContext &context)
{
    return lookUpChipPrograms(context.chipProgramFolder);
}

std::unique_ptr<ReceiverWorker> makeReceiverWorker(const CliContext &context)
{
    std::unique_ptr<ReceiverWorker> worker = context.makeWorker(context.namedPort);
    worker->setChipProgramFolder(context.chipProgramFolder);
    return worker;
}

QJsonObject chipProgramSourcesJson(const ChipProgramChoice &programs)
{
    return {{QStringLiteral("bootStub"), chipProgramSourceName(programs.bootStub.source)},
            {QStringLiteral("burner"), chipProgramSourceName(programs.burner.source)}};
}

QCommandLineOption TraceRecording::option()
{
    return QCommandLineOption(QStringLiteral("record"),
                              QStringLiteral("Write a diagnostic trace to FILE."),
                              QStringLiteral("FILE"));
}

bool TraceRecording::start(const QCommandLineParser &parser, const CliContext &context)
{
    const QString path = parser.value(option());
    // Without the option, or with an empty value, the file stays null, and finish() then passes
    // the exit status through.
    if (path.isEmpty())
        return true;
    file = std::make_unique<QFile>(path);
    // An existing file is emptied here, before there is a trace to replace it.
    if (file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        return true;
    printTextLine(context.err, QStringLiteral("trekora-cli: cannot write the trace %1: %2")
                                   .arg(QDir::toNativeSeparators(path), file->errorString()));
    return false;
}

int TraceRecording::finish(const ReceiverWorker &worker, const char *command, int exitStatus,
                           const CliContext &context)
{
    if (!file)
        return exitStatus;
    const QJsonObject header{{QStringLiteral("program"), QStringLiteral("trekora-cli")},
                             {QStringLiteral("version"), QStringLiteral(TREKORA_VERSION)},
                             {QStringLiteral("command"), QLatin1String(command)}};
    const QByteArray trace = worker.diagnosticTrace(header);
    // QFile buffers writes, so a full disk may show only at the flush; a short write counts as a
    // failure too.
    if (file->write(trace) == trace.size() && file->flush())
        return exitStatus;
    printTextLine(context.err,
                  QStringLiteral("trekora-cli: cannot write the trace %1: %2")
                      .arg(QDir::toNativeSeparators(file->fileName()), file->errorString()));
    // A command's own failure outranks the trace's: 0 becomes 1, but 3 stays 3.
    return exitStatus == 0 ? kExitTraceNotWritten : exitStatus;
}
