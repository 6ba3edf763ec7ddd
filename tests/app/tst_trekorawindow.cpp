/*
 * Clicks the main window's buttons and checks the labels, the stored path, the busy flag and the
 * dialogs that result. QtTest runs init() before and cleanup() after each test function and each
 * data row, so a row starts with a fresh window and fresh records. A test first sets up the state
 * and the dialog answer, then clicks, then reads the outcome through the probe and the recorder.
 */
#include "app/trekoragui.h"

#include "apptestsupport.h"
#include "trekoraguiprobe.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

class TestTrekoraWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void setInfoLabels_data();
    void setInfoLabels();
    void showStatusTextLeavesVersions();
    void fileDialogRequest();
    void fileSelection_data();
    void fileSelection();
    void cancelledDialogForgetsPathKeepsName();
    void fifoOption();
    void busyGuardRefusesDownload();
    void busyGuardRefusesRefresh();
    void selectFileWorksWhileBusy();

private:
    void clickButton(const char *name);

    // Declared in the order they are built, so implicit destruction also runs backwards: dialogs
    // first, noReceiver last.
    std::unique_ptr<NoReceiver> noReceiver;
    std::unique_ptr<trekoraGui> window;
    std::unique_ptr<TrekoraGuiProbe> probe;
    std::unique_ptr<DialogRecorder> dialogs;
};

// The window is built while noReceiver exists, and the probe comes after the window because it is
// handed a reference to it.
void TestTrekoraWindow::init()
{
    noReceiver = std::make_unique<NoReceiver>();
    window = std::make_unique<trekoraGui>();
    probe = std::make_unique<TrekoraGuiProbe>(*window);
    dialogs = std::make_unique<DialogRecorder>();
}

// Undoes init() in reverse, so the probe is gone before the window it was built on.
void TestTrekoraWindow::cleanup()
{
    dialogs.reset();
    probe.reset();
    window.reset();
    noReceiver.reset();
}

// Finds the button by object name at any depth. If there is none, QVERIFY records the failure but
// leaves only this helper, and the calling test runs on.
void TestTrekoraWindow::clickButton(const char *name)
{
    auto *button = window->findChild<QAbstractButton *>(QString::fromLatin1(name));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

void TestTrekoraWindow::setInfoLabels_data()
{
    QTest::addColumn<QString>("info");
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QString>("database");
    QTest::addColumn<bool>("clearFirst");
    QTest::addColumn<QStringList>("expected");   // info, firmware, database labels afterwards

    // A null and an empty QString compare equal but differ in isNull(). The rows need both: null
    // leaves a label as it is, empty blanks it.
    const QString null;
    const QString empty = QStringLiteral("");
    QTest::newRow("null texts keep labels") << null << null << null << false
                                            << QStringList({"old info", "old firmware", "old database"});
    QTest::newRow("empty texts empty labels") << empty << empty << empty << false << QStringList({"", "", ""});
    QTest::newRow("info only") << QStringLiteral("new info") << null << null << false
                               << QStringList({"new info", "old firmware", "old database"});
    QTest::newRow("versions only") << null << QStringLiteral("FW 2") << QStringLiteral("DB 7") << false
                                   << QStringList({"old info", "FW 2", "DB 7"});
    // With clearFirst a null text no longer keeps the old label, so all three end up blank.
    QTest::newRow("clear first, null texts") << null << null << null << true << QStringList({"", "", ""});
    QTest::newRow("clear first, info only") << QStringLiteral("done") << null << null << true
                                            << QStringList({"done", "", ""});
    QTest::newRow("clear first, all texts") << QStringLiteral("a") << QStringLiteral("b") << QStringLiteral("c")
                                            << true << QStringList({"a", "b", "c"});
}

void TestTrekoraWindow::setInfoLabels()
{
    QFETCH(QString, info);
    QFETCH(QString, firmware);
    QFETCH(QString, database);
    QFETCH(bool, clearFirst);
    QFETCH(QStringList, expected);
    Ui::trekoraGui &ui = probe->ui();
    // Known old texts tell a label left alone from one that was written. In the "info only" row
    // the result is "new info", "old firmware", "old database".
    ui.label_HandyInfoText->setText(QStringLiteral("old info"));
    ui.label_firmware->setText(QStringLiteral("old firmware"));
    ui.label_database->setText(QStringLiteral("old database"));

    window->setInfoLabels(info, firmware, database, clearFirst);

    QCOMPARE(QStringList({ui.label_HandyInfoText->text(), ui.label_firmware->text(), ui.label_database->text()}),
             expected);
}

void TestTrekoraWindow::showStatusTextLeavesVersions()
{
    Ui::trekoraGui &ui = probe->ui();
    ui.label_firmware->setText(QStringLiteral("FW"));
    ui.label_database->setText(QStringLiteral("DB"));
    window->showStatusText(QStringLiteral("status"));
    QCOMPARE(ui.label_HandyInfoText->text(), QStringLiteral("status"));
    QCOMPARE(ui.label_firmware->text(), QStringLiteral("FW"));
    QCOMPARE(ui.label_database->text(), QStringLiteral("DB"));
}

void TestTrekoraWindow::fileDialogRequest()
{
    // No answer is prepared here, since only the request itself is checked.
    clickButton("button_SelectFile");
    QCOMPARE(dialogs->fileRequests.size(), 1);
    const Dialogs::FileRequest &request = dialogs->fileRequests.first();
    QCOMPARE(request.parent, window.get());
    QCOMPARE(request.caption, QStringLiteral("Open Pocket Query File..."));
    QCOMPARE(request.directory, QDir::currentPath());
    QCOMPARE(request.filter, QStringLiteral("Pocket Query Files (*.gpx)"));
}

void TestTrekoraWindow::fileSelection_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("shownName");

    QTest::newRow("full path") << "/home/user/queries/12345678.gpx" << "12345678.gpx";
    QTest::newRow("no folder") << "plain.gpx" << "plain.gpx";
    QTest::newRow("blanks in folder and name") << "/media/my card/Pocket Query 1.gpx" << "Pocket Query 1.gpx";
    // Nothing follows the last separator, so the label stays at "earlier.gpx", although the path
    // "/tmp/folder/" is still stored.
    QTest::newRow("ends in separator keeps old name") << "/tmp/folder/" << "earlier.gpx";
}

void TestTrekoraWindow::fileSelection()
{
    QFETCH(QString, answer);
    QFETCH(QString, shownName);
    probe->ui().label_SelectedFile->setText(QStringLiteral("earlier.gpx"));
    // The answer has to be in place before the click, because the results are compared right after
    // it.
    dialogs->answerFileDialog(answer);

    clickButton("button_SelectFile");

    QCOMPARE(probe->selectedFile(), answer);
    QCOMPARE(probe->ui().label_SelectedFile->text(), shownName);
}

void TestTrekoraWindow::cancelledDialogForgetsPathKeepsName()
{
    dialogs->answerFileDialog(QStringLiteral("/data/queries/first.gpx"));
    clickButton("button_SelectFile");
    // A null answer stands for a cancelled dialog.
    dialogs->answerFileDialog(QString());
    clickButton("button_SelectFile");

    QVERIFY(probe->selectedFile().isEmpty());
    QCOMPARE(probe->ui().label_SelectedFile->text(), QStringLiteral("first.gpx"));

    // The label still shows "first.gpx", yet the download is refused: the stored path decides, not
    // the name on display.
    clickButton("button_Download");
    QCOMPARE(dialogs->messages.size(), 1);
    QCOMPARE(dialogs->messages.first().kind, Dialogs::MessageKind::Warning);
    QCOMPARE(dialogs->messages.first().text, QStringLiteral("Please pick a file first..."));
    QCOMPARE(probe->downloadBusy(), 0);
}

void TestTrekoraWindow::fifoOption()
{
    QRadioButton *fifo = probe->ui().radio_fifo;
    QCOMPARE(probe->fifoOrder(), 0);
    QTest::mouseClick(fifo, Qt::LeftButton);
    QVERIFY(fifo->isChecked());
    QCOMPARE(probe->fifoOrder(), 1);
    // Changing the state from code must count as much as a click. Qt ignores unchecking the
    // checked button of an exclusive group, so this step works only while the radio button has no
    // such partners.
    fifo->setChecked(false);
    QCOMPARE(probe->fifoOrder(), 0);
    fifo->setChecked(true);
    QCOMPARE(probe->fifoOrder(), 1);
}

void TestTrekoraWindow::busyGuardRefusesDownload()
{
    QTemporaryDir dir;
    // A real query file is selected, so that the busy flag is the only reason left for a refusal.
    const QString path = writeFile(dir.path(), QStringLiteral("query.gpx"), GeneratedQuery().toXml());
    QVERIFY(!path.isEmpty());
    dialogs->answerFileDialog(path);
    clickButton("button_SelectFile");
    probe->ui().label_HandyInfoText->setText(QStringLiteral("writing"));
    // The probe gives access to the window's own flag, so this assignment makes it look as if a
    // download were running.
    probe->downloadBusy() = 1;

    clickButton("button_Download");

    QCOMPARE(dialogs->messages.size(), 1);
    const DialogRecorder::Message &message = dialogs->messages.first();
    QCOMPARE(message.kind, Dialogs::MessageKind::Warning);
    QCOMPARE(message.title, QStringLiteral("Trekora Utility"));
    QCOMPARE(message.text, QStringLiteral("There is a download in progress, please wait..."));
    QCOMPARE(message.parent, window.get());
    // The refused click must not reset the flag, which belongs to the download already running.
    QCOMPARE(probe->downloadBusy(), 1);
    QCOMPARE(probe->cacheCount(), 0);   // the file was not read
    QVERIFY(probe->pqName().isNull());
    QCOMPARE(probe->ui().label_HandyInfoText->text(), QStringLiteral("writing"));
    QCOMPARE(window->cursor().shape(), Qt::ArrowCursor);
}

void TestTrekoraWindow::busyGuardRefusesRefresh()
{
    Ui::trekoraGui &ui = probe->ui();
    ui.label_HandyInfoText->setText(QStringLiteral("writing"));
    // Blanked so that a firmware text written by a refresh would show up in the comparison below.
    ui.label_firmware->setText(QString());
    probe->downloadBusy() = 1;

    clickButton("button_refreshHandyInfo");

    QCOMPARE(dialogs->messages.size(), 1);
    QCOMPARE(dialogs->messages.first().kind, Dialogs::MessageKind::Warning);
    QCOMPARE(dialogs->messages.first().text, QStringLiteral("There is a download in progress, please wait..."));
    QCOMPARE(ui.label_HandyInfoText->text(), QStringLiteral("writing"));
    QCOMPARE(ui.label_firmware->text(), QString());
    QCOMPARE(probe->downloadBusy(), 1);
}

// Picking the next file is not guarded by the busy flag: path and name change and no warning
// appears.
void TestTrekoraWindow::selectFileWorksWhileBusy()
{
    probe->downloadBusy() = 1;
    dialogs->answerFileDialog(QStringLiteral("/queries/next.gpx"));
    clickButton("button_SelectFile");
    QCOMPARE(probe->selectedFile(), QStringLiteral("/queries/next.gpx"));
    QCOMPARE(probe->ui().label_SelectedFile->text(), QStringLiteral("next.gpx"));
    QVERIFY(dialogs->messages.isEmpty());
}

// The test class is declared in a source file, so the moc output has to be included after it for
// Q_OBJECT to link.
QTEST_MAIN(TestTrekoraWindow)
#include "tst_trekorawindow.moc"
