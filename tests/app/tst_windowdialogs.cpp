// The window as the desktop's guidelines ask: questions with verb buttons and access letters,
// the safe answer the default; the keyboard (F10 opens the menu, Return presses the focused
// button or Download); no colour of its own, so that a dark palette shows the file's name; and a
// chip program folder checked as soon as it is chosen.

#include "app/dialogs.h"
#include "app/mainwindow.h"

#include "apptestsupport.h"
#include "loader/chipprograms.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {
// A dark palette as desktops set it: light text on dark fields.
QPalette darkPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    palette.setColor(QPalette::WindowText, QColor(0xf0, 0xf0, 0xf0));
    palette.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    palette.setColor(QPalette::Text, QColor(0xf0, 0xf0, 0xf0));
    palette.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
    palette.setColor(QPalette::ButtonText, QColor(0xf0, 0xf0, 0xf0));
    return palette;
}

void writeBytes(const QString &path, qsizetype size)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(QByteArray(size, '\x5a')), qint64(size));
}
}   // namespace

class TestWindowDialogs : public QObject
{
    Q_OBJECT

private slots:
    void questionButtons_data();
    void questionButtons();
    void f10OpensTheMenu();
    void returnPressesTheFocusedButtonOrDownload();
    void noColourOfItsOwn();
    void fileNameReadableOnADarkPalette();
    void chipProgramFolderChecked_data();
    void chipProgramFolderChecked();
    void standInExplained();
};

void TestWindowDialogs::questionButtons_data()
{
    QTest::addColumn<QString>("acceptText");
    QTest::addColumn<QString>("rejectText");
    QTest::addColumn<QString>("rejectShown");
    QTest::addColumn<bool>("accept");

    QTest::newRow("limit, Escape") << "&Load 5001 Caches" << QString() << "&Cancel" << false;
    QTest::newRow("limit, Load") << "&Load 5001 Caches" << QString() << "&Cancel" << true;
    QTest::newRow("close, Escape") << "&Stop and Close"
                                   << "&Keep Loading"
                                   << "&Keep Loading" << false;
}

// The real box: a warning with the short question, the detail under it, the two verb buttons
// with their access letters; the one that keeps things as they are is the default and answers
// Escape.
void TestWindowDialogs::questionButtons()
{
    QFETCH(QString, acceptText);
    QFETCH(QString, rejectText);
    QFETCH(QString, rejectShown);
    QFETCH(bool, accept);
    QStringList buttons;
    QString defaultText;
    QString detail;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        for (QAbstractButton *button : box->buttons())
            buttons.append(button->text());
        defaultText = box->defaultButton()->text();
        detail = box->informativeText();
        icon = box->icon();
        QCOMPARE(box->escapeButton(), static_cast<QAbstractButton *>(box->defaultButton()));
        if (accept) {
            for (QAbstractButton *button : box->buttons()) {
                if (button->text() == acceptText)
                    button->click();
            }
        } else {
            QTest::keyClick(box, Qt::Key_Escape);
        }
    });
    Dialogs dialogs;
    const bool answer =
        dialogs.ask(nullptr, QStringLiteral("Trekora Utility"), QStringLiteral("Question?"),
                    QStringLiteral("Detail."), acceptText, rejectText);
    QCOMPARE(answer, accept);
    buttons.sort();
    QStringList expected{acceptText, rejectShown};
    expected.sort();
    QCOMPARE(buttons, expected);
    for (const QString &text : buttons)
        QVERIFY2(!QKeySequence::mnemonic(text).isEmpty(), qPrintable(text));
    QCOMPARE(defaultText, rejectShown);
    QCOMPARE(detail, QStringLiteral("Detail."));
    QCOMPARE(icon, QMessageBox::Warning);
}

void TestWindowDialogs::f10OpensTheMenu()
{
    NoReceiver noReceiver;
    WindowUnderTest subject(noReceiver.makeWorker());
    QVERIFY(subject.waitUntilSettled());
    subject.window->show();
    subject.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(subject.window.get()));
    QTest::keyClick(subject.window.get(), Qt::Key_F10);
    QTRY_VERIFY(subject.probe.ui().fileMenu->isVisible());
    QCOMPARE(subject.window->menuBar()->activeAction(), subject.probe.ui().fileMenu->menuAction());
    QTest::keyClick(subject.probe.ui().fileMenu, Qt::Key_Escape);
}

// Outside a dialog Qt gives Return to no button; the window gives it to the focused button, and
// to Download, its default, from anywhere else.
void TestWindowDialogs::returnPressesTheFocusedButtonOrDownload()
{
    NoReceiver noReceiver;
    WindowUnderTest subject(noReceiver.makeWorker());
    QVERIFY(subject.waitUntilSettled());
    subject.window->show();
    subject.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(subject.window.get()));
    const Ui::MainWindow &ui = subject.probe.ui();
    QVERIFY(ui.downloadButton->isDefault());

    QCOMPARE(QApplication::focusWidget(), ui.selectFileButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(subject.dialogs.fileRequests.size(), 1);

    ui.fileOrderCheck->setFocus();
    QTest::keyClick(ui.fileOrderCheck, Qt::Key_Enter);
    QTRY_COMPARE(subject.dialogs.messages.size(), 1);
    QCOMPARE(subject.dialogs.messages.first().text, QStringLiteral("Please pick a file first..."));
    QVERIFY(!ui.fileOrderCheck->isChecked());
}

// No widget carries a style sheet or a colour of its own: the desktop's palette paints them all.
void TestWindowDialogs::noColourOfItsOwn()
{
    NoReceiver noReceiver;
    MainWindow window(noReceiver.makeWorker());
    QVERIFY(window.styleSheet().isEmpty());
    for (const QWidget *widget : window.findChildren<QWidget *>())
        QVERIFY2(widget->styleSheet().isEmpty(), qPrintable(widget->objectName()));
}

// Under Fusion with a dark palette the file box is a dark field with light text, as a text field
// is: the name can be read.
void TestWindowDialogs::fileNameReadableOnADarkPalette()
{
    const QPalette before = QApplication::palette();
    QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    QVERIFY(fusion);
    QApplication::setStyle(fusion);
    QApplication::setPalette(darkPalette());
    {
        NoReceiver noReceiver;
        WindowUnderTest subject(noReceiver.makeWorker());
        QVERIFY(subject.waitUntilSettled());
        subject.selectFile(QStringLiteral("/home/user/WWWWWWWW.gpx"));
        subject.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(subject.window.get()));
        QWidget *box = subject.probe.ui().selectedFileLabel;
        const QImage image = box->grab().toImage();
        // The field's right end, past the short name, shows the palette's Base.
        const QColor field = image.pixelColor(image.width() - 6, image.height() / 2);
        QCOMPARE(field, darkPalette().color(QPalette::Base));
        int lightPixels = 0;
        for (int x = 0; x < image.width() / 2; ++x) {
            for (int y = 0; y < image.height(); ++y)
                lightPixels += image.pixelColor(x, y).lightness() > 160 ? 1 : 0;
        }
        QVERIFY2(lightPixels > 20, qPrintable(QString::number(lightPixels)));
    }
    QApplication::setPalette(before);
}

void TestWindowDialogs::chipProgramFolderChecked_data()
{
    QTest::addColumn<qsizetype>("bootStubSize");   // -1: no file
    QTest::addColumn<qsizetype>("burnerSize");
    QTest::addColumn<QString>("problems");   // empty: the folder is taken

    QTest::newRow("empty folder") << qsizetype(-1) << qsizetype(-1)
                                  << "bootstub.bin is missing. burner.bin is missing.";
    QTest::newRow("burner missing") << qsizetype(1200) << qsizetype(-1) << "burner.bin is missing.";
    QTest::newRow("wrong size") << qsizetype(1200) << qsizetype(100)
                                << "burner.bin holds 100 bytes; it must hold exactly 18172.";
    QTest::newRow("both right") << qsizetype(1200) << qsizetype(18172) << QString();
}

// A folder chosen for the chip programs is looked at once: a wrong one is refused with a warning
// that says what is wrong and what the folder must hold; a right one is taken and named.
void TestWindowDialogs::chipProgramFolderChecked()
{
    QFETCH(qsizetype, bootStubSize);
    QFETCH(qsizetype, burnerSize);
    QFETCH(QString, problems);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (bootStubSize >= 0)
        writeBytes(dir.filePath(QStringLiteral("bootstub.bin")), bootStubSize);
    if (burnerSize >= 0)
        writeBytes(dir.filePath(QStringLiteral("burner.bin")), burnerSize);
    NoReceiver noReceiver;
    WindowUnderTest subject(noReceiver.makeWorker());
    QVERIFY(subject.waitUntilSettled());

    subject.dialogs.answerFileDialog(dir.path());
    subject.probe.ui().chipProgramsAction->trigger();

    QCOMPARE(subject.dialogs.messages.size(), 1);
    const DialogRecorder::Message &box = subject.dialogs.messages.first();
    const QString folder = QDir::toNativeSeparators(dir.path());
    if (problems.isEmpty()) {
        QCOMPARE(box.kind, Dialogs::MessageKind::Information);
        QCOMPARE(box.text, QStringLiteral("Chip programs for the next download: boot stub: folder "
                                          "%1, burner: folder %2.")
                               .arg(QDir::toNativeSeparators(dir.filePath("bootstub.bin")),
                                    QDir::toNativeSeparators(dir.filePath("burner.bin"))));
        return;
    }
    QCOMPARE(box.kind, Dialogs::MessageKind::Warning);
    QCOMPARE(box.text, folder + QLatin1String(" cannot be used for the chip programs."));
    QCOMPARE(box.informativeText,
             problems
                 + QLatin1String(" Choose the folder that holds both bootstub.bin (1200 bytes) and "
                                 "burner.bin (18172 bytes), as the receiver's maker supplies "
                                 "them."));
}

// Where a stand-in shows, it is said in plain words what it is.
void TestWindowDialogs::standInExplained()
{
    ChipProgramFile standIn;
    standIn.source = ChipProgramSource::StandIn;
    QCOMPARE(chipProgramOriginText(standIn),
             QStringLiteral(
                 "missing (a stand-in takes its place, which only the virtual receiver accepts)"));
}

QTEST_MAIN(TestWindowDialogs)
#include "tst_windowdialogs.moc"
