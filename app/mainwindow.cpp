#include "app/mainwindow.h"

#include "app/abouttext.h"
#include "app/chosenfiles.h"
#include "app/droppedquery.h"
#include "app/elidedlabel.h"
#include "app/windowadvice.h"
#include "loader/programmingpace.h"
#include "loader/receiverport.h"
#include "pocketquery/cachedatabase.h"
#include "pocketquery/pocketqueryimport.h"
#include "ui_mainwindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QtConcurrent/QtConcurrentRun>

#include <limits>
#include <utility>

namespace {
// A count as a plural form needs it; no file holds more caches than this.
int pluralCount(qint64 count)
{
    return int(qMin<qint64>(count, std::numeric_limits<int>::max()));
}

// The product's name, the same in every language: the documentation, forum posts and the
// window class know it so.
QString productName()
{
    return QStringLiteral("Trekora Utility");   // not translated: the product's name
}

// Room for a window manager's title bar, in lines of text, which the screen's available area
// does not leave out.
constexpr int kTitleBarLines = 5;
}   // namespace

MainWindow::MainWindow(std::unique_ptr<ReceiverWorker> receiverWorker, QWidget *parent)
    : QMainWindow(parent),
      ui(std::make_unique<Ui::MainWindow>()),
      worker(receiverWorker ? receiverWorker.release() : new ReceiverWorker)
{
    ui->setupUi(this);
    // The window may be smaller than its content, which then scrolls: no least size of the
    // layout's.
    layout()->setSizeConstraint(QLayout::SetNoConstraint);
    ui->fileOrderCheck->setText(
        tr("Keep the file's &order (at most %n caches)", nullptr, kMaxFifoCaches));
    // A box for a name, as a text field is: the palette's Base and Text, in any theme.
    ui->selectedFileLabel->setBackgroundRole(QPalette::Base);
    ui->selectedFileLabel->setForegroundRole(QPalette::Text);
    ui->receiverBusyBar->setFixedWidth(fontMetrics().height() * 4);
    // Room for the longer things it says, so that the panel keeps its height.
    ui->receiverStateLabel->setMinimumHeight(fontMetrics().lineSpacing() * 2);
    connectCommands();
    connectCaches();
    bridgeAdvice = new ElidedLabel(statusBar());
    bridgeAdvice->setObjectName(QStringLiteral("bridgeAdviceLabel"));
    bridgeAdvice->setElideMode(Qt::ElideRight);
    bridgeAdvice->hide();
    statusBar()->addWidget(bridgeAdvice, 1);

    refreshTimer.setSingleShot(true);
    refreshTimer.setInterval(kRefreshDelayMs);
    connect(&refreshTimer, &QTimer::timeout, this, &MainWindow::refreshAfterRun);

    worker->setChipProgramFolder(settings.chipProgramFolder());
    worker->moveToThread(&workerThread);
    connect(&workerThread, &QThread::finished, worker, &QObject::deleteLater);
    connect(worker, &ReceiverWorker::probed, this, &MainWindow::showReport);
    connect(worker, &ReceiverWorker::progress, this, &MainWindow::showProgress);
    connect(worker, &ReceiverWorker::programmed, this,
            [this](const LoadResult &result, const QString &text) {
                endProgramming(result, text);
                showRunDetail(result, text);
            });
    connect(worker, &ReceiverWorker::databaseChanged, this,
            [this](DatabaseState database) { runDatabase = database; });
    connect(worker, &ReceiverWorker::refused, this, &MainWindow::refuseProgramming);
    workerThread.start();
    connect(&importWatcher, &QFutureWatcher<DownloadImport>::finished, this,
            [this] { finishImport(importWatcher.result()); });

    showStatusText(tr("Loading..."));
    startProbe();
    // Sized for the panel as it first shows, unless the user's own size is remembered.
    fitToContentAndScreen();
    sizeRemembered = restoreGeometry(settings.geometry());
    ui->selectFileButton->setFocus();
}

MainWindow::~MainWindow()
{
    // The import cannot be cut short; it reads local files only.
    importWatcher.waitForFinished();
    // A probe or a run ends at its next wait or read, so that the join is short.
    worker->stop();
    workerThread.quit();
    workerThread.wait();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!closeCostsTheDatabase()) {
        acceptClose(event);
        return;
    }
    event->ignore();
    if (closeWhenRunEnds)
        return;   // confirmed already; the window closes when the run reports its end
    const bool stopIt =
        dialogs.ask(this, productName(), tr("Stop loading and close?"), closeQuestionDetail(),
                    tr("&Stop and Close"), tr("&Keep Loading"));
    // The run may have ended, or reached a complete database, while the question was open.
    if (!closeCostsTheDatabase()) {
        if (stopIt)
            acceptClose(event);
        return;
    }
    if (!stopIt)
        return;
    closeWhenRunEnds = true;
    worker->stop();
}

bool MainWindow::closeCostsTheDatabase() const
{
    return state == State::Programming && runDatabase != DatabaseState::Complete;
}

QString MainWindow::closeQuestionDetail() const
{
    const QString stopped = tr("The receiver will be stopped and restarted into its firmware.");
    const QString consequence =
        runDatabase == DatabaseState::Untouched
            ? tr("Nothing has been erased yet: the old database is still there.")
            : tr("Its old database is already erased, so the database may be left incomplete: "
                 "load the Pocket Query again.");
    return stopped + QLatin1Char(' ') + consequence;
}

void MainWindow::acceptClose(QCloseEvent *event)
{
    settings.rememberGeometry(saveGeometry());
    event->accept();
}

void MainWindow::showEvent(QShowEvent *event)
{
    // Polished and laid out for the first time, the content's lines are known to the pixel.
    if (!event->spontaneous() && !std::exchange(shownBefore, true) && !sizeRemembered)
        fitToContentAndScreen();
    QMainWindow::showEvent(event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (!droppedPocketQueries(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    const QStringList paths = droppedPocketQueries(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    // Select File is off during a download; a drop still reaches the window.
    if (downloadRunning()) {
        warnDownloadBusy();
        return;
    }
    chooseFiles(paths);
}

void MainWindow::connectCommands()
{
    connect(ui->selectFileButton, &QPushButton::clicked, this, &MainWindow::selectFile);
    connect(ui->selectFileAction, &QAction::triggered, this, &MainWindow::selectFile);
    connect(ui->downloadButton, &QPushButton::clicked, this, &MainWindow::download);
    connect(ui->downloadAction, &QAction::triggered, this, &MainWindow::download);
    connect(ui->refreshHandyInfoButton, &QPushButton::clicked, this, &MainWindow::refreshHandyInfo);
    connect(ui->refreshHandyInfoAction, &QAction::triggered, this, &MainWindow::refreshHandyInfo);
    connect(ui->quitAction, &QAction::triggered, this, &QWidget::close);
    connect(ui->aboutAction, &QAction::triggered, this, &MainWindow::showAbout);
    connect(ui->chipProgramsAction, &QAction::triggered, this, &MainWindow::chooseChipPrograms);
    connect(ui->saveDiagnosticTraceAction, &QAction::triggered, this,
            &MainWindow::saveDiagnosticTrace);
    connect(new QShortcut(QKeySequence(Qt::Key_F10), this), &QShortcut::activated, this,
            [this] { menuBar()->setActiveAction(ui->fileMenu->menuAction()); });
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this,
                &MainWindow::pressDefaultButton);
}

void MainWindow::pressDefaultButton()
{
    // Outside a dialog a button has no default behaviour of its own.
    if (auto *focused = qobject_cast<QPushButton *>(focusWidget())) {
        focused->animateClick();
        return;
    }
    if (ui->downloadButton->isEnabled())
        ui->downloadButton->animateClick();
}

void MainWindow::fitToContentAndScreen()
{
    // The form's width, or more when the content needs it; no more height than the whole content
    // needs at that width (its wrapped lines counted), so that no empty band lies below the
    // progress bar. On a screen too small for it the panel scrolls, while the progress bar stays
    // in sight.
    QWidget *content = ui->panelContents;
    const QSize contentLeast = content->minimumSizeHint();
    ui->panelScrollArea->setMinimumSize(contentLeast);
    const int shownWidth = qMax(width(), minimumSizeHint().width());
    const QMargins margins = centralWidget()->layout()->contentsMargins();
    // As wide as it is beside a scroll bar, in case the scroll area leaves one while it decides.
    const int contentWidth = shownWidth - margins.left() - margins.right()
                             - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (content->hasHeightForWidth())
        ui->panelScrollArea->setMinimumHeight(
            qMax(contentLeast.height(), content->heightForWidth(contentWidth)));
    QSize size(shownWidth, minimumSizeHint().height());
    ui->panelScrollArea->setMinimumSize(0, 0);
    if (const QScreen *shown = screen())
        size = size.boundedTo(shown->availableGeometry().size()
                              - QSize(0, fontMetrics().height() * kTitleBarLines));
    resize(size);   // The caches listed before the window first showed (files named on the command
                    // line).
    if (ui->cacheChooser->isVisibleTo(this))
        makeRoomForCaches();
}

void MainWindow::makeRoomForCaches()
{
    const int line = fontMetrics().height();
    QSize wanted = size().expandedTo(QSize(line * 84, line * 60));
    // Within the screen with the window manager's frame and title bar around it.
    if (const QScreen *shown = screen())
        wanted = wanted.boundedTo(shown->availableGeometry().size()
                                  - QSize(line, line * kTitleBarLines));
    resize(wanted);
}

void MainWindow::selectFile()
{
    chooseFiles(dialogs.getOpenFileNames(this, tr("Open Pocket Query File..."),
                                         settings.lastFolder(QDir::currentPath()),
                                         tr("Pocket Query Files (*.gpx *.zip)")));
}

void MainWindow::chooseFiles(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    selectedFiles = paths;
    settings.rememberFolderOf(paths.first());
    const QString shown = chosenFilesText(paths);
    if (!shown.isEmpty())
        ui->selectedFileLabel->setText(shown);
    ui->selectedFileLabel->setToolTip(paths.join(QLatin1Char('\n')));
    statusBar()->clearMessage();
    ui->cacheChooser->readFiles(paths);
}

void MainWindow::showAbout()
{
    dialogs.showMessage(Dialogs::MessageKind::About, this, tr("About %1").arg(productName()),
                        aboutText(settings.chipProgramFolder()));
}

void MainWindow::download()
{
    if (downloadRunning()) {
        warnDownloadBusy();
        return;
    }
    const bool fifoOrder = ui->fileOrderCheck->isChecked();
    // Answered at once, whatever the worker is doing.
    if (selectedFiles.isEmpty()) {
        showImportFailure(importForDownload(selectedFiles, fifoOrder));
        return;
    }
    // The caches seen in the table are loaded as chosen there.
    importChoice.reset();
    if (ui->cacheChooser->lists(selectedFiles)) {
        if (!confirmWhichCachesFit())
            return;
        importChoice = ui->cacheChooser->selection();
    }
    setState(State::Importing);
    setCursor(Qt::WaitCursor);
    // The receiver is needed only once the image is built: when the last probe found none, the
    // worker looks again meanwhile.
    if (!lastReport.portFound && !probeRunning)
        requestProbe();
    startImport(selectedFiles, fifoOrder);
}

void MainWindow::refreshHandyInfo()
{
    // A probe now would reopen the port that the download writes through.
    if (downloadRunning()) {
        warnDownloadBusy();
        return;
    }
    requestProbe();
}

bool MainWindow::downloadRunning() const
{
    return state == State::Importing || state == State::Programming;
}

void MainWindow::setState(State next)
{
    state = next;
    updateCommands();
    showReceiverState();
}

void MainWindow::showReceiverState()
{
    const bool busy = state == State::Importing || (probeRunning && state != State::Programming);
    ui->receiverBusyBar->setVisible(busy);
    ui->receiverStateLabel->setText(receiverStateText());
}

QString MainWindow::receiverStateText() const
{
    if (state == State::Importing)
        return tr("Reading the Pocket Query…");
    if (state == State::Programming)
        return tr("Writing the caches into the receiver. Do not unplug it.");
    if (probeRunning)
        return tr("Looking for the receiver…");
    const ReceiverReport &report = lastReport;
    if (report.portInUse)
        return tr("Another program is using the receiver's port %1: close it, then click Refresh "
                  "Handy Info.")
            .arg(report.port);
    if (!report.portAdvice.isEmpty())
        return tr("You may not open the receiver's port %1: the status bar says how to get "
                  "access.")
            .arg(report.port);
    if (report.versionsKnown)
        return tr("Ready: the receiver answered on %1.").arg(report.port);
    if (report.portFound)
        return tr("The receiver on %1 does not answer: switch it on. Download works all the same, "
                  "through its boot loader.")
            .arg(report.port);
    return tr("Not connected: plug the receiver in and click Refresh Handy Info.");
}

void MainWindow::updateCommands()
{
    const bool free = !downloadRunning();
    for (QWidget *button :
         {static_cast<QWidget *>(ui->selectFileButton), static_cast<QWidget *>(ui->downloadButton),
          static_cast<QWidget *>(ui->refreshHandyInfoButton)})
        button->setEnabled(free);
    for (QAction *action : {ui->selectFileAction, ui->downloadAction, ui->refreshHandyInfoAction})
        action->setEnabled(free);
}

void MainWindow::requestProbe()
{
    const QString looking = tr("Looking for the receiver…");
    if (statusBar()->currentMessage() != looking) {
        messageBeforeProbe = statusBar()->currentMessage();
        statusBar()->showMessage(looking);
    }
    startProbe();
}

void MainWindow::startProbe()
{
    if (probeRunning) {
        probeAgain = true;
        return;
    }
    probeRunning = true;
    if (!downloadRunning())
        setState(State::Probing);
    else
        showReceiverState();
    QMetaObject::invokeMethod(worker, &ReceiverWorker::probe, Qt::QueuedConnection);
}

void MainWindow::refreshAfterRun()
{
    // A download begun within the refresh delay ends with a refresh of its own.
    if (downloadRunning())
        return;
    requestProbe();
}

// Back to rest after a probe or a download that ended before programming.
void MainWindow::settle()
{
    pendingImage.clear();
    if (probeRunning)
        setState(State::Probing);
    else
        setState(refreshTimer.isActive() ? State::WaitingForRefresh : State::Idle);
}

void MainWindow::showReport(const ReceiverReport &report)
{
    setInfoLabels(report.status, report.firmware, report.database, true);
    lastReport = report;
    if (std::exchange(probeAgain, false)) {
        showPortAdvice(report);
        QMetaObject::invokeMethod(worker, &ReceiverWorker::probe, Qt::QueuedConnection);
        return;
    }
    probeRunning = false;
    if (statusBar()->currentMessage() == tr("Looking for the receiver…")) {
        if (messageBeforeProbe.isEmpty())
            statusBar()->clearMessage();
        else
            statusBar()->showMessage(messageBeforeProbe);
    }
    showPortAdvice(report);
    showReceiverState();
    if (state == State::Probing)
        settle();
    // A Download waiting for this probe goes on; otherwise its end brings a refresh of its own.
    else if (state == State::Importing && !pendingImage.isEmpty())
        continueDownload();
}

// Says why no receiver was found when its bridge has no serial port, or how to get at a port the
// user may not open, and takes the advice back once a probe no longer needs it.
void MainWindow::showPortAdvice(const ReceiverReport &report)
{
    const QString advice = report.bridgeUnclaimed ? unclaimedBridgeAdvice() : report.portAdvice;
    // The bar hides its widgets behind a message: the advice matters more than the last one.
    if (!advice.isEmpty()) {
        statusBar()->clearMessage();
        bridgeAdvice->setText(advice);
        bridgeAdvice->setToolTip(advice);
    }
    bridgeAdvice->setVisible(!advice.isEmpty());
}

void MainWindow::startImport(const QStringList &paths, bool fifoOrder)
{
    // The import touches no receiver, so it need not wait behind a probe.
    importWatcher.setFuture(QtConcurrent::run([paths, fifoOrder, choice = importChoice] {
        return importChosen(paths, fifoOrder, choice);
    }));
}

void MainWindow::finishImport(const DownloadImport &import)
{
    if (!import.imageBuilt()) {
        const ImportStatus status = import.outcome.status;
        // Nothing was read, so these come without the wait cursor.
        if (status == ImportStatus::NoFileChosen || status == ImportStatus::CannotRead)
            setCursor(Qt::ArrowCursor);
        showImportFailure(import);
        setCursor(Qt::ArrowCursor);
        settle();
        return;
    }
    showImportSummary(import);
    // Asked before the receiver is touched: the answer may keep its database as it is.
    const qint64 loaded = import.counts.loaded;
    // With the table's choice the user has answered before the import.
    const bool load =
        !import.overLimit() || importChoice.has_value()
        || dialogs.ask(
            this, productName(), overLimitQuestion(loaded, loaded + import.counts.droppedByLimit()),
            overLimitDetail(), tr("&Load %n Caches", nullptr, pluralCount(loaded)), tr("&Cancel"));
    setCursor(Qt::ArrowCursor);
    if (!load) {
        settle();
        return;
    }
    pendingImage = import.image;
    continueDownload();
}

void MainWindow::continueDownload()
{
    // A probe under way decides; its report comes back here.
    if (probeRunning)
        return;
    if (!lastReport.portFound) {
        settle();
        showMessage(Dialogs::MessageKind::Warning, ui->handyInfoLabel->text(),
                    noReceiverAdvice(lastReport.bridgeUnclaimed));
        return;
    }
    startProgramming(std::exchange(pendingImage, QByteArray()));
}

void MainWindow::startProgramming(const QByteArray &image)
{
    setState(State::Programming);
    runChunks = chunkCountFor(qint32(image.size()));
    // Busy, without a percentage, while the receiver is switched, the burner sent and the area
    // erased; the first chunk brings the count.
    ui->progressBar->setRange(0, 0);
    runDatabase = DatabaseState::Untouched;
    ui->progressBar->reset();
    showStatusText(tr("Database upgrading...   Please wait, this may take a few minutes!"));
    QMetaObject::invokeMethod(
        worker, [worker = worker, image] { worker->program(image); }, Qt::QueuedConnection);
}

void MainWindow::showProgress(int done, int total)
{
    ui->progressBar->setRange(0, total);
    ui->progressBar->setTextVisible(true);
    ui->progressBar->setValue(done);
}

void MainWindow::endProgramming(const LoadResult &result, const QString &text)
{
    setInfoLabels(text, QString(), QString(), true);
    ui->progressBar->setRange(0, runChunks);
    ui->progressBar->setTextVisible(false);
    ui->progressBar->reset();
    statusBar()->showMessage(text);
    setState(State::WaitingForRefresh);
    if (closeWhenRunEnds) {
        close();
        return;
    }
    refreshTimer.start();
    const QString advice = loadFailureAdvice(result);
    if (!advice.isEmpty())
        showMessage(Dialogs::MessageKind::Warning, text, advice);
}

void MainWindow::showImportSummary(const DownloadImport &import)
{
    const QString date = import.date ? queryDateText(*import.date) : tr("no date, today's is used");
    const MergeCounts &counts = import.counts;
    QStringList counted;
    if (counts.files > 1) {
        counted << tr("%n files", nullptr, counts.files)
                << tr("%n caches read", nullptr, pluralCount(counts.cachesRead))
                << tr("%n duplicates dropped", nullptr, pluralCount(counts.duplicates))
                << tr("%n will be loaded", nullptr, pluralCount(counts.loaded))
                << tr("%n dropped by the limit", nullptr, pluralCount(counts.droppedByLimit()));
    } else {
        counted << tr("%n caches found", nullptr, pluralCount(counts.cachesRead))
                << tr("%n will be loaded", nullptr, pluralCount(counts.loaded));
    }
    // All three in one pass, so that a "%" in the names is never taken for a place of its own.
    //: The Pocket Query's title, its date, then the counts
    QString summary = tr("%1 (%2): %3").arg(import.title, date, counted.join(QLatin1String(", ")));
    // Which entry of an archive was read: one line for each archive that held several.
    const QString note = import.outcome.note;
    if (!note.isEmpty())
        summary += QLatin1String(". ") + QString(note).replace(QLatin1Char('\n'), QLatin1Char(' '));
    statusBar()->showMessage(summary);
}

// The box keeps its text; the status bar and, among several files, the box's advice name the
// file that stopped the load.
void MainWindow::showImportFailure(const DownloadImport &import)
{
    const ImportStatus status = import.outcome.status;
    QString advice = importFailureAdvice(status);
    const QString name = QFileInfo(import.failedFile).fileName();
    if (import.failedFile.isEmpty()) {
        // Every file was read; the image could not be built from what they held.
        if (status != ImportStatus::NoFileChosen)
            showImportSummary(import);
    } else if (selectedFiles.size() > 1) {
        const int position = int(selectedFiles.indexOf(import.failedFile)) + 1;
        statusBar()->showMessage(tr("Stopped at %3 (file %1 of %2): nothing was loaded")
                                     .arg(position)
                                     .arg(selectedFiles.size())
                                     .arg(name));
        advice = tr("The file refused is %3, file %1 of the %2 chosen; nothing was loaded.")
                     .arg(position)
                     .arg(selectedFiles.size())
                     .arg(name)
                 + QLatin1Char(' ') + advice;
    } else {
        statusBar()->showMessage(tr("%1: nothing was loaded").arg(name));
    }
    showMessage(Dialogs::MessageKind::Warning, import.outcome.message, advice);
}

void MainWindow::setInfoLabels(const QString &info, const QString &firmware,
                               const QString &database, bool clearFirst)
{
    if (clearFirst) {
        ui->handyInfoLabel->clear();
        ui->handyInfoLabel->setToolTip(QString());
        ui->firmwareLabel->clear();
        ui->databaseLabel->clear();
    }
    if (!info.isNull())
        ui->handyInfoLabel->setText(info);
    if (!firmware.isNull())
        ui->firmwareLabel->setText(firmware);
    if (!database.isNull())
        ui->databaseLabel->setText(database);
}

void MainWindow::showStatusText(const QString &text)
{
    setInfoLabels(text, QString(), QString(), false);
}

void MainWindow::warnDownloadBusy()
{
    showMessage(Dialogs::MessageKind::Warning,
                tr("There is a download in progress, please wait..."));
}

void MainWindow::showMessage(Dialogs::MessageKind kind, const QString &text, const QString &advice)
{
    dialogs.showMessage(kind, this, productName(), text, advice);
}
