#include "app/trekoragui.h"

#include "apptestsupport.h"
#include "sim/virtualreceiver.h"
#include "trekoraguiprobe.h"

#include <QApplication>
#include <QLabel>
#include <QtTest>
#include <memory>

namespace {
const QString kDetected = QStringLiteral("The Trekora detected!");
const QString kBridgeOnly = QStringLiteral("The Trekora Update Kit detected!");
const QString kUnknownFirmware = QStringLiteral("Unknown firmware version");
const QString kUnknownDatabase = QStringLiteral("Unknown database version");

QStringList panelOf(const TrekoraGuiProbe &probe)
{
    return {probe.ui().label_HandyInfoText->text(), probe.ui().label_firmware->text(),
            probe.ui().label_database->text()};
}

// The panel of the window under construction, read from outside it.
QStringList panelOfWindowBeingBuilt()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() != QLatin1String("trekoraGui"))
            continue;
        QStringList texts;
        for (const char *name : {"label_HandyInfoText", "label_firmware", "label_database"}) {
            auto *label = widget->findChild<QLabel *>(QString::fromLatin1(name));
            texts << (label ? label->text() : QStringLiteral("(no label)"));
        }
        return texts;
    }
    return {};
}
} // namespace

class TestHandyInfoPanel : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void startWithReceiver();
    void loadingWhileDetecting();
    void startWithoutReceiver();
    void refreshAfterAttaching();
    void refreshReadsVersionsAgain();
    void refreshWhileBusyLeavesSession();
    void scheduledRefreshWhileBusyLeavesSession();

private:
    std::unique_ptr<VirtualReceiver> receiver;
    std::unique_ptr<NoReceiver> noReceiver;
    std::unique_ptr<trekoraGui> window;
    std::unique_ptr<DialogRecorder> dialogs;
};

void TestHandyInfoPanel::cleanup()
{
    dialogs.reset();
    window.reset();
    receiver.reset();
    noReceiver.reset();
}

void TestHandyInfoPanel::startWithReceiver()
{
    receiver = std::make_unique<VirtualReceiver>();
    window = std::make_unique<trekoraGui>();
    const TrekoraGuiProbe probe(*window);

    QCOMPARE(panelOf(probe), QStringList({kDetected, "TRK-FW 3.2.1", "TRK-DB 2026.12"}));
    QCOMPARE(probe.loaderMessage(), kDetected);
}

// Detection runs inside the constructor, after the panel says what is going on.
void TestHandyInfoPanel::loadingWhileDetecting()
{
    QList<QStringList> seen;
    noReceiver = std::make_unique<NoReceiver>([&seen](int) { seen << panelOfWindowBeingBuilt(); });
    window = std::make_unique<trekoraGui>();

    QVERIFY(!seen.isEmpty());
    QCOMPARE(seen.first(), QStringList({"Loading...", "Unknown Firmware", "Unknown Database"}));
}

void TestHandyInfoPanel::startWithoutReceiver()
{
    noReceiver = std::make_unique<NoReceiver>();
    window = std::make_unique<trekoraGui>();
    const TrekoraGuiProbe probe(*window);

    QCOMPARE(panelOf(probe), QStringList({kBridgeOnly, kUnknownFirmware, kUnknownDatabase}));
}

void TestHandyInfoPanel::refreshAfterAttaching()
{
    noReceiver = std::make_unique<NoReceiver>();
    window = std::make_unique<trekoraGui>();
    const TrekoraGuiProbe probe(*window);
    QCOMPARE(panelOf(probe).first(), kBridgeOnly);

    receiver = std::make_unique<VirtualReceiver>();
    QTest::mouseClick(probe.ui().button_refreshHandyInfo, Qt::LeftButton);

    QCOMPARE(panelOf(probe), QStringList({kDetected, "TRK-FW 3.2.1", "TRK-DB 2026.12"}));
}

void TestHandyInfoPanel::refreshReadsVersionsAgain()
{
    receiver = std::make_unique<VirtualReceiver>();
    window = std::make_unique<trekoraGui>();
    const TrekoraGuiProbe probe(*window);
    receiver->model().config().firmwareVersion = "TRK-FW 4.0.0";
    receiver->model().config().databaseVersion = "";

    QTest::mouseClick(probe.ui().button_refreshHandyInfo, Qt::LeftButton);

    QCOMPARE(panelOf(probe), QStringList({kDetected, "TRK-FW 4.0.0", ""}));
}

// A refresh would replace the session that a running download writes through.
void TestHandyInfoPanel::refreshWhileBusyLeavesSession()
{
    receiver = std::make_unique<VirtualReceiver>();
    window = std::make_unique<trekoraGui>();
    TrekoraGuiProbe probe(*window);
    dialogs = std::make_unique<DialogRecorder>();
    const qsizetype bytesBefore = receiver->hostBytes().size();
    const CTrekSession *session = probe.loader().currentSession();
    receiver->model().config().firmwareVersion = "TRK-FW 4.0.0";
    probe.downloadBusy() = 1;

    QTest::mouseClick(probe.ui().button_refreshHandyInfo, Qt::LeftButton);

    QCOMPARE(dialogs->messages.size(), 1);
    QCOMPARE(dialogs->messages.first().kind, Dialogs::MessageKind::Warning);
    QCOMPARE(dialogs->messages.first().title, QStringLiteral("Trekora Utility"));
    QCOMPARE(dialogs->messages.first().text, QStringLiteral("There is a download in progress, please wait..."));
    QCOMPARE(receiver->hostBytes().size(), bytesBefore);
    QCOMPARE(probe.loader().currentSession(), session);
    QCOMPARE(panelOf(probe), QStringList({kDetected, "TRK-FW 3.2.1", "TRK-DB 2026.12"}));
    QCOMPARE(probe.downloadBusy(), 1);

    probe.downloadBusy() = 0;
    QTest::mouseClick(probe.ui().button_refreshHandyInfo, Qt::LeftButton);
    QCOMPARE(panelOf(probe).at(1), QStringLiteral("TRK-FW 4.0.0"));
    QCOMPARE(dialogs->messages.size(), 1);
}

// The refresh timer of an earlier run can fire while the next download is being written.
void TestHandyInfoPanel::scheduledRefreshWhileBusyLeavesSession()
{
    receiver = std::make_unique<VirtualReceiver>();
    window = std::make_unique<trekoraGui>();
    TrekoraGuiProbe probe(*window);
    dialogs = std::make_unique<DialogRecorder>();
    const qsizetype bytesBefore = receiver->hostBytes().size();
    probe.downloadBusy() = 1;

    QVERIFY(QMetaObject::invokeMethod(window.get(), "refreshAfterProgram"));

    QVERIFY(dialogs->messages.isEmpty());
    QCOMPARE(receiver->hostBytes().size(), bytesBefore);
}

QTEST_MAIN(TestHandyInfoPanel)
#include "tst_handyinfopanel.moc"
