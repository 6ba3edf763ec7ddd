/*
 * Holds the trekoraGui window to a fixed form: where its widgets sit, their properties and texts,
 * its private slots and the translation context of its texts. Each test starts with a new window,
 * made after the NoReceiver and destroyed before it. One table of widgets feeds the placement,
 * creation order and resizing tests, and widgets are found by object name throughout, so renaming
 * one in the form breaks its rows here. The raw texts are read from a bare form, since the window
 * itself fills in some labels, and the translation test builds its window anew under a translator
 * that marks what it hands back.
 */
#include "app/trekoragui.h"

#include "apptestsupport.h"
#include "ui_trekoragui.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QMetaMethod>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStatusBar>
#include <QToolBar>
#include <QTranslator>
#include <QtTest>
#include <memory>

namespace {
// Compared character by character with the form's tool tip, the double blanks between the
// sentences included, once plain and once inside the translator's marks.
const QString kFifoToolTip = QStringLiteral(
    "Click this if you want the Trekora to display the caches in the order that you have them in your file.  "
    "If you do not do this, the Trekora will order the caches based on their calculated distance to the "
    "Trekora when it is turned on and calculates a position.");

// What the form must give one widget. The name is both the key for findChild() and the tag of the
// data row, so it has to be unique. The geometry is relative to the parent, not to the window.
struct PlacedWidget
{
    const char *name;
    const char *className;
    const char *parentName;
    QRect geometry;
};

// The central area's widgets in creation order.
const PlacedWidget kPlacedWidgets[] = {
    {"button_SelectFile", "QPushButton", "centralWidget", QRect(30, 80, 121, 31)},
    {"label_SelectedFile", "QLabel", "centralWidget", QRect(30, 40, 251, 31)},
    {"button_Download", "QPushButton", "centralWidget", QRect(160, 80, 121, 31)},
    {"radio_fifo", "QRadioButton", "centralWidget", QRect(300, 50, 141, 17)},
    {"label_PocketQueryTitle", "QLabel", "centralWidget", QRect(30, 10, 401, 16)},
    {"line", "QFrame", "centralWidget", QRect(30, 120, 421, 16)},
    {"label_database", "QLabel", "centralWidget", QRect(100, 360, 331, 16)},
    {"label_firmwareTitle", "QLabel", "centralWidget", QRect(31, 330, 48, 16)},
    {"progressBar_1", "QProgressBar", "centralWidget", QRect(30, 390, 441, 23)},
    {"label_DatabaseTitle", "QLabel", "centralWidget", QRect(30, 360, 61, 16)},
    {"groupBox_HandyInfo", "QGroupBox", "centralWidget", QRect(30, 230, 441, 91)},
    {"label_HandyInfoText", "QLabel", "groupBox_HandyInfo", QRect(20, 20, 401, 61)},
    {"label_firmware", "QLabel", "centralWidget", QRect(100, 330, 178, 16)},
    {"button_refreshHandyInfo", "QPushButton", "centralWidget", QRect(30, 190, 151, 31)},
};

// Hands every lookup back marked, and remembers what it was asked for.
class MarkingTranslator : public QTranslator
{
public:
    // Puts marks around the source text, "Select File" becoming "<Select File>", so a text that
    // appears without them did not come through a lookup. The disambiguation and the plural number
    // are ignored.
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        // Kept apart from what the widgets show, so a text that has since been replaced on screen
        // can still be checked. The function is const in QTranslator, hence the mutable set.
        lookups.insert(QString::fromUtf8(context) + QLatin1Char('|') + QString::fromUtf8(sourceText));
        return QStringLiteral("<%1>").arg(QString::fromUtf8(sourceText));
    }
    // No file is loaded, so the base class would call this translator empty and
    // installTranslator() would return false, which the test takes as a failure.
    bool isEmpty() const override { return false; }

    mutable QSet<QString> lookups;   // "context|source text"
};
} // namespace

class TestTrekoraForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void windowFrame();
    void widgetPlacement_data();
    void widgetPlacement();
    void widgetsCreatedInOrder();
    void widgetProperties_data();
    void widgetProperties();
    void texts_data();
    void texts();
    void barsPresentAndEmpty();
    void slotTable();
    void slotsConnectedByName();
    void enlargingMovesNothing();
    void textsGoThroughTranslation();

private:
    // Declared before the window, so that the window goes first when the members are destroyed as
    // well.
    std::unique_ptr<NoReceiver> noReceiver;
    std::unique_ptr<trekoraGui> window;
};

// Qt Test runs this before every test function and before every data row, so no row sees what an
// earlier one did to the window. The NoReceiver comes first, to be in place while the window's
// constructor runs.
void TestTrekoraForm::init()
{
    noReceiver = std::make_unique<NoReceiver>();
    window = std::make_unique<trekoraGui>();
}

void TestTrekoraForm::cleanup()
{
    window.reset();
    noReceiver.reset();
}

void TestTrekoraForm::windowFrame()
{
    QCOMPARE(window->objectName(), QStringLiteral("trekoraGui"));
    QCOMPARE(window->size(), QSize(504, 491));
    QCOMPARE(window->windowTitle(), QStringLiteral("trekoraGui"));
    QVERIFY(!window->parent());
    QWidget *central = window->centralWidget();
    QVERIFY(central);
    QCOMPARE(central->objectName(), QStringLiteral("centralWidget"));
    // Without a layout nothing repositions the children, which the fixed rectangles in
    // kPlacedWidgets and enlargingMovesNothing() depend on.
    QVERIFY(!central->layout());
    // These are Qt's values for a widget with no size limits: the window opens at 504 x 491 but
    // can be resized.
    QCOMPARE(window->minimumSize(), QSize(0, 0));
    QCOMPARE(window->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

void TestTrekoraForm::widgetPlacement_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QRect>("geometry");
    for (const PlacedWidget &placed : kPlacedWidgets) {
        QTest::newRow(placed.name) << QString::fromLatin1(placed.className) << QString::fromLatin1(placed.parentName)
                                   << placed.geometry;
    }
}

void TestTrekoraForm::widgetPlacement()
{
    QFETCH(QString, className);
    QFETCH(QString, parentName);
    QFETCH(QRect, geometry);
    // The row's tag is the object name, as widgetPlacement_data() set it.
    auto *widget = window->findChild<QWidget *>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(widget);
    // The exact class is wanted: a subclass of QPushButton, for example, reports its own name and
    // fails.
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
    QVERIFY(widget->parentWidget());
    QCOMPARE(widget->parentWidget()->objectName(), parentName);
    // For label_HandyInfoText this is (20, 20) inside the group box, which itself sits at (30,
    // 230), so it appears at (50, 250) in the central widget.
    QCOMPARE(widget->geometry(), geometry);
}

// children() lists the widgets in the order they were added. That order also decides which widget
// lies on top and, unless set otherwise, the tab order, so moving a row in kPlacedWidgets changes
// what is demanded of the form.
void TestTrekoraForm::widgetsCreatedInOrder()
{
    QStringList expected;
    for (const PlacedWidget &placed : kPlacedWidgets) {
        // Leaves out label_HandyInfoText, a child of the group box, so 13 of the 14 rows remain.
        // qstrcmp() compares the characters, where == would compare pointers.
        if (qstrcmp(placed.parentName, "centralWidget") == 0)
            expected << QString::fromLatin1(placed.name);
    }
    QStringList created;
    for (QObject *child : window->centralWidget()->children()) {
        // The list of children may hold objects that are not widgets.
        if (child->isWidgetType())
            created << child->objectName();
    }
    QCOMPARE(created, expected);
}

void TestTrekoraForm::widgetProperties_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("selected file background")
        << "label_SelectedFile" << QByteArray("styleSheet")
        << QVariant(QStringLiteral("background-color: rgb(255, 255, 255);"));
    QTest::newRow("selected file frame") << "label_SelectedFile" << QByteArray("frameShape") << QVariant(int(QFrame::Box));
    QTest::newRow("selected file indent") << "label_SelectedFile" << QByteArray("indent") << QVariant(9);
    QTest::newRow("fifo unchecked") << "radio_fifo" << QByteArray("checked") << QVariant(false);
    QTest::newRow("separator shape") << "line" << QByteArray("frameShape") << QVariant(int(QFrame::HLine));
    QTest::newRow("separator shadow") << "line" << QByteArray("frameShadow") << QVariant(int(QFrame::Sunken));
    QTest::newRow("firmware title style") << "label_firmwareTitle" << QByteArray("styleSheet") << QVariant(QString());
    QTest::newRow("progress value") << "progressBar_1" << QByteArray("value") << QVariant(0);
    QTest::newRow("progress text hidden") << "progressBar_1" << QByteArray("textVisible") << QVariant(false);
    QTest::newRow("info no fill") << "label_HandyInfoText" << QByteArray("autoFillBackground") << QVariant(false);
    QTest::newRow("info style") << "label_HandyInfoText" << QByteArray("styleSheet") << QVariant(QString());
    QTest::newRow("info frame") << "label_HandyInfoText" << QByteArray("frameShape") << QVariant(int(QFrame::NoFrame));
    QTest::newRow("info plain text") << "label_HandyInfoText" << QByteArray("textFormat") << QVariant(int(Qt::PlainText));
    QTest::newRow("info alignment") << "label_HandyInfoText" << QByteArray("alignment")
                                    << QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    QTest::newRow("info word wrap") << "label_HandyInfoText" << QByteArray("wordWrap") << QVariant(true);
}

void TestTrekoraForm::widgetProperties()
{
    QFETCH(QString, objectName);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, expected);
    auto *widget = window->findChild<QWidget *>(objectName);
    QVERIFY(widget);
    const QVariant actual = widget->property(property.constData());
    // A misspelt property name gives an invalid QVariant, whose toInt() is 0 and would pass for
    // the progress value or QFrame::NoFrame.
    QVERIFY(actual.isValid());
    // Properties such as frameShape come back holding their enum type while the rows hold an int,
    // so both sides are turned into plain numbers.
    if (expected.typeId() == QMetaType::Int)
        QCOMPARE(actual.toInt(), expected.toInt());
    else
        QCOMPARE(actual, expected);
}

void TestTrekoraForm::texts_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QString>("expected");

    QTest::newRow("select") << "button_SelectFile" << QByteArray("text") << "Select File";
    QTest::newRow("selected file") << "label_SelectedFile" << QByteArray("text") << "";
    QTest::newRow("download") << "button_Download" << QByteArray("text") << "Download";
    QTest::newRow("fifo tool tip") << "radio_fifo" << QByteArray("toolTip") << kFifoToolTip;
    QTest::newRow("fifo") << "radio_fifo" << QByteArray("text") << "Display by order in file";
    QTest::newRow("instruction") << "label_PocketQueryTitle" << QByteArray("text")
                                 << "To download a Pocket Query to your Trekora, select the file then hit download...";
    QTest::newRow("database") << "label_database" << QByteArray("text") << "Unknown Database";
    QTest::newRow("firmware title") << "label_firmwareTitle" << QByteArray("text") << "Firmware:";
    QTest::newRow("database title") << "label_DatabaseTitle" << QByteArray("text") << "Database:";
    QTest::newRow("group") << "groupBox_HandyInfo" << QByteArray("title") << "Handy Info";
    QTest::newRow("firmware") << "label_firmware" << QByteArray("text") << "Unknown Firmware";
    QTest::newRow("refresh") << "button_refreshHandyInfo" << QByteArray("text") << "Refresh Handy Info";
}

// The form as setupUi leaves it, before the panel is filled.
void TestTrekoraForm::texts()
{
    QFETCH(QString, objectName);
    QFETCH(QByteArray, property);
    QFETCH(QString, expected);
    // A plain QMainWindow stands in for trekoraGui, whose own code would change some labels. It
    // owns the widgets; ui only points at them.
    Ui::trekoraGui ui;
    QMainWindow mainWindow;
    ui.setupUi(&mainWindow);
    auto *widget = mainWindow.findChild<QWidget *>(objectName);
    QVERIFY(widget);
    QCOMPARE(widget->property(property.constData()).toString(), expected);
}

void TestTrekoraForm::barsPresentAndEmpty()
{
    QMenuBar *menuBar = window->menuBar();
    // menuBar() makes a bar when the window has none, so the pointer proves nothing; the object
    // name shows that this is the bar from the form. The same goes for statusBar() below.
    QCOMPARE(menuBar->objectName(), QStringLiteral("menuBar"));
    QVERIFY(menuBar->actions().isEmpty());

    auto *toolBar = window->findChild<QToolBar *>(QStringLiteral("mainToolBar"));
    QVERIFY(toolBar);
    QCOMPARE(window->toolBarArea(toolBar), Qt::TopToolBarArea);
    QVERIFY(toolBar->actions().isEmpty());

    QStatusBar *statusBar = window->statusBar();
    QCOMPARE(statusBar->objectName(), QStringLiteral("statusBar"));
    QVERIFY(statusBar->currentMessage().isEmpty());
}

void TestTrekoraForm::slotTable()
{
    const QMetaObject *meta = window->metaObject();
    QCOMPARE(QString::fromLatin1(meta->className()), QStringLiteral("trekoraGui"));
    QStringList slotSignatures;
    // Starting at methodOffset() leaves out the inherited methods. A signal or a public slot added
    // to trekoraGui fails in this loop, and a new private slot fails in the list below.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        QCOMPARE(method.methodType(), QMetaMethod::Slot);
        QCOMPARE(method.access(), QMetaMethod::Private);
        slotSignatures << QString::fromLatin1(method.methodSignature());
    }
    // The on_ names follow the pattern by which Qt connects slots automatically, on_ then object
    // name then signal, so a slot renamed without its widget would no longer be called.
    QCOMPARE(slotSignatures, QStringList({"on_button_SelectFile_clicked()", "on_button_Download_clicked()",
                                 "on_button_refreshHandyInfo_clicked()", "on_radio_fifo_toggled()",
                                 "refreshAfterProgram()", "programFileChunk()"}));
    // Equal numbers mean that the class adds no property of its own.
    QCOMPARE(meta->propertyCount(), meta->propertyOffset());
}

// A click on each button reaches its slot: the recorder sees the dialogs they open.
void TestTrekoraForm::slotsConnectedByName()
{
    DialogRecorder dialogs;
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("button_SelectFile")), Qt::LeftButton);
    QCOMPARE(dialogs.fileRequests.size(), 1);
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("button_Download")), Qt::LeftButton);
    QCOMPARE(dialogs.messages.size(), 1);
    // This text also shows that no file was taken from the request before it.
    QCOMPARE(dialogs.messages.first().text, QStringLiteral("Please pick a file first..."));

    auto *info = window->findChild<QLabel *>(QStringLiteral("label_HandyInfoText"));
    // The refresh is not checked through a dialog, so a text the window would not write itself is
    // planted; its disappearance shows that the slot ran.
    info->setText(QStringLiteral("stale"));
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("button_refreshHandyInfo")), Qt::LeftButton);
    QVERIFY(info->text() != QStringLiteral("stale"));
}

void TestTrekoraForm::enlargingMovesNothing()
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->resize(900, 800);
    // Makes sure the window really grew; otherwise the loop would pass without having tested
    // anything.
    QCOMPARE(window->size(), QSize(900, 800));
    for (const PlacedWidget &placed : kPlacedWidgets) {
        auto *widget = window->findChild<QWidget *>(QString::fromLatin1(placed.name));
        QVERIFY(widget);
        QCOMPARE(widget->geometry(), placed.geometry);
    }
}

// Every text the window shows is looked up with the window's translation context.
void TestTrekoraForm::textsGoThroughTranslation()
{
    // The window from init() took its texts before the translator was there, so it is dropped and
    // a new one is built once the translator is installed.
    window.reset();
    MarkingTranslator translator;
    QVERIFY(QCoreApplication::installTranslator(&translator));
    window = std::make_unique<trekoraGui>();
    DialogRecorder dialogs;
    // Clicked while the translator is still installed, because the message is looked up when the
    // box is asked for.
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("button_Download")), Qt::LeftButton);
    // The window keeps the marked texts it has already set, and the checks below rely on that.
    QCoreApplication::removeTranslator(&translator);

    QCOMPARE(window->windowTitle(), QStringLiteral("<trekoraGui>"));
    QCOMPARE(window->findChild<QPushButton *>(QStringLiteral("button_SelectFile"))->text(),
             QStringLiteral("<Select File>"));
    QCOMPARE(window->findChild<QRadioButton *>(QStringLiteral("radio_fifo"))->toolTip(),
             QStringLiteral("<%1>").arg(kFifoToolTip));
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages.first().title, QStringLiteral("<Trekora Utility>"));
    QCOMPARE(dialogs.messages.first().text, QStringLiteral("<Please pick a file first...>"));
    // Looked for in the record and not on a label, since the panel may have moved on from
    // "Loading..." by now.
    QVERIFY(translator.lookups.contains(QStringLiteral("trekoraGui|Loading...")));
    QVERIFY(translator.lookups.contains(QStringLiteral("trekoraGui|Trekora Utility")));
}

// The moc output is included after this because the Q_OBJECT class is defined in a source file and
// not in a header.
QTEST_MAIN(TestTrekoraForm)
#include "tst_trekoraform.moc"
