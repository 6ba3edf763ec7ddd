// The window's chip program folder, its diagnostic trace and where a failed run stopped.

#include "app/abouttext.h"
#include "app/diagnostictrace.h"
#include "app/mainwindow.h"
#include "loader/chipprograms.h"
#include "loader/loaddetail.h"
#include "ui_mainwindow.h"

#include <QDir>
#include <QStatusBar>

void MainWindow::chooseChipPrograms()
{
    // The dialog opens at the remembered folder, or at the default one when none is remembered.
    const QString current = settings.chipProgramFolder();
    const QString folder =
        dialogs.getExistingDirectory(this, tr("Folder of bootstub.bin and burner.bin"),
                                     current.isEmpty() ? defaultChipProgramFolder() : current);
    if (folder.isEmpty())
        return;
    // Checked now, so that a wrong folder is told while the user is at it, not at Download.
    const QString problems = chipProgramFolderProblems(folder);
    if (!problems.isEmpty()) {
        // The names and sizes in the advice come from the loader's own descriptions of the files,
        // not from numbers repeated here.
        const ExpectedChipProgramFile bootStub = expectedBootStubFile();
        const ExpectedChipProgramFile burner = expectedBurnerFile();
        showMessage(
            Dialogs::MessageKind::Warning,
            tr("%1 cannot be used for the chip programs.").arg(QDir::toNativeSeparators(folder)),
            problems + QLatin1Char(' ')
                + tr("Choose the folder that holds both %1 (%2 bytes) and %3 (%4 bytes), "
                     "as the receiver's maker supplies them.")
                      .arg(bootStub.name)
                      .arg(bootStub.size)
                      .arg(burner.name)
                      .arg(burner.size));
        return;
    }
    // Reached only by a folder without problems; a cancelled or refused choice leaves both the
    // setting and the worker's folder as they were.
    settings.rememberChipProgramFolder(folder);
    // The worker lives in another thread, so the folder is set there by its event loop, after any
    // work it is doing now. The lambda holds its own copy of the folder, because this method has
    // returned by the time it runs.
    QMetaObject::invokeMethod(
        worker, [worker = worker, folder] { worker->setChipProgramFolder(folder); },
        Qt::QueuedConnection);
    showMessage(Dialogs::MessageKind::Information,
                tr("Chip programs for the next download: %1.").arg(chipProgramOrigins(folder)));
}

void MainWindow::saveDiagnosticTrace()
{
    const QString path = dialogs.getSaveFileName(
        this, tr("Save Diagnostic Trace"),
        QDir(settings.lastFolder(QDir::homePath())).filePath(diagnosticTraceFileName()),
        tr("Diagnostic traces (*.jsonl)"));
    if (path.isEmpty())
        return;
    // Filled in by the writer for the warning below; it is read only when the write reports
    // failure.
    QString reason;
    if (!writeDiagnosticTrace(*worker, path, &reason)) {
        showMessage(
            Dialogs::MessageKind::Warning,
            tr("Cannot write the trace %1: %2").arg(QDir::toNativeSeparators(path), reason));
        return;
    }
    statusBar()->showMessage(
        tr("Diagnostic trace saved to %1").arg(QDir::toNativeSeparators(path)));
}

void MainWindow::refuseProgramming(const QString &message)
{
    ui->progressBar->reset();
    // The run is settled before close(), because closing passes through closeEvent(), which asks a
    // question while a run could cost the database.
    settle();
    // The user has already confirmed closing, so the window goes without a message box or a new
    // probe.
    if (closeWhenRunEnds) {
        close();
        return;
    }
    statusBar()->showMessage(message);
    showMessage(Dialogs::MessageKind::Warning, message);
    // The panel said a download was being written: it shows the receiver again.
    requestProbe();
}

void MainWindow::showRunDetail(const LoadResult &result, const QString &text)
{
    const QString detail = loadResultDetail(result);
    // Set even when the detail is empty, which removes the tooltip of an earlier run; the status
    // bar is changed only when there is a detail to add.
    ui->handyInfoLabel->setToolTip(detail);
    if (!detail.isEmpty())
        statusBar()->showMessage(text + QStringLiteral(" \u2014 ") + detail);
}
