// Every text of the window is whole: rendered offscreen at the scale factor the test runs with
// (CTest runs it at 1 and at 2 on a screen of 1280x800, and at 2 on one of 1024x600), as first
// shown, enlarged and shrunk to its minimum, with the longest texts the panel shows. Long file
// names and status texts are elided instead of widening the window, and the window as first
// shown fits the screen, its panel scrolling when the screen is too small for all of it.

#include "app/mainwindow.h"

#include "app/elidedlabel.h"
#include "app/elidingstatusbar.h"
#include "apptestsupport.h"
#include "textoverflow.h"

#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include <memory>

namespace {
const QString kUpgrading =
    QStringLiteral("Database upgrading...   Please wait, this may take a few minutes!");
const QString kFailed =
    QStringLiteral("Flash Programming Failed!  ... Timeout waiting for the Trekora to answer");

enum class Size { AsShown, Enlarged, Minimum };

// The screen the window has to fit, in device pixels (TREKORA_TEST_SCREEN, as the screen's
// configuration gives it), and what a window manager's title bar and a desktop panel take of its
// height.
QSize smallScreen()
{
    const QStringList size = qEnvironmentVariable("TREKORA_TEST_SCREEN", QStringLiteral("1280x800"))
                                 .split(QLatin1Char('x'));
    return {size.value(0).toInt(), size.value(1).toInt()};
}
constexpr int kDecorationHeight = 80;

}   // namespace
Q_DECLARE_METATYPE(Size)

class TestWindowTextsFit : public QObject
{
    Q_OBJECT

private slots:
    void scaleAsAsked();
    void textsWhole_data();
    void textsWhole();
    void firstSizeFitsTheScreen();
    void longFileNamesElided_data();
    void longFileNamesElided();
    void longStatusTextElided();

private:
    // A window on no receiver, shown once its first probe has reported.
    void openShown();

    std::unique_ptr<NoReceiver> noReceiver;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<MainWindowProbe> probe;
    std::unique_ptr<DialogRecorder> dialogs;
};

// The run at scale 2 is only worth its name if the window is rendered at that scale.
void TestWindowTextsFit::scaleAsAsked()
{
    NoReceiver absent;
    MainWindow ownWindow(absent.makeWorker());
    ownWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ownWindow));
    const QString asked = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
    QCOMPARE(ownWindow.devicePixelRatio(), asked.toDouble());
}

void TestWindowTextsFit::textsWhole_data()
{
    QTest::addColumn<Size>("size");
    QTest::addColumn<QStringList>("panel");

    const QStringList start = {"Loading...", "Unknown Firmware", "Unknown Database"};
    const QStringList upgrading = {kUpgrading, "TRK-FW 3.2.1", "TRK-DB 2026.12"};
    const QStringList failed = {kFailed, "", ""};
    QTest::newRow("as shown, start") << Size::AsShown << start;
    QTest::newRow("as shown, upgrading") << Size::AsShown << upgrading;
    QTest::newRow("enlarged, upgrading") << Size::Enlarged << upgrading;
    QTest::newRow("minimum, start") << Size::Minimum << start;
    QTest::newRow("minimum, upgrading") << Size::Minimum << upgrading;
    QTest::newRow("minimum, failed") << Size::Minimum << failed;
}

void TestWindowTextsFit::textsWhole()
{
    QFETCH(Size, size);
    QFETCH(QStringList, panel);
    NoReceiver absent;
    MainWindow ownWindow(absent.makeWorker());
    const MainWindowProbe ownProbe(ownWindow);
    DialogRecorder ownDialogs(ownProbe.dialogs());
    QTRY_VERIFY(ownProbe.settled());
    ownDialogs.answerFileDialog(
        QStringLiteral("/home/user/Pocket Queries/12345678 Weekend in the hills.gpx"));
    QTest::mouseClick(ownProbe.ui().selectFileButton, Qt::LeftButton);
    ownProbe.setInfoLabels(panel.at(0), panel.at(1), panel.at(2), true);

    ownWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ownWindow));
    if (size == Size::Enlarged)
        ownWindow.resize(ownWindow.width() + 400, ownWindow.height() + 300);
    else if (size == Size::Minimum)
        ownWindow.resize(1, 1);
    QCoreApplication::processEvents();

    const QList<QWidget *> widgets = ownWindow.centralWidget()->findChildren<QWidget *>();
    QVERIFY(!widgets.isEmpty());
    for (QWidget *widget : widgets) {
        const QString overflow = textOverflow(widget, size == Size::Minimum);
        QVERIFY2(overflow.isEmpty(),
                 qPrintable(widget->objectName() + QLatin1String(": ") + overflow));
    }
}

void TestWindowTextsFit::openShown()
{
    dialogs.reset();
    probe.reset();
    window.reset();
    noReceiver = std::make_unique<NoReceiver>();
    window = std::make_unique<MainWindow>(noReceiver->makeWorker());
    probe = std::make_unique<MainWindowProbe>(*window);
    dialogs = std::make_unique<DialogRecorder>(probe->dialogs());
    QTRY_VERIFY(probe->settled());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

// As first shown the window fits the screen with room for a title bar and a panel. Where the
// screen has room, it shows its whole content and no more; where it has not, the panel scrolls
// while the progress bar stays in sight, and scrolling brings the last line into view.
void TestWindowTextsFit::firstSizeFitsTheScreen()
{
    openShown();
    const QSize screenSize = smallScreen();
    QCOMPARE(window->screen()->geometry().size() * window->devicePixelRatio(), screenSize);
    const QSize pixels = window->size() * window->devicePixelRatio();
    qInfo("as first shown: %dx%d, %dx%d device pixels", window->width(), window->height(),
          pixels.width(), pixels.height());
    QVERIFY(pixels.width() <= screenSize.width());
    QVERIFY(pixels.height() + kDecorationHeight <= screenSize.height());

    const Ui::MainWindow &ui = probe->ui();
    QWidget *bar = ui.progressBar;
    QVERIFY(QRect(QPoint(0, 0), window->size())
                .contains(QRect(bar->mapTo(window.get(), QPoint(0, 0)), bar->size())));
    // A 1280x800 screen has room for the whole panel at the default scale.
    if (screenSize == QSize(1280, 800) && window->devicePixelRatio() == 1)
        QVERIFY(!ui.panelScrollArea->verticalScrollBar()->isVisible());
    ui.panelScrollArea->ensureWidgetVisible(ui.databaseLabel);
    QCoreApplication::processEvents();
    const QRect viewport(QPoint(0, 0), ui.panelScrollArea->viewport()->size());
    QVERIFY(viewport.contains(
        QRect(ui.databaseLabel->mapTo(ui.panelScrollArea->viewport(), QPoint(0, 0)),
              ui.databaseLabel->size())));
}

void TestWindowTextsFit::longFileNamesElided_data()
{
    QTest::addColumn<QStringList>("paths");

    const QString folder = QStringLiteral("/home/user/Pocket Queries/");
    QTest::newRow("99 characters")
        << QStringList{folder + QString(95, QLatin1Char('n')) + QLatin1String(".gpx")};
    QTest::newRow("242 characters")
        << QStringList{folder + QString(238, QLatin1Char('n')) + QLatin1String(".gpx")};
    QTest::newRow("three files") << QStringList{
        folder + QLatin1String("12345678 Weekend in the hills north.gpx"),
        folder + QLatin1String("12345679 Weekend in the hills south.zip"),
        folder + QLatin1String("12345680 Weekend in the hills west.gpx")};
}

// A long choice keeps the window's width: the box elides it in the middle, so that the start of
// the first name and the end of the last stay, and its tool tip lists the whole paths.
void TestWindowTextsFit::longFileNamesElided()
{
    QFETCH(QStringList, paths);
    openShown();
    const QSize before = window->size();
    auto *box = qobject_cast<ElidedLabel *>(probe->ui().selectedFileLabel);
    QVERIFY(box);
    dialogs->answerFileDialog(paths);
    QTest::mouseClick(probe->ui().selectFileButton, Qt::LeftButton);
    QCoreApplication::processEvents();

    QCOMPARE(window->size(), before);
    QVERIFY(window->minimumSizeHint().width() <= before.width());
    QCOMPARE(box->toolTip(), paths.join(QLatin1Char('\n')));
    const QString shown = box->shownText();
    QVERIFY2(shown != box->text() && shown.contains(QChar(0x2026)), qPrintable(shown));
    QVERIFY(box->fontMetrics().horizontalAdvance(shown) <= box->contentsRect().width());
    const QString whole = box->text();
    QVERIFY(whole.startsWith(shown.section(QChar(0x2026), 0, 0)));
    QVERIFY(whole.endsWith(shown.section(QChar(0x2026), 1)));

    // At the window's least width the box still shows the start and the end of the name.
    window->resize(1, window->height());
    QCoreApplication::processEvents();
    const QString least = box->shownText();
    QVERIFY2(least.section(QChar(0x2026), 0, 0).size() >= 5, qPrintable(least));
    QVERIFY2(least.section(QChar(0x2026), 1).size() >= 5, qPrintable(least));
}

// A status text wider than the bar is elided at its end, with the whole text in the tool tip,
// and the window keeps its width.
void TestWindowTextsFit::longStatusTextElided()
{
    openShown();
    const QSize before = window->size();
    auto *bar = qobject_cast<ElidingStatusBar *>(window->statusBar());
    QVERIFY(bar);
    const QString summary =
        QStringLiteral("Weekend in the hills +2 (2026-05-02): 3 files, 74 caches read, "
                       "48 duplicates dropped, 26 will be loaded, 0 dropped by the limit");
    bar->showMessage(summary);
    QCoreApplication::processEvents();
    QCOMPARE(window->size(), before);
    QCOMPARE(bar->toolTip(), summary);
    const QString shown = bar->shownMessage();
    QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
    QVERIFY(summary.startsWith(shown.chopped(1)));
    QVERIFY(bar->fontMetrics().horizontalAdvance(shown) < bar->width());

    bar->clearMessage();
    QCOMPARE(bar->toolTip(), QString());
}

QTEST_MAIN(TestWindowTextsFit)
#include "tst_windowtextsfit.moc"
