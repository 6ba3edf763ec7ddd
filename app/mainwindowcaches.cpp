// The caches of the chosen files in the window: the home point, the question when more remain
// than fit, and the field sheet of those that will be loaded.

#include "app/homepointdialog.h"
#include "app/limitquestion.h"
#include "app/mainwindow.h"
#include "pocketquery/fieldsheet.h"
#include "ui_mainwindow.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStatusBar>

// The save action is enabled and disabled from several places here: it starts disabled,
// cachesShown enables it unless a sheet is still being written, and both saved and failed enable
// it again.
void MainWindow::connectCaches()
{
    CacheChooser *chooser = ui->cacheChooser;
    chooser->setHome(settings.homePoint());
    connect(chooser, &CacheChooser::cachesShown, this, [this] {
        // Caches can be shown while an earlier sheet is still being saved; the action then stays
        // disabled until the saver reports its end.
        ui->saveFieldSheetAction->setEnabled(!fieldSheets.busy());
        makeRoomForCaches();
    });
    connect(chooser, &CacheChooser::homePointPicked, this, &MainWindow::setHomePoint);
    connect(ui->fileOrderCheck, &QCheckBox::toggled, chooser, &CacheChooser::setFileOrder);
    connect(ui->homePointAction, &QAction::triggered, this, &MainWindow::chooseHomePoint);
    ui->saveFieldSheetAction->setEnabled(false);
    connect(ui->saveFieldSheetAction, &QAction::triggered, this, &MainWindow::saveFieldSheet);
    connect(&fieldSheets, &FieldSheetSaver::saved, this, [this](const QString &path) {
        ui->saveFieldSheetAction->setEnabled(true);
        statusBar()->showMessage(tr("Field sheet saved: %1").arg(QDir::toNativeSeparators(path)));
    });
    connect(
        &fieldSheets, &FieldSheetSaver::failed, this,
        [this](const QString &path, const QString &reason) {
            ui->saveFieldSheetAction->setEnabled(true);
            showMessage(
                Dialogs::MessageKind::Warning,
                tr("The field sheet %1 could not be saved.").arg(QDir::toNativeSeparators(path)),
                reason);
        });
}

void MainWindow::chooseHomePoint()
{
    // The dialog lives on the heap because open() returns at once; it deletes itself when closed,
    // so no pointer to it may be kept.
    auto *dialog = new HomePointDialog(ui->cacheChooser->selection().home, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this,
            [this, dialog] { setHomePoint(dialog->homePoint()); });
    dialog->open();
}

void MainWindow::setHomePoint(const std::optional<GeoPoint> &point)
{
    // Both ways of choosing a point, the dialog and a pick in the chooser, end here, so the
    // remembered point and the one shown stay the same.
    settings.rememberHomePoint(point);
    ui->cacheChooser->setHome(point);
}

bool MainWindow::confirmWhichCachesFit()
{
    CacheChooser *chooser = ui->cacheChooser;
    const qsizetype remaining = chooser->remaining();
    // A count equal to the limit still fits: with a limit of 100, 100 caches pass without a
    // question and 101 bring it up.
    if (remaining <= chooser->limit())
        return true;
    const Selection &choice = chooser->selection();
    const std::optional<ChoiceOrder> order = askWhichCachesFit(
        dialogs, this, windowTitle(),
        LimitQuestion{remaining, chooser->limit(), choice.home.has_value(), choice.order});
    // Without an answer the chooser keeps its order, and the caller learns of the cancel from the
    // false returned.
    if (order)
        chooser->setOrder(*order);
    return order.has_value();
}

void MainWindow::saveFieldSheet()
{
    CacheChooser *chooser = ui->cacheChooser;
    if (!chooser->lists(selectedFiles) || fieldSheets.busy())
        return;
    const QList<qsizetype> chosen = chooser->chosen();
    if (chosen.isEmpty()) {
        showMessage(Dialogs::MessageKind::Information, nothingChosenText());
        return;
    }
    // The first selected file names the sheet even when several are merged. Just the last suffix
    // is dropped, so "north.part1.gpx" suggests "north.part1.pdf".
    const QString suggested =
        QDir(settings.lastFolder(QDir::currentPath()))
            .filePath(QFileInfo(selectedFiles.first()).completeBaseName() + QStringLiteral(".pdf"));
    QString path =
        dialogs.getSaveFileName(this, tr("Save Field Sheet"), suggested, tr("PDF Files (*.pdf)"));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    const FieldSheetHeading heading{chooser->title(), chooser->selection().home,
                                    sheetPaperFor(QLocale())};
    // Disabled before save() is called, so that a report from the saver has the last word on the
    // action.
    ui->saveFieldSheetAction->setEnabled(false);
    fieldSheets.save(path, chooser->sharedCaches(), chosen, heading);
}
