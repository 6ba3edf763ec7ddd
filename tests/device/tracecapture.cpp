/*
 * Diverts the messages of one logging category into a list and passes other messages on to the
 * handler that was there before. The state is shared by the whole process, so one capture has to
 * end before the next begins.
 */
#include "tracecapture.h"

#include <QLoggingCategory>
#include <QtGlobal>

namespace {
// Qt's message handler is one function for the process; what it needs lives here.
QStringList capturedLines;
QByteArray capturedCategory;
QtMessageHandler previousHandler = nullptr;

void captureTrace(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Compares the text of the names, not the pointers.
    if (context.category && capturedCategory == context.category)
        capturedLines << message;
    else if (previousHandler)
        previousHandler(type, context, message);
}
}   // namespace

TraceCapture::TraceCapture(const char *category)
{
    // The list and the category are set before the handler is installed, so the first message
    // handled already meets the new state.
    capturedLines.clear();
    capturedCategory = category;
    QLoggingCategory::setFilterRules(QStringLiteral("%1.debug=true").arg(QLatin1String(category)));
    previousHandler = qInstallMessageHandler(captureTrace);
}

TraceCapture::~TraceCapture()
{
    qInstallMessageHandler(previousHandler);
    QLoggingCategory::setFilterRules(QString());
}

QStringList TraceCapture::lines() const
{
    return capturedLines;
}
