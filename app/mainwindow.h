#pragma once

#include "app/dialogs.h"
#include "app/windowsettings.h"
#include "loader/receiverworker.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <memory>

class QLabel;

namespace Ui {
class MainWindow;
}

// The utility's one window: loads a Pocket Query into the receiver and shows what it holds.
// Every probe, the import and the programming run on the worker's thread; the window asks by
// queued calls and shows what the worker's signals report, so its event loop never waits.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    enum class State {
        Idle,
        Probing,             // the worker looks for the receiver and reads its versions
        Importing,           // the worker reads the Pocket Query and builds the image
        Programming,         // the worker writes the image
        WaitingForRefresh,   // a run has ended; the panel is probed again when the timer fires
    };

    // Takes a worker without parent, or makes one on the system's serial ports. The first probe
    // starts at once; the panel says "Loading..." until it reports.
    explicit MainWindow(std::unique_ptr<ReceiverWorker> worker = {}, QWidget *parent = nullptr);
    // Cancels a run under way and joins the worker's thread; the worker releases the port.
    ~MainWindow() override;

protected:
    // While a download is being written, asks first; a confirmed close cancels the run and
    // closes once the worker reports its end (receiver restarted, port released).
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private slots:
    void on_button_SelectFile_clicked();
    void on_button_Download_clicked();
    void on_button_refreshHandyInfo_clicked();

private:
    void connectMenus();
    // Select File's answer or dropped files; no path (a cancelled dialog) keeps the choice.
    void chooseFiles(const QStringList &paths);
    void showAbout();
    // Receiver > Chip Programs: the folder of bootstub.bin and burner.bin, remembered.
    void chooseChipPrograms();
    // Help > Save Diagnostic Trace: the worker's trace of the last probes and run, into a file.
    void saveDiagnosticTrace();
    // The worker would not start a run (chip programs missing or of the wrong size).
    void refuseProgramming(const QString &message);
    // Where a run stopped, in the panel's tooltip and the status bar.
    void showRunDetail(const LoadResult &result, const QString &text);
    void showImportSummary(const DownloadImport &import);
    void showImportFailure(const DownloadImport &import);

    bool downloadRunning() const;
    void requestProbe();
    void refreshAfterRun();
    void settle();

    void showReport(const ReceiverReport &report);
    void showBridgeAdvice(bool bridgeUnclaimed);
    void takeImport(const DownloadImport &import);
    void startProgramming(const QByteArray &image);
    void showProgress(int chunksWritten);
    void endProgramming(const QString &text);

    // A null text leaves its label as it is; an empty one empties it.
    void setInfoLabels(const QString &info, const QString &firmware, const QString &database, bool clearFirst);
    void showStatusText(const QString &text);
    void showMessage(Dialogs::MessageKind kind, const QString &text);
    void warnDownloadBusy();

    std::unique_ptr<Ui::MainWindow> ui;
    Dialogs dialogs;
    WindowSettings settings;
    QThread workerThread;
    ReceiverWorker *worker;   // lives in workerThread, which deletes it when it finishes
    QTimer refreshTimer;      // kRefreshDelayMs after each run
    // In the status bar, wrapped so that it is read whole; shown while the receiver's bridge is on
    // the USB bus without a serial port.
    QLabel *bridgeAdvice;
    QStringList selectedFiles;   // merged in this order
    State state = State::Idle;
    bool probeAgain = false;  // Refresh or the timer came while a probe was running
    bool closeWhenRunEnds = false;   // the user confirmed closing during a download

    friend class MainWindowProbe;   // lets the tests and the window benchmark reach its state and seams
};
