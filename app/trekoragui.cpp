/*
 * Reads the chosen Pocket Query, builds a database image from it and writes that image to the
 * receiver, all from the window's own thread. The import runs in one call; the programming then
 * goes chunk by chunk, each started by a single-shot timer, so the event loop runs in between.
 * downloadBusy spans both phases and keeps a second download or a session reset out. Each loader
 * stage passes through checkPgrmResult(), and success and failure alike finish in
 * endProgramming(), which frees the window and schedules a refresh of the receiver's details.
 */
#include "app/trekoragui.h"

#include "app/dialogs.h"
#include "loader/ctrekloader.h"
#include "loader/ctreksession.h"
#include "loader/programmingplan.h"
#include "pocketquery/cachedatabase.h"
#include "pocketquery/pocketqueryimport.h"
#include "ui_trekoragui.h"

#include <QDir>
#include <QTimer>

namespace {
// These names tell stageFailureText() which stage returned the failing code.
const QString kInitStage = QStringLiteral("pgrmInit");
const QString kChunkStage = QStringLiteral("pgrmFileChunk");
const QString kCleanupStage = QStringLiteral("pgrmCleanup");

// Shows the wait cursor over the window while a file is read; the arrow comes back when the
// import ends, after whatever box it showed was closed.
class WaitCursor
{
public:
    explicit WaitCursor(QWidget *window) : window(window) { window->setCursor(Qt::WaitCursor); }
    ~WaitCursor() { window->setCursor(Qt::ArrowCursor); }
    // A copy would bring the arrow back when it was destroyed, while the import was still running.
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    QWidget *window;
};

// A file that was not chosen or cannot be read is a warning; the other outcomes are shown as
// information.
Dialogs::MessageKind messageKindFor(ImportStatus status)
{
    switch (status) {
    case ImportStatus::NoFileChosen:
    case ImportStatus::CannotRead:
        return Dialogs::MessageKind::Warning;
    default:
        return Dialogs::MessageKind::Information;
    }
}
} // namespace

trekoraGui::trekoraGui(QWidget *parent) : QMainWindow(parent), ui(new Ui::trekoraGui)
{
    // The labels must exist before initHandyInfo() writes to them, and the loader before it asks
    // for a session.
    ui->setupUi(this);
    cacheDb = new CacheDatabase;
    loader = new CTrekLoader;
    initHandyInfo();
}

trekoraGui::~trekoraGui()
{
    // The session is closed while its loader still exists. The database goes last, since the
    // loader was handed pointers into its image.
    loader->closeSession();
    delete loader;
    delete ui;
    delete cacheDb;
}

void trekoraGui::setInfoLabels(QString info, QString firmware, QString database, bool clearFirst)
{
    // Combined with null texts this blanks labels: endProgramming() passes only a message, so the
    // firmware and database labels stay empty until a refresh fills them.
    if (clearFirst) {
        ui->label_HandyInfoText->clear();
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

void trekoraGui::showStatusText(QString text)
{
    setInfoLabels(text, QString(), QString(), false);
}

void trekoraGui::on_button_SelectFile_clicked()
{
    selectedFile = Dialogs::getOpenFileName(this, tr("Open Pocket Query File..."), QDir::currentPath(),
                                            tr("Pocket Query Files (*.gpx)"));
    if (selectedFile.isEmpty())
        return;
    // Keeps what follows the last slash: "/home/me/caches.gpx" is shown as "caches.gpx".
    const QString fileName = selectedFile.section(QLatin1Char('/'), -1);
    if (!fileName.isEmpty())
        ui->label_SelectedFile->setText(fileName);
}

void trekoraGui::on_button_Download_clicked()
{
    if (downloadBusy == 1) {
        warnDownloadBusy();
        return;
    }
    // Taken before the import, so that a refresh timer left from an earlier run finds the window
    // busy if it fires while a message box is open.
    downloadBusy = 1;
    // True means that programming was handed over, not that it succeeded. The flag is then left to
    // endProgramming(), which has already cleared it if the first stage failed.
    if (!importAndProgram())
        downloadBusy = 0;
}

void trekoraGui::on_button_refreshHandyInfo_clicked()
{
    if (downloadBusy == 1) {
        warnDownloadBusy();
        return;
    }
    refreshAfterProgram();
}

void trekoraGui::on_radio_fifo_toggled()
{
    fifoOrder = ui->radio_fifo->isChecked() ? 1 : 0;
}

void trekoraGui::refreshAfterProgram()
{
    // A download begun within the refresh delay writes through the current session;
    // replacing it now would cut that download off. Its own end schedules a new refresh.
    if (downloadBusy == 1)
        return;
    // When no session results, the labels keep their present texts.
    loader->resetSession();
    if (loader->hasSession())
        fillHandyInfo();
}

void trekoraGui::programFileChunk()
{
    // The last chunk may be shorter than kChunkSize: with 10 bytes left, length is 10. bytesSent
    // serves both as the offset given to the loader and as the position in the image.
    const qint32 length = qMin(imageSize - bytesSent, kChunkSize);
    // On a failure checkPgrmResult() has already ended the run, so returning without a new timer
    // is enough to stop the chain of chunks.
    if (!checkPgrmResult(loader->pgrmFileChunk(length, bytesSent, imageBytes + bytesSent), kChunkStage))
        return;
    // Counted only after the loader accepted the chunk: with 5 in total and 4 left, the bar shows
    // 1.
    --chunksLeft;
    ui->progressBar_1->setValue(chunkTotal - chunksLeft);
    bytesSent += length;
    if (chunksLeft > 0) {
        QTimer::singleShot(kChunkDelayMs, this, &trekoraGui::programFileChunk);
        return;
    }
    if (!checkPgrmResult(loader->pgrmCleanup(), kCleanupStage))
        return;
    endProgramming(tr("Flash Programming Done."));
}

void trekoraGui::initHandyInfo()
{
    setInfoLabels(tr("Loading..."), QString(), QString(), false);
    loader->createSession();
    if (loader->hasSession())
        fillHandyInfo();
}

void trekoraGui::fillHandyInfo()
{
    // Callers check hasSession() first, because the session is used here without a null check.
    const CTrekSession *session = loader->currentSession();
    loaderMessage = session->statusText();
    setInfoLabels(loaderMessage, session->firmwareText(), session->databaseText(), false);
}

bool trekoraGui::buildImage(qint32 count, qint32 dateMissing, qint32 &imageLength)
{
    // The count and the date flag are changed in a copy, so pq keeps what the import stored in it.
    PocketQuery query = pq;
    query.cacheCount = count;
    query.pqDateMissing = dateMissing;
    // The leading :: selects the free function; without it the name would find this method, which
    // takes other arguments.
    return ::buildImage(*cacheDb, query, fifoOrder == 1, &imageLength);
}

// Sets up the state that programFileChunk() works through and runs the init stage. The bytes are
// not copied, so they must stay valid and unchanged until the last chunk has been sent.
void trekoraGui::startProgramming(qint32 size, const unsigned char *bytes)
{
    chunkTotal = chunkCountFor(size);
    chunksLeft = chunkTotal;
    bytesSent = 0;
    imageSize = size;
    imageBytes = bytes;
    ui->progressBar_1->setMaximum(chunkTotal);
    ui->progressBar_1->setMinimum(0);
    ui->progressBar_1->reset();
    showStatusText(tr("Database upgrading...   Please wait, this may take a few minutes!"));
    if (checkPgrmResult(loader->pgrmInit(imageSize, kCacheDatabaseImageType), kInitStage))
        QTimer::singleShot(kFirstChunkDelayMs, this, &trekoraGui::programFileChunk);
}

// Returns true to go on. Any other code ends the whole run here, so callers must only return and
// must not call endProgramming() themselves.
bool trekoraGui::checkPgrmResult(qint32 code, const QString &stage)
{
    if (code == CTrekLoader::kStageOk)
        return true;
    const QString text = stageFailureText(code, stage, *loader);
    if (code == CTrekLoader::kStageFailed)
        loaderMessage = text;
    endProgramming(text);
    return false;
}

void trekoraGui::endProgramming(const QString &text)
{
    setInfoLabels(text, QString(), QString(), true);
    ui->progressBar_1->reset();
    // Must be cleared by the time the refresh fires, because refreshAfterProgram() does nothing
    // while a download is marked as busy.
    downloadBusy = 0;
    QTimer::singleShot(kRefreshDelayMs, this, &trekoraGui::refreshAfterProgram);
}

// Reads the chosen file, builds the image and hands it to the driver. False when the
// download ended before programming began (the user has been told why).
bool trekoraGui::importAndProgram()
{
    PocketQueryImport import;
    const ImportOutcome opened = import.open(selectedFile);
    if (opened.status != ImportStatus::Ready) {
        showImportFailure(opened);
        return false;
    }

    // Created only once the file has opened; its destructor restores the arrow on each of the
    // returns below.
    const WaitCursor waitCursor(this);
    const ImportOutcome parsed = import.read(pq, *cacheDb, fifoOrder == 1);
    if (parsed.status != ImportStatus::Ready) {
        showImportFailure(parsed);
        return false;
    }
    // Going over the limit does not stop the download: the user is told, and the image is built
    // afterwards.
    if (parsed.overLimit)
        showMessage(Dialogs::MessageKind::Information, overLimitWarningText());

    qint32 length = 0;
    if (!buildImage(pq.cacheCount, pq.pqDateMissing, length)) {
        showMessage(Dialogs::MessageKind::Information, imageFailedText());
        return false;
    }
    // The image stays inside cacheDb, which the next import reads into as well; downloadBusy holds
    // that import back while chunks are still being sent from it.
    startProgramming(length, cacheDb->image);
    return true;
}

void trekoraGui::showMessage(Dialogs::MessageKind kind, const QString &text)
{
    Dialogs::showMessage(kind, this, tr("Trekora Utility"), text);
}

void trekoraGui::showImportFailure(const ImportOutcome &outcome)
{
    showMessage(messageKindFor(outcome.status), outcome.message);
}

void trekoraGui::warnDownloadBusy()
{
    showMessage(Dialogs::MessageKind::Warning, tr("There is a download in progress, please wait..."));
}
