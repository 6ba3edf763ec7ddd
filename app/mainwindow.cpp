#include "app/mainwindow.h"

#include "app/abouttext.h"
#include "app/chosenfiles.h"
#include "app/droppedquery.h"
#include "device/unclaimedbridge.h"
#include "loader/programmingpace.h"
#include "pocketquery/pocketqueryimport.h"
#include "ui_mainwindow.h"

#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>

#include <utility>

MainWindow::MainWindow(std::unique_ptr<ReceiverWorker> receiverWorker, QWidget *parent)
    : QMainWindow(parent),
      ui(std::make_unique<Ui::MainWindow>()),
      worker(receiverWorker ? receiverWorker.release() : new ReceiverWorker)
{
    ui->setupUi(this);
    connectMenus();
    bridgeAdvice = new QLabel(unclaimedBridgeAdvice(), statusBar());
    bridgeAdvice->setObjectName(QStringLiteral("label_bridgeAdvice"));
    bridgeAdvice->setWordWrap(true);
    bridgeAdvice->hide();
    statusBar()->addWidget(bridgeAdvice, 1);
    restoreGeometry(settings.geometry());

    refreshTimer.setSingleShot(true);
    refreshTimer.setInterval(kRefreshDelayMs);
    connect(&refreshTimer, &QTimer::timeout, this, &MainWindow::refreshAfterRun);

    worker->setChipProgramFolder(settings.chipProgramFolder());
    worker->moveToThread(&workerThread);
    connect(&workerThread, &QThread::finished, worker, &QObject::deleteLater);
    connect(worker, &ReceiverWorker::probed, this, &MainWindow::showReport);
    connect(worker, &ReceiverWorker::imported, this, &MainWindow::takeImport);
    connect(worker, &ReceiverWorker::progress, this, &MainWindow::showProgress);
    connect(worker, &ReceiverWorker::programmed, this,
            [this](const LoadResult &result, const QString &text) {
                endProgramming(text);
                showRunDetail(result, text);
            });
    connect(worker, &ReceiverWorker::refused, this, &MainWindow::refuseProgramming);
    workerThread.start();

    showStatusText(tr("Loading..."));
    requestProbe();
}

MainWindow::~MainWindow()
{
    worker->cancel();
    workerThread.quit();
    workerThread.wait();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (downloadRunning()) {
        event->ignore();
        if (closeWhenRunEnds
            || !dialogs.ask(this, tr("Trekora Utility"),
                            tr("A download is being written to the Trekora. Stop it and close?")))
            return;
        closeWhenRunEnds = true;
        worker->cancel();
        return;
    }
    settings.rememberGeometry(saveGeometry());
    event->accept();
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
    chooseFiles(paths);
}

void MainWindow::connectMenus()
{
    connect(ui->action_SelectFile, &QAction::triggered, this, &MainWindow::on_button_SelectFile_clicked);
    connect(ui->action_Download, &QAction::triggered, this, &MainWindow::on_button_Download_clicked);
    connect(ui->action_Quit, &QAction::triggered, this, &QWidget::close);
    connect(ui->action_refreshHandyInfo, &QAction::triggered, this,
            &MainWindow::on_button_refreshHandyInfo_clicked);
    connect(ui->action_About, &QAction::triggered, this, &MainWindow::showAbout);
    connect(ui->action_chipPrograms, &QAction::triggered, this, &MainWindow::chooseChipPrograms);
    connect(ui->action_saveDiagnosticTrace, &QAction::triggered, this, &MainWindow::saveDiagnosticTrace);
}

void MainWindow::on_button_SelectFile_clicked()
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
        ui->label_SelectedFile->setText(shown);
    ui->label_SelectedFile->setToolTip(paths.size() > 1 ? paths.join(QLatin1Char('\n')) : QString());
    statusBar()->clearMessage();
}

void MainWindow::showAbout()
{
    dialogs.showMessage(Dialogs::MessageKind::About, this, tr("About Trekora Utility"),
                        aboutText(settings.chipProgramFolder()));
}

void MainWindow::on_button_Download_clicked()
{
    if (downloadRunning()) {
        warnDownloadBusy();
        return;
    }
    // A probe still running keeps its place: the worker reads the file after it.
    state = State::Importing;
    setCursor(Qt::WaitCursor);
    QMetaObject::invokeMethod(
        worker,
        [worker = worker, paths = selectedFiles, fifoOrder = ui->radio_fifo->isChecked()] {
            worker->importFiles(paths, fifoOrder);
        },
        Qt::QueuedConnection);
}

void MainWindow::on_button_refreshHandyInfo_clicked()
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

void MainWindow::requestProbe()
{
    if (state == State::Probing) {
        probeAgain = true;
        return;
    }
    state = State::Probing;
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
    state = refreshTimer.isActive() ? State::WaitingForRefresh : State::Idle;
}

void MainWindow::showReport(const ReceiverReport &report)
{
    setInfoLabels(report.status, report.firmware, report.database, true);
    showBridgeAdvice(report.bridgeUnclaimed);
    // A Download clicked during the probe has taken over; its end brings a refresh of its own.
    if (state != State::Probing)
        return;
    if (std::exchange(probeAgain, false)) {
        QMetaObject::invokeMethod(worker, &ReceiverWorker::probe, Qt::QueuedConnection);
        return;
    }
    settle();
}

// Says why no receiver was found when its bridge has no serial port, and takes the advice back
// once a probe no longer needs it.
void MainWindow::showBridgeAdvice(bool bridgeUnclaimed)
{
    // The bar hides its widgets behind a message: the advice matters more than the last one.
    if (bridgeUnclaimed)
        statusBar()->clearMessage();
    bridgeAdvice->setVisible(bridgeUnclaimed);
}

void MainWindow::takeImport(const DownloadImport &import)
{
    if (closeWhenRunEnds) {
        // Closing was confirmed while the file was read: nothing is written.
        setCursor(Qt::ArrowCursor);
        settle();
        close();
        return;
    }
    const ImportStatus status = import.outcome.status;
    if (status == ImportStatus::NoFileChosen || status == ImportStatus::CannotRead) {
        // Nothing was read, so these come without the wait cursor.
        setCursor(Qt::ArrowCursor);
        showImportFailure(import);
        showMessage(Dialogs::MessageKind::Warning, import.outcome.message);
        settle();
        return;
    }
    if (import.failedFile.isEmpty())
        showImportSummary(import);
    else
        showImportFailure(import);
    if (import.overLimit())
        showMessage(Dialogs::MessageKind::Information, overLimitWarningText());
    if (!import.imageBuilt()) {
        showMessage(Dialogs::MessageKind::Information, import.outcome.message);
        setCursor(Qt::ArrowCursor);
        settle();
        return;
    }
    setCursor(Qt::ArrowCursor);
    startProgramming(import.image);
}

void MainWindow::startProgramming(const QByteArray &image)
{
    state = State::Programming;
    ui->progressBar_1->setMaximum(chunkCountFor(qint32(image.size())));
    ui->progressBar_1->setMinimum(0);
    ui->progressBar_1->reset();
    showStatusText(tr("Database upgrading...   Please wait, this may take a few minutes!"));
    QMetaObject::invokeMethod(
        worker, [worker = worker, image] { worker->program(image); }, Qt::QueuedConnection);
}

void MainWindow::showProgress(int chunksWritten)
{
    ui->progressBar_1->setValue(chunksWritten);
}

void MainWindow::endProgramming(const QString &text)
{
    setInfoLabels(text, QString(), QString(), true);
    ui->progressBar_1->reset();
    statusBar()->showMessage(text);
    state = State::WaitingForRefresh;
    if (closeWhenRunEnds) {
        close();
        return;
    }
    refreshTimer.start();
}

void MainWindow::showImportSummary(const DownloadImport &import)
{
    const QString date = import.date ? queryDateText(*import.date) : tr("no date, today's is used");
    const MergeCounts &counts = import.counts;
    // The names go in last, so that a "%" in them is never taken for a place of its own.
    QString summary;
    if (counts.files > 1) {
        summary = tr("%6 (%7): %1 files, %2 caches read, %3 duplicates dropped, %4 will be loaded, "
                     "%5 dropped by the limit")
                      .arg(counts.files)
                      .arg(counts.cachesRead)
                      .arg(counts.duplicates)
                      .arg(counts.loaded)
                      .arg(counts.droppedByLimit())
                      .arg(import.title, date);
    } else {
        summary = tr("%3 (%4): %1 caches found, %2 will be loaded")
                      .arg(counts.cachesRead)
                      .arg(counts.loaded)
                      .arg(import.title, date);
    }
    // Which entry of an archive was read: one line for each archive that held several.
    const QString note = import.outcome.note;
    if (!note.isEmpty())
        summary += QLatin1String(". ") + QString(note).replace(QLatin1Char('\n'), QLatin1Char(' '));
    statusBar()->showMessage(summary);
}

// The box keeps its text; the status bar names the file that stopped the load.
void MainWindow::showImportFailure(const DownloadImport &import)
{
    if (import.failedFile.isEmpty())
        return;
    const QString name = QFileInfo(import.failedFile).fileName();
    if (selectedFiles.size() > 1) {
        statusBar()->showMessage(tr("Stopped at %3 (file %1 of %2): nothing was loaded")
                                     .arg(selectedFiles.indexOf(import.failedFile) + 1)
                                     .arg(selectedFiles.size())
                                     .arg(name));
    } else {
        statusBar()->showMessage(tr("%1: nothing was loaded").arg(name));
    }
}

void MainWindow::setInfoLabels(const QString &info, const QString &firmware, const QString &database,
                               bool clearFirst)
{
    if (clearFirst) {
        ui->label_HandyInfoText->clear();
        ui->label_HandyInfoText->setToolTip(QString());
        ui->label_firmware->clear();
        ui->label_database->clear();
    }
    if (!info.isNull())
        ui->label_HandyInfoText->setText(info);
    if (!firmware.isNull())
        ui->label_firmware->setText(firmware);
    if (!database.isNull())
        ui->label_database->setText(database);
}

void MainWindow::showStatusText(const QString &text)
{
    setInfoLabels(text, QString(), QString(), false);
}

void MainWindow::warnDownloadBusy()
{
    showMessage(Dialogs::MessageKind::Warning, tr("There is a download in progress, please wait..."));
}

void MainWindow::showMessage(Dialogs::MessageKind kind, const QString &text)
{
    dialogs.showMessage(kind, this, tr("Trekora Utility"), text);
}
