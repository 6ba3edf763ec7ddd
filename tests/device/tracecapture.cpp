#include "tracecapture.h"

#include <QLoggingCategory>
#include <QtGlobal>

namespace {
QStringList capturedLines;
QtMessageHandler previousHandler = nullptr;

void captureDeviceTrace(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && qstrcmp(context.category, "trekora.device") == 0)
        capturedLines << message;
    else if (previousHandler)
        previousHandler(type, context, message);
}
} // namespace

TraceCapture::TraceCapture()
{
    capturedLines.clear();
    QLoggingCategory::setFilterRules(QStringLiteral("trekora.device.debug=true"));
    previousHandler = qInstallMessageHandler(captureDeviceTrace);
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
