/*
 * Turns the probe result a receiver worker signals into a plain return value, and renders such a
 * report as a JSON object or as messages about the port. Nothing is kept between calls.
 */
#include "cli/workerreplies.h"

#include "cli/clioutput.h"
#include "cli/resultcodes.h"

#include <QJsonObject>

ReceiverReport probeReceiver(ReceiverWorker &worker)
{
    ReceiverReport report;
    // The worker runs on this thread: the report is in before probe() returns.
    const QMetaObject::Connection connection = QObject::connect(
        &worker, &ReceiverWorker::probed, &worker,
        [&report](const ReceiverReport &found) { report = found; }, Qt::DirectConnection);
    // If the worker signals nothing, the report keeps its default values.
    worker.probe();
    // The lambda holds a reference to the local report, so the connection has to end before this
    // function returns.
    QObject::disconnect(connection);
    return report;
}

QJsonObject receiverReportJson(const ReceiverReport &report)
{
    return QJsonObject{
        {QStringLiteral("status"), report.status},
        {QStringLiteral("detection"), detectionCode(report)},
        {QStringLiteral("firmware"), report.firmware},
        {QStringLiteral("database"), report.database},
        {QStringLiteral("versionsKnown"), report.versionsKnown},
        {QStringLiteral("portFound"), report.portFound},
        {QStringLiteral("port"), report.portFound ? QJsonValue(report.port) : QJsonValue()},
    };
}

void printPortNote(FILE *stream, const ReceiverReport &report)
{
    if (!report.portNote.isEmpty())
        printMessage(stream, report.portNote);
    if (!report.portAdvice.isEmpty())
        printMessage(stream, report.portAdvice);
}
