#pragma once

#include <QString>

class ReceiverWorker;

// Writes the worker's diagnostic trace (the latest probes and run) into path, with the window's
// name and version in its first line. False, with the system's reason, when it cannot.
bool writeDiagnosticTrace(const ReceiverWorker &worker, const QString &path, QString *reason);

// A name for a new trace file: trekora-trace-YYYYMMDD-HHMMSS.jsonl.
QString diagnosticTraceFileName();
