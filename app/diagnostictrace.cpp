/*
 * Saves the worker's trace under a header naming program and version, and suggests a file name
 * from the local time.
 */
#include "app/diagnostictrace.h"

#include "loader/receiverworker.h"
#include "trekora/version.h"

#include <QDateTime>
#include <QJsonObject>
#include <QSaveFile>

bool writeDiagnosticTrace(const ReceiverWorker &worker, const QString &path, QString *reason)
{
    const QJsonObject header{{QStringLiteral("program"), QStringLiteral("trekora-utility")},
                             {QStringLiteral("version"), QStringLiteral(TREKORA_VERSION)}};
    const QByteArray trace = worker.diagnosticTrace(header);
    QSaveFile file(path);
    // QSaveFile replaces path only at commit, so a failed or short write leaves an existing file
    // as it was.
    if (file.open(QIODevice::WriteOnly) && file.write(trace) == trace.size() && file.commit())
        return true;
    *reason = file.errorString();
    return false;
}

QString diagnosticTraceFileName()
{
    return QStringLiteral("trekora-trace-%1.jsonl")
        .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
}
