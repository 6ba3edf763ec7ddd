/*
 * Checks the main window's form: where its widgets stand, their properties, texts, access keys and
 * tab order, the menus, and that buttons and actions reach the window's slots. Each test gets a
 * new window whose worker has no receiver behind it. Tests of geometry show the window first,
 * because the layout places the widgets only then. Tests that follow a click or an action put a
 * recorder in place of the dialogs, and where they read the panel they first wait until the window
 * has settled. The translation test builds its own window, after its translator is installed.
 */
#include "app/mainwindow.h"

#include "apptestsupport.h"
#include "loader/chipprograms.h"
#include "trekora/version.h"
#include "ui_mainwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QStatusBar>
#include <QToolBar>
#include <QTranslator>
#include <QtTest>

#include <memory>
#include <mutex>

namespace {
// Compared both as it stands and in its marked, translated form, so it has to match the form's
// source text down to the double blanks.
const QString kFifoToolTip =
    QStringLiteral("Click this if you want the Trekora to display the caches in the order that you "
                   "have them in your file.  "
                   "If you do not do this, the Trekora will order the caches based on their "
                   "calculated distance to the "
                   "Trekora when it is turned on and calculates a position.");

// The central area's widgets in reading order.
const char *const kReadingOrder[] = {
    "pocketQueryTitleLabel", "selectedFileLabel",      "downloadButton",
    "separatorLine",         "refreshHandyInfoButton", "handyInfoGroup",
    "firmwareTitleLabel",    "databaseTitleLabel",     "progressBar",
};

// The text a button shows, without its mnemonic marker.
QString visibleText(const QString &text)
{
    // Works on a copy and removes each ampersand, so "&Download" becomes "Download". A doubled
    // ampersand, which Qt shows as one, would vanish too.
    return QString(text).remove(QLatin1Char('&'));
}

// Hands every lookup back marked, and remembers what it was asked for. The worker's thread
// looks texts up too.
class MarkingTranslator : public QTranslator
{
public:
    // Qt calls this for a tr() lookup while the translator is installed. "Select" asked for in the
    // context "MainWindow" is stored as "MainWindow|Select" and comes back as "<Select>", so a
    // text that skipped translation is recognised by its missing brackets.
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        const std::lock_guard<std::mutex> lock(mutex);
        lookups.insert(QString::fromUtf8(context) + QLatin1Char('|')
                       + QString::fromUtf8(sourceText));
        return QStringLiteral("<%1>").arg(QString::fromUtf8(sourceText));
    }
    // A QTranslator that has loaded no file counts as empty, and installTranslator() returns false
    // for an empty one.
    bool isEmpty() const override { return false; }

    // Takes the key in the form translate() stores it, context and source text joined by a bar. It
    // locks as well, since a lookup may be running on the worker's thread.
    bool looked(const QString &contextAndText) const
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return lookups.contains(contextAndText);
    }

private:
    // Guards lookups. Both are mutable because translate() is const in the base class and still
    // has to record.
    mutable std::mutex mutex;
    mutable QSet<QString> lookups;   // "context|source text"
};
}   // namespace

class TestMainWindowForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void windowFrame();
    void noBandBelowProgressBar();
    void readingOrder();
    void placedBeside_data();
    void placedBeside();
    void widgetProperties_data();
    void widgetProperties();
    void texts_data();
    void texts();
    void mnemonics_data();
    void mnemonics();
    void tabOrderIsReadingOrder();
    void menus_data();
    void menus();
    void noToolBarAndEmptyStatus();
    void menuActionsReachTheWindow_data();
    void menuActionsReachTheWindow();
    void shortcutTriggersAction();
    void aboutNamesVersionImagesLicence();
    void slotTable();
    void buttonsReachTheirSlots();
    void resizingFollowsTheWindow();
    void textsGoThroughTranslation();
    void fileOrderOptionTellsTheLimit();

private:
    // Makes the worker that the window is given, so it is created before the window and released
    // after it.
    std::unique_ptr<NoReceiver> noReceiver;
    std::unique_ptr<MainWindow> window;
};

void TestMainWindowForm::init()
{
    noReceiver = std::make_unique<NoReceiver>();
    // No wait here for the window to settle; tests that depend on the first probe's result wait
    // for it themselves.
    window = std::make_unique<MainWindow>(noReceiver->makeWorker());
}

void TestMainWindowForm::cleanup()
{
    window.reset();
    noReceiver.reset();
}

void TestMainWindowForm::windowFrame()
{
    QCOMPARE(window->objectName(), QStringLiteral("MainWindow"));
    // The form asks for 504 pixels, but a wide font can make the content need more. With a minimum
    // hint of 480 the window is 504 wide, with one of 530 it is 530.
    QCOMPARE(window->width(), qMax(504, window->minimumSizeHint().width()));
    QCOMPARE(window->windowTitle(), QStringLiteral("Trekora Utility"));
    QVERIFY(!window->parent());
    QWidget *central = window->centralWidget();
    QVERIFY(central);
    QCOMPARE(central->objectName(), QStringLiteral("centralWidget"));
    QVERIFY(central->layout());
    QVERIFY(window->acceptDrops());
    // Zero and QWIDGETSIZE_MAX are what a QWidget has when no limits are set, so the user can
    // resize the window freely.
    QCOMPARE(window->minimumSize(), QSize(0, 0));
    QCOMPARE(window->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

// The window is as high as its content: the status bar follows the progress bar after no more
// than the layout's margin and spacing.
void TestMainWindowForm::noBandBelowProgressBar()
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto *bar = window->findChild<QProgressBar *>(QStringLiteral("progressBar"));
    QVERIFY(bar);
    // The bar's lower edge in window coordinates, the same ones the status bar's y() uses. A bar
    // at y 300 that is 20 high ends at 320; with a bottom margin of 9 and a spacing of 6 the
    // status bar may start at 335 at the latest.
    const int barBottom = bar->mapTo(window.get(), QPoint(0, bar->height())).y();
    const QLayout *layout = window->centralWidget()->layout();
    const int allowed = layout->contentsMargins().bottom() + layout->spacing();
    QVERIFY2(window->statusBar()->y() - barBottom <= allowed,
             qPrintable(
                 QStringLiteral("%1 px below the bar").arg(window->statusBar()->y() - barBottom)));
}

// Shown, the widgets follow each other from top to bottom in reading order.
void TestMainWindowForm::readingOrder()
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QWidget *central = window->centralWidget();
    // Lies above the first row, so a first widget at y 0 still passes the strict comparison.
    int previousBottom = -1;
    for (const char *name : kReadingOrder) {
        auto *widget = window->findChild<QWidget *>(QString::fromLatin1(name));
        QVERIFY2(widget, name);
        // Mapped to the central widget, since pos() would be relative to whichever parent a widget
        // has. QRect::bottom() is the last row inside: a widget at 10 that is 20 high ends at 29,
        // and the next may start at 30. A title placed inside the info group would fail, as it
        // would start above the group's bottom.
        const QRect placed(widget->mapTo(central, QPoint(0, 0)), widget->size());
        QVERIFY2(placed.top() > previousBottom, name);
        previousBottom = placed.bottom();
    }
}

void TestMainWindowForm::placedBeside_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");

    QTest::newRow("select right of the file box") << "selectedFileLabel"
                                                  << "selectFileButton";
    QTest::newRow("option right of download") << "downloadButton"
                                              << "fileOrderCheck";
    QTest::newRow("firmware after its title") << "firmwareTitleLabel"
                                              << "firmwareLabel";
    QTest::newRow("database after its title") << "databaseTitleLabel"
                                              << "databaseLabel";
}

// Widgets on one line: the right one starts after the left one ends, and their rows overlap.
void TestMainWindowForm::placedBeside()
{
    QFETCH(QString, left);
    QFETCH(QString, right);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto *leftWidget = window->findChild<QWidget *>(left);
    auto *rightWidget = window->findChild<QWidget *>(right);
    QVERIFY(leftWidget && rightWidget);
    QWidget *central = window->centralWidget();
    const QRect leftPlaced(leftWidget->mapTo(central, QPoint(0, 0)), leftWidget->size());
    const QRect rightPlaced(rightWidget->mapTo(central, QPoint(0, 0)), rightWidget->size());
    QVERIFY(rightPlaced.left() > leftPlaced.right());
    // Two spans overlap when each starts no later than the other ends. Rows 10 to 30 and 12 to 28
    // pass; 10 to 30 and 31 to 50 fail, because 31 lies beyond 30.
    QVERIFY(rightPlaced.top() <= leftPlaced.bottom() && leftPlaced.top() <= rightPlaced.bottom());
}

void TestMainWindowForm::widgetProperties_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QByteArray>("property");
    // Enum values are stored as int in the rows; widgetProperties() compares those as numbers.
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("selected file background")
        << "selectedFileLabel" << QByteArray("autoFillBackground") << QVariant(true);
    QTest::newRow("selected file frame")
        << "selectedFileLabel" << QByteArray("frameShape") << QVariant(int(QFrame::StyledPanel));
    QTest::newRow("selected file indent")
        << "selectedFileLabel" << QByteArray("indent") << QVariant(9);
    QTest::newRow("fifo unchecked") << "fileOrderCheck" << QByteArray("checked") << QVariant(false);
    QTest::newRow("download default")
        << "downloadButton" << QByteArray("default") << QVariant(true);
    QTest::newRow("separator shape")
        << "separatorLine" << QByteArray("frameShape") << QVariant(int(QFrame::HLine));
    QTest::newRow("separator shadow")
        << "separatorLine" << QByteArray("frameShadow") << QVariant(int(QFrame::Sunken));
    QTest::newRow("firmware title style")
        << "firmwareTitleLabel" << QByteArray("styleSheet") << QVariant(QString());
    // The value is 0 and the text is hidden as long as nothing runs, so an idle bar doesn't read
    // as a stalled one.
    QTest::newRow("progress value") << "progressBar" << QByteArray("value") << QVariant(0);
    QTest::newRow("idle progress shows no text")
        << "progressBar" << QByteArray("textVisible") << QVariant(false);
    QTest::newRow("instruction word wrap")
        << "pocketQueryTitleLabel" << QByteArray("wordWrap") << QVariant(true);
    QTest::newRow("info no fill") << "handyInfoLabel" << QByteArray("autoFillBackground")
                                  << QVariant(false);
    QTest::newRow("info style") << "handyInfoLabel" << QByteArray("styleSheet")
                                << QVariant(QString());
    QTest::newRow("info frame") << "handyInfoLabel" << QByteArray("frameShape")
                                << QVariant(int(QFrame::NoFrame));
    QTest::newRow("info plain text")
        << "handyInfoLabel" << QByteArray("textFormat") << QVariant(int(Qt::PlainText));
    QTest::newRow("info alignment") << "handyInfoLabel" << QByteArray("alignment")
                                    << QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    QTest::newRow("info word wrap") << "handyInfoLabel" << QByteArray("wordWrap") << QVariant(true);
}

void TestMainWindowForm::widgetProperties()
{
    QFETCH(QString, objectName);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, expected);
    auto *widget = window->findChild<QWidget *>(objectName);
    QVERIFY(widget);
    const QVariant actual = widget->property(property.constData());
    // property() returns an invalid QVariant for a name the widget doesn't have. Checking this
    // first makes a misspelt property fail as such.
    QVERIFY(actual.isValid());
    // A property such as frameShape comes back as a QVariant of its enum type, which doesn't equal
    // one holding an int. Converting both sides to int compares the values alone; strings and
    // booleans are compared as they are.
    if (expected.typeId() == QMetaType::Int)
        QCOMPARE(actual.toInt(), expected.toInt());
    else
        QCOMPARE(actual, expected);
}

void TestMainWindowForm::texts_data()
{
    // The expected texts are written without the mnemonic marker, which mnemonics() checks
    // separately.
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QString>("expected");

    QTest::newRow("select") << "selectFileButton" << QByteArray("text") << "Select File";
    QTest::newRow("selected file") << "selectedFileLabel" << QByteArray("text") << "";
    QTest::newRow("download") << "downloadButton" << QByteArray("text") << "Download";
    QTest::newRow("instruction")
        << "pocketQueryTitleLabel" << QByteArray("text")
        << "To download a Pocket Query to your Trekora, select the file then hit download...";
    QTest::newRow("database") << "databaseLabel" << QByteArray("text") << "Unknown Database";
    QTest::newRow("firmware title") << "firmwareTitleLabel" << QByteArray("text") << "Firmware:";
    QTest::newRow("database title") << "databaseTitleLabel" << QByteArray("text") << "Database:";
    QTest::newRow("group") << "handyInfoGroup" << QByteArray("title") << "Handy Info";
    QTest::newRow("firmware") << "firmwareLabel" << QByteArray("text") << "Unknown Firmware";
    QTest::newRow("refresh") << "refreshHandyInfoButton" << QByteArray("text")
                             << "Refresh Handy Info";
}

// The form as setupUi leaves it, before the panel is filled.
void TestMainWindowForm::texts()
{
    QFETCH(QString, objectName);
    QFETCH(QByteArray, property);
    QFETCH(QString, expected);
    // A bare QMainWindow gets the form, without MainWindow's own code, so the "Unknown" texts are
    // still there to be read. The ui object only points at the widgets; mainWindow owns them.
    Ui::MainWindow ui;
    QMainWindow mainWindow;
    ui.setupUi(&mainWindow);
    auto *widget = mainWindow.findChild<QWidget *>(objectName);
    QVERIFY(widget);
    QCOMPARE(visibleText(widget->property(property.constData()).toString()), expected);
}

void TestMainWindowForm::mnemonics_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QKeySequence>("mnemonic");

    QTest::newRow("select") << "selectFileButton" << QKeySequence(Qt::ALT | Qt::Key_S);
    QTest::newRow("download") << "downloadButton" << QKeySequence(Qt::ALT | Qt::Key_D);
    QTest::newRow("refresh") << "refreshHandyInfoButton" << QKeySequence(Qt::ALT | Qt::Key_E);
    QTest::newRow("fifo") << "fileOrderCheck" << QKeySequence(Qt::ALT | Qt::Key_O);
}

void TestMainWindowForm::mnemonics()
{
    QFETCH(QString, objectName);
    QFETCH(QKeySequence, mnemonic);
    auto *button = window->findChild<QAbstractButton *>(objectName);
    QVERIFY(button);
    // QKeySequence::mnemonic() takes the letter after the ampersand and adds Alt: "Keep the file's
    // &order (at most 20 caches)" gives Alt+O. A text without a marker gives an empty sequence and
    // fails.
    QCOMPARE(QKeySequence::mnemonic(button->text()), mnemonic);
}

// The focus starts on Select File, and Tab goes on in reading order.
void TestMainWindowForm::tabOrderIsReadingOrder()
{
    window->show();
    // focusWidget() is null while no window of the application is active, so showing the window
    // isn't enough.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QCOMPARE(QApplication::focusWidget(),
             window->findChild<QWidget *>(QStringLiteral("selectFileButton")));
    const QStringList expected = {"selectFileButton", "downloadButton", "fileOrderCheck",
                                  "refreshHandyInfoButton"};
    QStringList order;
    QWidget *widget = window->findChild<QWidget *>(expected.first());
    QVERIFY(widget);
    // Follows Qt's focus chain, which is a ring and also holds widgets that Tab skips, hence the
    // filter on focus policy and on the central area. The walk ends after four names or on coming
    // back to the first widget; testing at the end lets that first widget in. An extra stop
    // between two expected ones takes a place in the list and fails the comparison.
    do {
        if ((widget->focusPolicy() & Qt::TabFocus) && window->centralWidget()->isAncestorOf(widget))
            order << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget && order.size() < expected.size() && widget->objectName() != expected.first());
    QCOMPARE(order, expected);
}

void TestMainWindowForm::menus_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("actions");
    // One entry for each action, in the same order; an empty sequence stands for an action without
    // a shortcut.
    QTest::addColumn<QList<QKeySequence>>("shortcuts");

    QTest::newRow("file")
        << "File" << QStringList({"&Select File…", "&Download", "Save &Field Sheet…", "&Quit"})
        << QList<QKeySequence>({QKeySequence(QStringLiteral("Ctrl+O")),
                                QKeySequence(QStringLiteral("Ctrl+D")), QKeySequence(),
                                QKeySequence(QStringLiteral("Ctrl+Q"))});
    QTest::newRow("receiver") << "Receiver"
                              << QStringList(
                                     {"&Refresh Handy Info", "&Home Point…", "&Chip Programs…"})
                              << QList<QKeySequence>({QKeySequence(QStringLiteral("F5")),
                                                      QKeySequence(), QKeySequence()});
    QTest::newRow("help") << "Help"
                          << QStringList({"Save &Diagnostic Trace…", "&About Trekora Utility"})
                          << QList<QKeySequence>({QKeySequence(), QKeySequence()});
}

// The menu bar holds the three menus in this order, each with its actions, access letters and
// shortcuts. The file action has the button's name.
void TestMainWindowForm::menus()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, actions);
    QFETCH(QList<QKeySequence>, shortcuts);
    QStringList menuTitles;
    QMenu *found = nullptr;
    // Runs through the whole bar even after a match, because the complete list of titles is
    // compared below.
    for (QAction *entry : window->menuBar()->actions()) {
        menuTitles << visibleText(entry->text());
        if (visibleText(entry->text()) == menu)
            found = entry->menu();
    }
    QCOMPARE(menuTitles, QStringList({"File", "Receiver", "Help"}));
    QVERIFY(found);
    QStringList texts;
    QList<QKeySequence> keys;
    for (QAction *action : found->actions()) {
        // Separators are actions too, but have no text of their own to compare.
        if (action->isSeparator())
            continue;
        texts << action->text();
        keys << action->shortcut();
    }
    QCOMPARE(texts, actions);
    QCOMPARE(keys, shortcuts);
    // The menu entry ends in an ellipsis, the single character U+2026 and not three dots, which
    // the button lacks: "Select File" against "Select File…".
    QCOMPARE(
        visibleText(window->findChild<QAction *>(QStringLiteral("selectFileAction"))->text()),
        visibleText(window->findChild<QPushButton *>(QStringLiteral("selectFileButton"))->text())
            + QChar(0x2026));
}

void TestMainWindowForm::noToolBarAndEmptyStatus()
{
    QVERIFY(window->findChildren<QToolBar *>().isEmpty());
    QStatusBar *statusBar = window->statusBar();
    QCOMPARE(statusBar->objectName(), QStringLiteral("statusBar"));
    QVERIFY(statusBar->currentMessage().isEmpty());
}

void TestMainWindowForm::menuActionsReachTheWindow_data()
{
    QTest::addColumn<QString>("action");

    QTest::newRow("select") << "selectFileAction";
    QTest::newRow("download") << "downloadAction";
    QTest::newRow("refresh") << "refreshHandyInfoAction";
    QTest::newRow("about") << "aboutAction";
    QTest::newRow("quit") << "quitAction";
}

// Each action does what its button does: the recorder sees the dialog it opens, the panel is
// probed again, or the window closes.
void TestMainWindowForm::menuActionsReachTheWindow()
{
    QFETCH(QString, action);
    const MainWindowProbe probe(*window);
    DialogRecorder dialogs(probe.dialogs());
    // The first probe must have filled the label before its text is read below, or an intermediate
    // text would be taken for the result.
    QTRY_VERIFY(probe.settled());
    // The quit case ends by checking that the window is hidden, which proves something only if it
    // was visible before.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto *info = window->findChild<QLabel *>(QStringLiteral("handyInfoLabel"));
    const QString probed = info->text();
    // A probe without a receiver gives the same text each time, so a repeated one couldn't be
    // seen. Overwritten with "stale", the label returns to the old text only if the refresh really
    // ran.
    info->setText(QStringLiteral("stale"));

    auto *menuAction = window->findChild<QAction *>(action);
    QVERIFY(menuAction);
    menuAction->trigger();

    if (action == QLatin1String("selectFileAction")) {
        QCOMPARE(dialogs.fileRequests.size(), 1);
    } else if (action == QLatin1String("downloadAction")) {
        // Here the message may need events to run first, so the check is repeated until it
        // arrives; the file dialog's request is expected as soon as trigger() returns.
        QTRY_COMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages.first().text, QStringLiteral("Please pick a file first..."));
    } else if (action == QLatin1String("refreshHandyInfoAction")) {
        QTRY_COMPARE(info->text(), probed);
    } else if (action == QLatin1String("aboutAction")) {
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages.first().kind, Dialogs::MessageKind::About);
    } else {
        QVERIFY(!window->isVisible());
    }
}

// A shortcut typed into the window triggers its action.
void TestMainWindowForm::shortcutTriggersAction()
{
    const MainWindowProbe probe(*window);
    DialogRecorder dialogs(probe.dialogs());
    window->show();
    // Qt matches shortcuts only in the active window, so the keys would have no effect without
    // this.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTest::keySequence(window.get(), QKeySequence(QStringLiteral("Ctrl+O")));
    QCOMPARE(dialogs.fileRequests.size(), 1);
}

void TestMainWindowForm::aboutNamesVersionImagesLicence()
{
    const MainWindowProbe probe(*window);
    DialogRecorder dialogs(probe.dialogs());
    window->findChild<QAction *>(QStringLiteral("aboutAction"))->trigger();
    QCOMPARE(dialogs.messages.size(), 1);
    const QString text = dialogs.messages.first().text;
    QCOMPARE(dialogs.messages.first().title, QStringLiteral("About Trekora Utility"));
    // The version is joined to the text by the preprocessor, so TREKORA_VERSION has to be a plain
    // string literal.
    QVERIFY(text.contains(QStringLiteral("Trekora Utility " TREKORA_VERSION)));
    // Where each chip program comes from; no folder is chosen in the tests.
    const QString images = QStringLiteral("Chip programs: boot stub: %1, burner: %2.")
                               .arg(chipProgramOriginText(lookUpChipPrograms(QString()).bootStub),
                                    chipProgramOriginText(lookUpChipPrograms(QString()).burner));
    // The About text carries these origins escaped for HTML, so an ampersand or angle bracket in
    // one of them has to be escaped here before the search.
    QVERIFY2(text.contains(images.toHtmlEscaped()), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("MIT")));
}

// The form reaches the window only through the commands' slots.
void TestMainWindowForm::slotTable()
{
    const QMetaObject *meta = window->metaObject();
    QCOMPARE(QString::fromLatin1(meta->className()), QStringLiteral("MainWindow"));
    QStringList slotSignatures;
    // Starts at methodOffset(), which skips what QMainWindow and its bases declare. Signals and
    // invokable methods are in this range as well, so adding one to MainWindow fails the test, as
    // does a slot that isn't private.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        QCOMPARE(method.methodType(), QMetaMethod::Slot);
        QCOMPARE(method.access(), QMetaMethod::Private);
        slotSignatures << QString::fromLatin1(method.methodSignature());
    }
    // The meta object lists slots in the order of their declaration, so reordering them in the
    // class shows up here.
    QCOMPARE(slotSignatures, QStringList({"selectFile()", "download()", "refreshHandyInfo()"}));
    // Equal numbers mean that the class adds no properties to the inherited ones.
    QCOMPARE(meta->propertyCount(), meta->propertyOffset());
}

// A click on each button reaches its slot: the recorder sees the dialogs they open, and the
// panel is probed again.
void TestMainWindowForm::buttonsReachTheirSlots()
{
    const MainWindowProbe probe(*window);
    DialogRecorder dialogs(probe.dialogs());
    // The buttons are off while the worker is busy, and a click made before the first probe is
    // over would be lost.
    QTRY_VERIFY(probe.settled());
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("selectFileButton")),
                      Qt::LeftButton);
    QCOMPARE(dialogs.fileRequests.size(), 1);
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("downloadButton")),
                      Qt::LeftButton);
    QTRY_COMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages.first().text, QStringLiteral("Please pick a file first..."));

    auto *info = window->findChild<QLabel *>(QStringLiteral("handyInfoLabel"));
    const QString probed = info->text();
    // As the repeated probe gives the same text, only a changed label can show that it ran again.
    info->setText(QStringLiteral("stale"));
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("refreshHandyInfoButton")),
                      Qt::LeftButton);
    QTRY_COMPARE(info->text(), probed);
}

// Enlarged, the file box, the panel and the progress bar widen with the window.
void TestMainWindowForm::resizingFollowsTheWindow()
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const char *const growing[] = {"selectedFileLabel", "handyInfoGroup", "progressBar"};
    // Widths before the resize, in the order of the names. The progress bar is last, which the
    // wait below relies on.
    QList<int> widths;
    for (const char *name : growing)
        widths << window->findChild<QWidget *>(QString::fromLatin1(name))->width();
    window->resize(window->width() + 300, window->height() + 200);
    // The new layout may take effect only after events have run. Waiting for the bar is enough,
    // since one layout pass places the others too: a bar of 480 pixels has to reach 780, and the
    // remaining widgets are then compared directly.
    QTRY_COMPARE(window->findChild<QWidget *>(QStringLiteral("progressBar"))->width(),
                 widths.last() + 300);
    for (int i = 0; i < widths.size(); ++i)
        QCOMPARE(window->findChild<QWidget *>(QString::fromLatin1(growing[i]))->width(),
                 widths.at(i) + 300);
}

// Every text the window shows is looked up with the window's translation context.
void TestMainWindowForm::textsGoThroughTranslation()
{
    // The window made by init() took its texts before the translator was there, so it is dropped
    // and built anew once lookups are marked.
    window.reset();
    MarkingTranslator translator;
    QVERIFY(QCoreApplication::installTranslator(&translator));
    window = std::make_unique<MainWindow>(noReceiver->makeWorker());
    const MainWindowProbe probe(*window);
    DialogRecorder dialogs(probe.dialogs());
    QTRY_VERIFY(probe.settled());
    // No file has been chosen, so this click brings up a message whose title and text can be
    // checked for marks.
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("downloadButton")),
                      Qt::LeftButton);
    QTRY_VERIFY(probe.settled());
    // The checks below read texts that were set while the translator was installed, and its own
    // record; none of them needs a further lookup.
    QCoreApplication::removeTranslator(&translator);

    // The product's name stays as it is in every language.
    QCOMPARE(window->windowTitle(), QStringLiteral("Trekora Utility"));
    // The mark goes around the whole source text, so the ampersand for the access key stays inside
    // the brackets.
    QCOMPARE(window->findChild<QPushButton *>(QStringLiteral("selectFileButton"))->text(),
             QStringLiteral("<&Select File>"));
    QCOMPARE(window->findChild<QCheckBox *>(QStringLiteral("fileOrderCheck"))->toolTip(),
             QStringLiteral("<%1>").arg(kFifoToolTip));
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages.first().title, QStringLiteral("Trekora Utility"));
    QCOMPARE(dialogs.messages.first().text, QStringLiteral("<Please pick a file first...>"));
    // This text may be gone from the window by the time it has settled, so the translator's record
    // is asked instead of a label.
    QVERIFY(translator.looked(QStringLiteral("MainWindow|Loading...")));
    // The name must not even be offered for translation, which an unmarked title alone would not
    // prove for other places that use it.
    QVERIFY(!translator.looked(QStringLiteral("MainWindow|Trekora Utility")));
}

// The option is a check box that names what it costs; its tool tip says what it does.
void TestMainWindowForm::fileOrderOptionTellsTheLimit()
{
    auto *option = window->findChild<QCheckBox *>(QStringLiteral("fileOrderCheck"));
    QVERIFY(option);
    QCOMPARE(option->text(), QStringLiteral("Keep the file's &order (at most 20 caches)"));
    QCOMPARE(option->toolTip(), kFifoToolTip);
    // Two real clicks, on and off again, show that the box is enabled and toggles; setChecked()
    // would work on a disabled one too.
    QTest::mouseClick(option, Qt::LeftButton);
    QVERIFY(option->isChecked());
    QTest::mouseClick(option, Qt::LeftButton);
    QVERIFY(!option->isChecked());
}

// With Qt Widgets in use this macro creates a QApplication, which has to exist before the first
// widget does.
QTEST_MAIN(TestMainWindowForm)
#include "tst_mainwindowform.moc"
