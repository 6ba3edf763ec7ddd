#include "apptestsupport.h"

#include <QDir>
#include <QFile>
#include <QWidget>

DialogRecorder::DialogRecorder()
{
    previousMessageHandler = Dialogs::setMessageHandler([this](const Dialogs::MessageRequest &request) {
        const Qt::CursorShape cursor = request.parent ? request.parent->cursor().shape() : Qt::ArrowCursor;
        messages.append(Message{request.kind, request.title, request.text, request.parent, cursor});
    });
    previousFileHandler = Dialogs::setFileHandler([this](const Dialogs::FileRequest &request) {
        fileRequests.append(request);
        return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    });
}

DialogRecorder::~DialogRecorder()
{
    Dialogs::setMessageHandler(std::move(previousMessageHandler));
    Dialogs::setFileHandler(std::move(previousFileHandler));
}

NoReceiver::NoReceiver(WaitFunction onWait)
    : previousPort(qgetenv("TREKORA_PORT")), hadPort(qEnvironmentVariableIsSet("TREKORA_PORT"))
{
    qputenv("TREKORA_PORT", kMissingPort);
    previousWait = setWaitFunction([onWait](int milliseconds) {
        if (onWait)
            onWait(milliseconds);
    });
}

NoReceiver::~NoReceiver()
{
    setWaitFunction(std::move(previousWait));
    if (hadPort)
        qputenv("TREKORA_PORT", previousPort);
    else
        qunsetenv("TREKORA_PORT");
}

QByteArray GeneratedQuery::toXml() const
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<%1").arg(rootName);
    if (!version.isNull())
        xml += QStringLiteral(" version=\"%1\"").arg(version);
    xml += QStringLiteral(" xmlns=\"http://www.topografix.com/GPX/1/0\""
                          " xmlns:groundspeak=\"http://www.groundspeak.com/cache/1/0\">\n");
    xml += QStringLiteral("  <name>%1</name>\n  <time>%2</time>\n").arg(name, time);
    for (int i = 0; i < caches; ++i) {
        xml += QStringLiteral("  <wpt lat=\"%1\" lon=\"%2\">\n"
                              "    <name>GC%3</name>\n"
                              "    <groundspeak:cache>\n"
                              "      <groundspeak:container>Regular</groundspeak:container>\n"
                              "      <groundspeak:difficulty>1.5</groundspeak:difficulty>\n"
                              "      <groundspeak:terrain>2</groundspeak:terrain>\n"
                              "    </groundspeak:cache>\n"
                              "  </wpt>\n")
                   .arg(45.0 + i * 0.001, 0, 'f', 6)
                   .arg(-73.0 - i * 0.001, 0, 'f', 6)
                   .arg(QString::number(0x1000 + i, 36).toUpper());
    }
    xml += QStringLiteral("</%1>\n").arg(rootName);
    return xml.toUtf8();
}

QString writeFile(const QString &dir, const QString &fileName, const QByteArray &bytes)
{
    const QString path = QDir(dir).filePath(fileName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

QString fixturePath(const QString &fileName)
{
    return QDir(QStringLiteral(TREKORA_FIXTURES_DIR "/pocketquery")).filePath(fileName);
}

bool fixturesPresent()
{
    return QDir(QStringLiteral(TREKORA_FIXTURES_DIR "/pocketquery")).exists();
}
