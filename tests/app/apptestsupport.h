#pragma once

#include "app/dialogs.h"
#include "app/mainwindow.h"
#include "device/qserialbackend.h"
#include "device/wait.h"
#include "mainwindowprobe.h"
#include "sim/virtualreceiver.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// Answers a window's dialogs in place of a user and records what they asked.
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
        QString informativeText;        // the advice under the text
    };

    explicit DialogRecorder(Dialogs &dialogs);
    ~DialogRecorder();
    DialogRecorder(const DialogRecorder &) = delete;
    DialogRecorder &operator=(const DialogRecorder &) = delete;

    // The answers of the next file dialogs, in order; an empty text or list is a cancelled dialog.
    void answerFileDialog(const QString &path)
    {
        fileAnswers.append(path.isEmpty() ? QStringList() : QStringList{path});
    }
    void answerFileDialog(const QStringList &paths) { fileAnswers.append(paths); }
    // The answers of the next Yes/No questions, in order; No when none is left.
    void answerQuestion(bool yes) { questionAnswers.append(yes); }

    QList<Message> messages;
    QList<Dialogs::FileRequest> fileRequests;
    QList<Dialogs::MessageRequest> questions;

private:
    Dialogs &dialogs;
    QList<QStringList> fileAnswers;
    QList<bool> questionAnswers;
    Dialogs::MessageHandler previousMessageHandler;
    Dialogs::FileHandler previousFileHandler;
    Dialogs::QuestionHandler previousQuestionHandler;
};

// No receiver anywhere: the port the worker is given does not exist, and the waits of a worker
// made here return at once so that the failed probes cost no real time.
class NoReceiver
{
public:
    static constexpr const char *kMissingPort = "/dev/trekora-no-such-port";

    NoReceiver();

    // A worker on the system's serial layer with the given waits (none by default).
    std::unique_ptr<ReceiverWorker> makeWorker(WaitFunction wait = [](int) {});

private:
    QSerialBackend backend;
};

// The socket a virtual receiver is plugged into: a serial backend and a wait function that reach
// whichever receiver is plugged in now, so that one worker can meet a receiver plugged in again.
// Change the receiver only while the worker is idle.
class ReceiverSocket : public SerialBackend
{
public:
    explicit ReceiverSocket(VirtualReceiver *plugged = nullptr) : receiver(plugged) {}

    // nullptr unplugs: the port no longer opens.
    void plug(VirtualReceiver *plugged) { receiver = plugged; }
    WaitFunction waitFunction();

    bool open(const QString &name) override;
    bool configure(qint32 baudRate) override;
    bool setBaudRate(qint32 baudRate) override;
    bool setDataTerminalReady(bool high) override;
    bool setRequestToSend(bool high) override;
    bool purge() override;
    qint64 write(const char *data, qint64 count) override;
    qint64 read(char *data, qint64 count, int intervalMs, int totalMs) override;
    void close() override;
    bool isOpen() const override;
    // With nothing plugged in the device is gone and no name leads to it.
    BackendFailure lastFailure() const override;
    PortNameStatus checkPortName(const QString &name) const override;
    bool isPseudoTerminal(const QString &name) const override;

private:
    VirtualReceiver *receiver;
};

// Holds the worker's thread inside a wait of its link while the gate is shut, so that a test can
// look at the window while the worker is in the middle of a probe or a run. Safe to use from
// both threads. Open it before the window is destroyed, or the window's join never returns.
class WaitGate
{
public:
    explicit WaitGate(WaitFunction inner);

    // The inner wait, held first while the gate is shut. Keep the gate alive while it is used.
    WaitFunction waitFunction();
    void shut();
    void open();
    // True while a wait is held.
    bool holding() const;

private:
    void pass();

    WaitFunction inner;
    mutable std::mutex mutex;
    std::condition_variable opened;
    bool isShut = false;
    bool isHolding = false;
};

// Shuts the gate from the worker's thread when the worker reports its first chunk, so that it is
// held in the pause after that chunk.
void holdAfterFirstChunk(ReceiverWorker &worker, WaitGate &gate);

// The worker's reports and the window's imports, relayed to the GUI thread where QSignalSpy may
// watch them. Made after the window, each relayed report arrives after the window has handled it.
class WorkerSignals : public QObject
{
    Q_OBJECT

public:
    // Made before the window connects to the worker.
    explicit WorkerSignals(ReceiverWorker &worker);
    // The window's imports, once the window is made.
    void relayImports(const QFutureWatcher<DownloadImport> &imports);
    // Whether every report the worker sent (probed, progress, programmed) has been passed on.
    bool allPassedOn() const;

signals:
    void probed(const ReceiverReport &report);
    void imported(const DownloadImport &result);
    void progress(int done, int total);
    void programmed(const LoadResult &result, const QString &text);

private:
    void passOn(const std::function<void()> &emitReport);

    std::atomic<int> sent{0};
    int passedOn = 0;
};

// A window under test with its worker, its dialogs answered by a recorder and the worker's
// reports relayed for QSignalSpy. The window's first probe is under way when it is made.
class WindowUnderTest
{
public:
    explicit WindowUnderTest(std::unique_ptr<ReceiverWorker> worker);
    WindowUnderTest(const WindowUnderTest &) = delete;
    WindowUnderTest &operator=(const WindowUnderTest &) = delete;

    // Runs the event loop until no probe, import or run is under way.
    bool waitUntilSettled(int timeoutMs = 30000);
    // The Handy Info text, firmware and database labels.
    QStringList panel() const;
    // Runs Select File with path as the dialog's answer.
    void selectFile(const QString &path);
    void selectFiles(const QStringList &paths);

    // Before the window, which ends the worker.
    WorkerSignals reports;
    std::unique_ptr<MainWindow> window;
    MainWindowProbe probe;
    DialogRecorder dialogs;
};

// The panel after each report of the worker, in order (the window has handled the report when
// it is taken), after the panel as it stood when the recorder was made.
class PanelRecorder : public QObject
{
    Q_OBJECT

public:
    explicit PanelRecorder(WindowUnderTest &subject);

    QList<QStringList> panels;

private:
    void take();

    WindowUnderTest &subject;
};

// Remembers the text a label had each time it was painted.
class PaintRecorder : public QObject
{
public:
    explicit PaintRecorder(QLabel *label);

    bool eventFilter(QObject *watched, QEvent *event) override;

    QStringList texts;

private:
    QLabel *label;
};

// A worker on the virtual receiver's backend and its named port, with its virtual clock or the
// wait given (such as a gate over that clock).
std::unique_ptr<ReceiverWorker> workerOn(VirtualReceiver &receiver,
                                         WaitFunction wait = WaitFunction());
// A worker on the socket, with the virtual receiver's named port and the socket's clock.
std::unique_ptr<ReceiverWorker> workerOn(ReceiverSocket &socket);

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

// A Pocket Query file of the repository's test files.
QString fixturePath(const QString &fileName);
