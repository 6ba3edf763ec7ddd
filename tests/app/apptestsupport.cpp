/*
 * Lets tests run the main window against a virtual receiver, an empty socket or a missing port,
 * and record what it shows and asks. A worker made here goes into WindowUnderTest, which attaches
 * its signal relay before it builds the window. The relay counts reports as they are sent and
 * passes each on one queued event later, so recorders listening to it, and waits that compare the
 * two counts, see the window after it has dealt with the report. Other helpers hold a worker in
 * its waits and write test files.
 */
#include "apptestsupport.h"

#include "sim/simserialbackend.h"
#include "tests/loader/loadertestsupport.h"
#include "tests/support/virtualreceiverport.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QWidget>

// Puts its own handlers in place of the dialogs' three and keeps the old ones for the destructor
// to restore. The destructor calls into dialogs, so dialogs has to outlive the recorder.
DialogRecorder::DialogRecorder(Dialogs &windowDialogs) : dialogs(windowDialogs)
{
    previousMessageHandler =
        dialogs.setMessageHandler([this](const Dialogs::MessageRequest &request) {
            const Qt::CursorShape cursor =
                request.parent ? request.parent->cursor().shape() : Qt::ArrowCursor;
            messages.append(Message{request.kind, request.title, request.text, request.parent,
                                    cursor, request.informativeText});
        });
    previousFileHandler = dialogs.setFileHandler([this](const Dialogs::FileRequest &request) {
        fileRequests.append(request);
        // A request with no answer queued gets an empty list; otherwise the answer at the front is
        // used up.
        return fileAnswers.isEmpty() ? QStringList() : fileAnswers.takeFirst();
    });
    previousQuestionHandler =
        dialogs.setQuestionHandler([this](const Dialogs::MessageRequest &request) {
            questions.append(request);
            // The && keeps takeFirst() from running on an empty list, and a question with no
            // answer queued gets false.
            return !questionAnswers.isEmpty() && questionAnswers.takeFirst();
        });
}

DialogRecorder::~DialogRecorder()
{
    dialogs.setMessageHandler(std::move(previousMessageHandler));
    dialogs.setFileHandler(std::move(previousFileHandler));
    dialogs.setQuestionHandler(std::move(previousQuestionHandler));
}

NoReceiver::NoReceiver() = default;

std::unique_ptr<ReceiverWorker> NoReceiver::makeWorker(WaitFunction wait)
{
    return std::make_unique<ReceiverWorker>(backend, std::move(wait), portNamed(kMissingPort));
}

WaitFunction ReceiverSocket::waitFunction()
{
    // receiver is looked up at each wait, so the function goes on working when the socket gets
    // another receiver; with none it returns at once and no virtual time passes.
    return [this](int milliseconds) {
        if (receiver)
            receiver->waitFunction()(milliseconds);
    };
}

bool ReceiverSocket::open(const QString &name)
{
    // Like the calls below, fails as a lost port would when no receiver is there: false here, -1
    // from write() and read(), Gone from lastFailure().
    return receiver && receiver->serialBackend().open(name);
}

bool ReceiverSocket::configure(qint32 baudRate)
{
    return receiver && receiver->serialBackend().configure(baudRate);
}

bool ReceiverSocket::setBaudRate(qint32 baudRate)
{
    return receiver && receiver->serialBackend().setBaudRate(baudRate);
}

bool ReceiverSocket::setDataTerminalReady(bool high)
{
    return receiver && receiver->serialBackend().setDataTerminalReady(high);
}

bool ReceiverSocket::setRequestToSend(bool high)
{
    return receiver && receiver->serialBackend().setRequestToSend(high);
}

bool ReceiverSocket::purge()
{
    return receiver && receiver->serialBackend().purge();
}

qint64 ReceiverSocket::write(const char *data, qint64 count)
{
    return receiver ? receiver->serialBackend().write(data, count) : -1;
}

qint64 ReceiverSocket::read(char *data, qint64 count, int intervalMs, int totalMs)
{
    return receiver ? receiver->serialBackend().read(data, count, intervalMs, totalMs) : -1;
}

void ReceiverSocket::close()
{
    if (receiver)
        receiver->serialBackend().close();
}

bool ReceiverSocket::isOpen() const
{
    return receiver && receiver->serialBackend().isOpen();
}

BackendFailure ReceiverSocket::lastFailure() const
{
    return receiver ? receiver->serialBackend().lastFailure() : BackendFailure::Gone;
}

PortNameStatus ReceiverSocket::checkPortName(const QString &name) const
{
    return receiver ? receiver->serialBackend().checkPortName(name) : PortNameStatus::Missing;
}

// The socket is the virtual receiver's kind of line whether or not a receiver is behind it, as a
// pseudo-terminal stays one when its far end stops answering.
bool ReceiverSocket::isPseudoTerminal(const QString &) const
{
    return true;
}

WaitGate::WaitGate(WaitFunction realWait) : inner(std::move(realWait)) {}

WaitFunction WaitGate::waitFunction()
{
    // The gate comes before the inner wait, so a worker held here has not yet begun to wait. The
    // function captures this, so the gate has to outlive it.
    return [this](int milliseconds) {
        pass();
        inner(milliseconds);
    };
}

void WaitGate::shut()
{
    const std::lock_guard<std::mutex> lock(mutex);
    isShut = true;
}

void WaitGate::open()
{
    {
        // The lock is let go before the notification, so a woken thread need not block on the
        // mutex at once.
        const std::lock_guard<std::mutex> lock(mutex);
        isShut = false;
    }
    opened.notify_all();
}

bool WaitGate::holding() const
{
    const std::lock_guard<std::mutex> lock(mutex);
    return isHolding;
}

void WaitGate::pass()
{
    std::unique_lock<std::mutex> lock(mutex);
    // Set under the lock that wait() then releases, so holding() can see true while a thread is
    // stopped here. An open gate lets the thread straight through.
    isHolding = isShut;
    opened.wait(lock, [this] { return !isShut; });
    isHolding = false;
}

void holdAfterFirstChunk(ReceiverWorker &worker, WaitGate &gate)
{
    // Direct, so the gate is shut in the thread that emits progress, before that signal returns;
    // single-shot, so later progress does not shut a gate the test has opened again.
    QObject::connect(
        &worker, &ReceiverWorker::progress, &worker, [&gate] { gate.shut(); },
        Qt::ConnectionType(Qt::DirectConnection | Qt::SingleShotConnection));
}

WorkerSignals::WorkerSignals(ReceiverWorker &worker)
{
    // Counted on the worker's thread as it sends them, ahead of the window's connections.
    const auto count = [this] { ++sent; };
    connect(&worker, &ReceiverWorker::probed, this, count, Qt::DirectConnection);
    connect(&worker, &ReceiverWorker::progress, this, count, Qt::DirectConnection);
    connect(&worker, &ReceiverWorker::programmed, this, count, Qt::DirectConnection);
    // Connected before the window's, each report comes here first and is passed on through one
    // more event, so that it is passed on once the window has handled it.
    connect(&worker, &ReceiverWorker::probed, this, [this](const ReceiverReport &report) {
        passOn([this, report] { emit probed(report); });
    });
    connect(&worker, &ReceiverWorker::progress, this, [this](int done, int total) {
        passOn([this, done, total] { emit progress(done, total); });
    });
    connect(&worker, &ReceiverWorker::programmed, this,
            [this](const LoadResult &result, const QString &text) {
                passOn([this, result, text] { emit programmed(result, text); });
            });
}

void WorkerSignals::relayImports(const QFutureWatcher<DownloadImport> &imports)
{
    connect(&imports, &QFutureWatcher<DownloadImport>::finished, this,
            [this, &imports] { emit imported(imports.result()); });
}

bool WorkerSignals::allPassedOn() const
{
    // A difference means a report is still on its way through the event queue: with three sent and
    // two passed on this is false.
    return passedOn == sent.load();
}

void WorkerSignals::passOn(const std::function<void()> &emitReport)
{
    QMetaObject::invokeMethod(
        this,
        [this, emitReport] {
            ++passedOn;
            emitReport();
        },
        Qt::QueuedConnection);
}

// The relay must read *worker before the pointer is moved into the window, and its connections
// must come before the window's own.
WindowUnderTest::WindowUnderTest(std::unique_ptr<ReceiverWorker> worker)
    : reports(*worker),
      window(std::make_unique<MainWindow>(std::move(worker))),
      probe(*window),
      dialogs(probe.dialogs())
{
    reports.relayImports(probe.importWatcher());
}

bool WindowUnderTest::waitUntilSettled(int timeoutMs)
{
    // A spy made after this wait must not catch a report the window had already handled.
    return QTest::qWaitFor([this] { return probe.settled() && reports.allPassedOn(); }, timeoutMs);
}

QStringList WindowUnderTest::panel() const
{
    const Ui::MainWindow &ui = probe.ui();
    return {ui.handyInfoLabel->text(), ui.firmwareLabel->text(), ui.databaseLabel->text()};
}

void WindowUnderTest::selectFile(const QString &path)
{
    // Queued before the click, because a file request that finds no answer gets an empty list.
    dialogs.answerFileDialog(path);
    QTest::mouseClick(probe.ui().selectFileButton, Qt::LeftButton);
}

void WindowUnderTest::selectFiles(const QStringList &paths)
{
    dialogs.answerFileDialog(paths);
    QTest::mouseClick(probe.ui().selectFileButton, Qt::LeftButton);
}

PanelRecorder::PanelRecorder(WindowUnderTest &window) : subject(window)
{
    // The first entry is the panel as it stood when recording began. The slots hang on the relay,
    // not on the worker, so each later entry shows a report already handled.
    take();
    connect(&subject.reports, &WorkerSignals::probed, this, &PanelRecorder::take);
    connect(&subject.reports, &WorkerSignals::imported, this, &PanelRecorder::take);
    connect(&subject.reports, &WorkerSignals::programmed, this, &PanelRecorder::take);
}

void PanelRecorder::take()
{
    panels.append(subject.panel());
}

PaintRecorder::PaintRecorder(QLabel *painted) : label(painted)
{
    label->installEventFilter(this);
}

bool PaintRecorder::eventFilter(QObject *watched, QEvent *event)
{
    // Each paint adds an entry, so the same text can follow itself; returning false lets the label
    // paint as usual.
    if (watched == label && event->type() == QEvent::Paint)
        texts << label->text();
    return false;
}

std::unique_ptr<ReceiverWorker> workerOn(VirtualReceiver &receiver, WaitFunction wait)
{
    // An empty wait stands for the receiver's own, which advances the virtual clock.
    return std::make_unique<ReceiverWorker>(receiver.serialBackend(),
                                            wait ? std::move(wait) : receiver.waitFunction(),
                                            virtualReceiverPort());
}

std::unique_ptr<ReceiverWorker> workerOn(ReceiverSocket &socket)
{
    return std::make_unique<ReceiverWorker>(socket, socket.waitFunction(), virtualReceiverPort());
}

QByteArray GeneratedQuery::toXml() const
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<%1").arg(rootName);
    if (!version.isNull())
        xml += QStringLiteral(" version=\"%1\"").arg(version);
    xml += QStringLiteral(" xmlns=\"http://www.topografix.com/GPX/1/0\""
                          " xmlns:groundspeak=\"http://www.groundspeak.com/cache/1/0\">\n");
    // The two-argument arg() fills both places in one pass, so a %2 inside name is not taken for a
    // placeholder.
    xml += QStringLiteral("  <name>%1</name>\n  <time>%2</time>\n").arg(name, time);
    for (int i = 0; i < caches; ++i) {
        // i = 3 gives lat 45.003000, lon -73.003000 and, as 0x1003 is 4099 or 35V in base 36, the
        // name GC35V, so each cache is distinct.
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
    // A short write counts as failure like a file that cannot be opened; both give a null path.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

QString fixturePath(const QString &fileName)
{
    return QDir(QStringLiteral(TREKORA_FIXTURES_DIR "/pocketquery")).filePath(fileName);
}
