#pragma once

#include "app/dialogs.h"
#include "app/fieldsheetsaver.h"
#include "app/windowsettings.h"
#include "loader/downloadimport.h"
#include "loader/receiverworker.h"

#include <QFutureWatcher>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <memory>
#include <optional>

class ElidedLabel;

namespace Ui {
class MainWindow;
}

// The utility's one window: loads a Pocket Query into the receiver and shows what it holds.
// Every probe and the programming run on the worker's thread; the window asks by queued calls and
// shows what the worker's signals report, so its event loop never waits. The import of the Pocket
// Queries runs on Qt's thread pool and hands its result back through a future.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    enum class State {
        Idle,
        Probing,       // the worker looks for the receiver and reads its versions
        Importing,     // the Pocket Query is read and the image built, off the window's thread
        Programming,   // the worker writes the image
        WaitingForRefresh,   // a run has ended; the panel is probed again when the timer fires
    };

    // Takes a worker without parent, or makes one on the system's serial ports. The first probe
    // starts at once; the panel says "Loading..." until it reports.
    explicit MainWindow(std::unique_ptr<ReceiverWorker> worker = {}, QWidget *parent = nullptr);
    // Stops the worker's probe or run at its next wait or read and joins the worker's thread;
    // the worker releases the port.
    ~MainWindow() override;

    // Select File's answer, dropped files or the files named on the command line: they become the
    // chosen Pocket Queries. No path (a cancelled dialog) keeps the choice.
    void chooseFiles(const QStringList &paths);

protected:
    // While a run may still cost the receiver's database, asks first, naming what it costs; a
    // confirmed close stops the run and closes once the worker reports its end. Otherwise
    // (a probe, the file being read, at rest) closes at once.
    void closeEvent(QCloseEvent *event) override;
    // The first time, fits the window to its content once it is laid out.
    void showEvent(QShowEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private slots:
    // The commands of the buttons and of their menu items.
    void selectFile();
    void download();
    void refreshHandyInfo();

private:
    // Each button and menu item is connected here, once; F10 opens the menu and Return presses
    // the focused button, or Download.
    void connectCommands();
    void pressDefaultButton();
    // As large as the content asks, within the screen; the panel scrolls on a small one.
    void fitToContentAndScreen();
    void showAbout();
    // Receiver > Chip Programs: the folder of bootstub.bin and burner.bin, remembered.
    void chooseChipPrograms();
    // The table and the map of the chosen files' caches, the home point and the field sheet.
    void connectCaches();
    // File > Save Field Sheet: the caches that will be loaded, into a PDF.
    void saveFieldSheet();
    // Receiver > Home Point and a cache's "Set as Home Point": measured from in the table and
    // the map, the nearest chosen around it; remembered.
    void chooseHomePoint();
    void setHomePoint(const std::optional<GeoPoint> &point);
    // The table and the map have come: the window grows to show them, within the screen.
    void makeRoomForCaches();
    // When the caches seen in the table are more than fit, asks which to load; false when the
    // user cancels.
    bool confirmWhichCachesFit();
    // Help > Save Diagnostic Trace: the worker's trace of the last probes and run, into a file.
    void saveDiagnosticTrace();
    // The worker would not start a run (chip programs missing or of the wrong size).
    void refuseProgramming(const QString &message);
    // Where a run stopped, in the panel's tooltip and the status bar.
    void showRunDetail(const LoadResult &result, const QString &text);
    void showImportSummary(const DownloadImport &import);
    void showImportFailure(const DownloadImport &import);

    bool downloadRunning() const;
    void setState(State next);
    // Download, Select File and Refresh can be used only while no download is under way.
    void updateCommands();
    // The line under the Handy Info text: where things stand with the receiver and what to do.
    void showReceiverState();
    QString receiverStateText() const;
    // A run is under way and its database is not complete yet.
    bool closeCostsTheDatabase() const;
    QString closeQuestionDetail() const;
    void acceptClose(QCloseEvent *event);
    // Refresh, F5 and the timer: the status bar says so while the probe runs.
    void requestProbe();
    void startProbe();
    void refreshAfterRun();
    void settle();

    void showReport(const ReceiverReport &report);
    void showPortAdvice(const ReceiverReport &report);
    void startImport(const QStringList &paths, bool fifoOrder);
    // Where a finished import lands, on the window's thread: the image goes on to the receiver
    // (after the over-limit question), or the file's fault is told.
    void finishImport(const DownloadImport &import);
    // The image is ready: programs it once the receiver is known to be there.
    void continueDownload();
    void startProgramming(const QByteArray &image);
    void showProgress(int done, int total);
    void endProgramming(const LoadResult &result, const QString &text);

    // A null text leaves its label as it is; an empty one empties it.
    void setInfoLabels(const QString &info, const QString &firmware, const QString &database,
                       bool clearFirst);
    void showStatusText(const QString &text);
    void showMessage(Dialogs::MessageKind kind, const QString &text,
                     const QString &advice = QString());
    void warnDownloadBusy();

    std::unique_ptr<Ui::MainWindow> ui;
    Dialogs dialogs;
    WindowSettings settings;
    FieldSheetSaver fieldSheets;
    QThread workerThread;
    ReceiverWorker *worker;   // lives in workerThread, which deletes it when it finishes
    QTimer refreshTimer;      // kRefreshDelayMs after each run
    // The import under way, beside the worker's probes, so that a file's faults are told at once.
    QFutureWatcher<DownloadImport> importWatcher;
    // In the status bar, elided with the whole advice in its tool tip; shown while the receiver's
    // bridge is on the USB bus without a serial port, or while the user may not open its port.
    ElidedLabel *bridgeAdvice;
    QStringList selectedFiles;   // merged in this order
    State state = State::Idle;
    bool probeRunning = false;
    bool probeAgain = false;      // Refresh or the timer came while a probe was running
    QString messageBeforeProbe;   // the status bar's message, back when the probe has reported
    // What the last probe found: a port to program through, or the bridge without one.
    ReceiverReport lastReport;
    QByteArray pendingImage;   // imported, waiting for a probe before it is programmed
    int runChunks = 0;         // chunks of the run under way or the last one
    // The caches chosen in the table, for the import under way; none: the files as they are.
    std::optional<Selection> importChoice;
    bool closeWhenRunEnds = false;   // the user confirmed closing during a download
    bool sizeRemembered = false;     // the geometry of the last session was restored
    bool shownBefore = false;
    DatabaseState runDatabase = DatabaseState::Untouched;   // of the run under way or the last one

    friend class MainWindowProbe;   // lets the tests and the window benchmark reach its state and
                                    // seams
};
