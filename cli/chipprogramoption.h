#pragma once

#include "loader/chipprograms.h"

#include <QCommandLineOption>
#include <QFile>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

class QCommandLineParser;
class ReceiverWorker;
struct CliContext;

// The chip programs of this run: from --chip-programs, then the data folders, then what the
// build carries.
ChipProgramChoice lookUpChipPrograms(const CliContext &context);

// The worker of a command that reaches the receiver, told the chosen chip program folder.
std::unique_ptr<ReceiverWorker> makeReceiverWorker(const CliContext &context);

// Where each chip program comes from, for scripts: {"bootStub": "folder", "burner": "embedded"}.
QJsonObject chipProgramSourcesJson(const ChipProgramChoice &programs);

// --record FILE of info and load: the trace of the command's exchanges, written when it ends.
class TraceRecording
{
public:
    static QCommandLineOption option();

    // Opens the file named by the option, so that a file that cannot be written is found before
    // the receiver is touched; false, after a message on the error stream, when it cannot be.
    bool start(const QCommandLineParser &parser, const CliContext &context);
    // Writes the worker's trace into the file, if one was asked for; the exit status, or 1 for
    // a command that succeeded but whose trace could not be written.
    int finish(const ReceiverWorker &worker, const char *command, int exitStatus,
               const CliContext &context);

private:
    std::unique_ptr<QFile> file;
};
