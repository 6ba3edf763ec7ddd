#pragma once

#include "app/dialogs.h"
#include "device/wait.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Answers the window's dialogs in place of a user and records what they asked.
class DialogRecorder
{
public:
    struct Message
    {
        Dialogs::MessageKind kind;
        QString title;
        QString text;
        QWidget *parent;
        Qt::CursorShape parentCursor;   // the parent's cursor while the box was up
    };

    DialogRecorder();
    ~DialogRecorder();
    DialogRecorder(const DialogRecorder &) = delete;
    DialogRecorder &operator=(const DialogRecorder &) = delete;

    // The answers of the next file dialogs, in order; an empty text is a cancelled dialog.
    void answerFileDialog(const QString &path) { fileAnswers.append(path); }

    QList<Message> messages;
    QList<Dialogs::FileRequest> fileRequests;

private:
    QStringList fileAnswers;
    Dialogs::MessageHandler previousMessageHandler;
    Dialogs::FileHandler previousFileHandler;
};

// No receiver anywhere: the port named for detection does not exist, and the device link's
// waits return at once so that the failed probes cost no real time.
class NoReceiver
{
public:
    static constexpr const char *kMissingPort = "/dev/trekora-no-such-port";

    // onWait, when given, runs at every wait of the device link.
    explicit NoReceiver(WaitFunction onWait = WaitFunction());
    ~NoReceiver();
    NoReceiver(const NoReceiver &) = delete;
    NoReceiver &operator=(const NoReceiver &) = delete;

private:
    WaitFunction previousWait;
    QByteArray previousPort;
    bool hadPort;
};

// A Pocket Query document with the given number of caches, for files the real ones do not cover.
struct GeneratedQuery
{
    int caches = 1;
    QString version = QStringLiteral("1.0");   // null: no version attribute
    QString rootName = QStringLiteral("gpx");
    QString name = QStringLiteral("Generated query");
    QString time = QStringLiteral("2011-03-15T10:05:22Z");

    QByteArray toXml() const;
};

// Writes bytes into a new file of dir and returns its path.
QString writeFile(const QString &dir, const QString &fileName, const QByteArray &bytes);

// The shared real Pocket Query files; empty when the folder is absent.
QString fixturePath(const QString &fileName);
bool fixturesPresent();
