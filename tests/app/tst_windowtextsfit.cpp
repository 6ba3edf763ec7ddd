// Every text of the window is whole: rendered offscreen at the scale factor the test runs with
// (CTest runs it at 1 and at 2), as first shown, enlarged and shrunk to its minimum, with the
// longest texts the panel shows.

#include "app/mainwindow.h"

#include "apptestsupport.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QtTest>

#include <memory>

namespace {
const QString kUpgrading = QStringLiteral("Database upgrading...   Please wait, this may take a few minutes!");
const QString kFailed = QStringLiteral("Flash Programming Failed!  ... Timeout waiting for the Trekora to answer");

enum class Size { AsShown, Enlarged, Minimum };

// What a text needs beyond the room it has, in pixels; empty when it fits.
QString overflowOf(QWidget *widget)
{
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        if (label->text().isEmpty())
            return QString();
        if (label->wordWrap()) {
            const int needed = label->heightForWidth(label->width());
            return needed <= label->height() ? QString() : QStringLiteral("height %1 > %2").arg(needed).arg(label->height());
        }
        const int needed = label->fontMetrics().horizontalAdvance(label->text()) + qMax(label->indent(), 0);
        const int room = label->contentsRect().width();
        return needed <= room ? QString() : QStringLiteral("width %1 > %2").arg(needed).arg(room);
    }
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        const QSize needed = button->sizeHint();
        return needed.width() <= button->width() && needed.height() <= button->height()
                   ? QString()
                   : QStringLiteral("%1x%2 > %3x%4")
                         .arg(needed.width()).arg(needed.height()).arg(button->width()).arg(button->height());
    }
    if (auto *group = qobject_cast<QGroupBox *>(widget)) {
        const int needed = group->fontMetrics().horizontalAdvance(group->title());
        return needed <= group->width() ? QString() : QStringLiteral("title %1 > %2").arg(needed).arg(group->width());
    }
    return QString();
}
} // namespace
Q_DECLARE_METATYPE(Size)

class TestWindowTextsFit : public QObject
{
    Q_OBJECT

private slots:
    void scaleAsAsked();
    void textsWhole_data();
    void textsWhole();
};

// The run at scale 2 is only worth its name if the window is rendered at that scale.
void TestWindowTextsFit::scaleAsAsked()
{
    NoReceiver noReceiver;
    MainWindow window(noReceiver.makeWorker());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString asked = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
    QCOMPARE(window.devicePixelRatio(), asked.toDouble());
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
    NoReceiver noReceiver;
    MainWindow window(noReceiver.makeWorker());
    const MainWindowProbe probe(window);
    DialogRecorder dialogs(probe.dialogs());
    QTRY_VERIFY(probe.settled());
    dialogs.answerFileDialog(QStringLiteral("/home/user/Pocket Queries/12345678 Weekend in the hills.gpx"));
    QTest::mouseClick(probe.ui().button_SelectFile, Qt::LeftButton);
    probe.setInfoLabels(panel.at(0), panel.at(1), panel.at(2), true);

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (size == Size::Enlarged)
        window.resize(window.width() + 400, window.height() + 300);
    else if (size == Size::Minimum)
        window.resize(1, 1);
    QCoreApplication::processEvents();

    const QList<QWidget *> widgets = window.centralWidget()->findChildren<QWidget *>();
    QVERIFY(!widgets.isEmpty());
    for (QWidget *widget : widgets) {
        const QString overflow = overflowOf(widget);
        QVERIFY2(overflow.isEmpty(), qPrintable(widget->objectName() + QLatin1String(": ") + overflow));
    }
}

QTEST_MAIN(TestWindowTextsFit)
#include "tst_windowtextsfit.moc"
