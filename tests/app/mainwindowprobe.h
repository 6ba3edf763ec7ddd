#pragma once

#include "app/mainwindow.h"
#include "ui_mainwindow.h"

// Reaches the window's state, seams and private steps for its tests and the window benchmark
// (the window names it a friend).
class MainWindowProbe
{
public:
    explicit MainWindowProbe(MainWindow &subject) : window(subject) {}

    Ui::MainWindow &ui() const { return *window.ui; }
    Dialogs &dialogs() const { return window.dialogs; }
    // The worker lives on the window's thread: only its thread-safe cancel() and its signals
    // may be used from here.
    ReceiverWorker &worker() const { return *window.worker; }
    // Reports each import's end on the window's thread, after the window has taken it.
    const QFutureWatcher<DownloadImport> &importWatcher() const { return window.importWatcher; }
    MainWindow::State state() const { return window.state; }
    // Neither a probe, an import nor a run is under way.
    bool settled() const
    {
        return window.state == MainWindow::State::Idle
               || window.state == MainWindow::State::WaitingForRefresh;
    }
    const QStringList &selectedFiles() const { return window.selectedFiles; }

    const QTimer &refreshTimer() const { return window.refreshTimer; }
    // What the refresh timer does when it fires, now instead of kRefreshDelayMs later.
    void fireRefreshTimer() const
    {
        window.refreshTimer.stop();
        window.refreshAfterRun();
    }

    void setInfoLabels(const QString &info, const QString &firmware, const QString &database,
                       bool clearFirst) const
    {
        window.setInfoLabels(info, firmware, database, clearFirst);
    }
    void showStatusText(const QString &text) const { window.showStatusText(text); }
    // What Download does once the worker has built the image.
    void startProgramming(const QByteArray &image) const { window.startProgramming(image); }

private:
    MainWindow &window;
};
