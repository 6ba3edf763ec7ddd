#include "cli/workerreplies.h"

#include "cli/clioutput.h"

#include <QJsonObject>

ReceiverReport probeReceiver(ReceiverWorker &worker)
{
    ReceiverReport report;
    const QMetaObject::Connection connection =
        QObject::connect(&worker, &ReceiverWorker::probed, [&report](const ReceiverReport &found) { report = found; });
    worker.probe();
    QObject::disconnect(connection);
    return report;
}

QJsonObject receiverReportJson(const ReceiverReport &report)
{
    return QJsonObject{
        {QStringLiteral("status"), report.status},
        {QStringLiteral("firmware"), report.firmware},
        {QStringLiteral("database"), report.database},
        {QStringLiteral("versionsKnown"), report.versionsKnown},
        {QStringLiteral("portFound"), report.portFound},
    };
}

void printPortNote(FILE *stream, const ReceiverReport &report)
{
    if (!report.portNote.isEmpty())
        printTextLine(stream, report.portNote);
    if (!report.portAdvice.isEmpty())
        printTextLine(stream, report.portAdvice);
}
