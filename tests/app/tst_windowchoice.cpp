// Choosing in the window what goes onto the receiver: the table and the map once files are
// chosen, the filters, the question when more caches remain than fit, the home point, and the
// user's own order in file-order mode. The images are read back and compared with the caches
// the files were written from.

#include "app/cachechooser.h"
#include "app/cachemap.h"
#include "app/homepointdialog.h"
#include "app/mainwindow.h"

#include "apptestsupport.h"
#include "tests/pocketquery/imagereader.h"
#include "tests/pocketquery/pocketquerywriter.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>

namespace {
constexpr int kRunTimeoutMs = 60000;
// Half a unit of the image's positions, in degrees.
constexpr double kPositionTolerance = 1e-4;
const GeoPoint kHome{47.0, 8.0};

using CachePredicate = std::function<bool(const GeneratedCache &)>;

// The generated caches of these indices that pass, in that order.
QList<int> passing(const QList<int> &indices, const CachePredicate &passes)
{
    QList<int> kept;
    for (const int index : indices) {
        if (passes(generatedCache(index)))
            kept.append(index);
    }
    return kept;
}

QList<int> firstIndices(int count)
{
    QList<int> indices(count);
    std::iota(indices.begin(), indices.end(), 0);
    return indices;
}

}   // namespace

Q_DECLARE_METATYPE(CachePredicate)

class TestWindowChoice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void tableAndMapAppearOnceFilesAreChosen();
    void filters_data();
    void filters();
    void limitQuestion_data();
    void limitQuestion();
    void fileOrderIsTheUsersOrder();
    void fileOrderByDragging_data();
    void fileOrderByDragging();
    void homePointDialog_data();
    void homePointDialog();
    void homePointFromTheMenuIsRemembered();
    void homePointFromACache();
    void mapPicksTheRow();
    void fieldSheetHoldsTheLoadedCaches();

private:
    void openWindow();
    // Chooses a Pocket Query of these generated caches and waits for the table.
    QString chooseQuery(const QList<int> &indices);
    CacheChooser *chooser() const { return subject->probe.ui().cacheChooser; }
    QTableView *table() const { return chooser()->findChild<QTableView *>("cacheTable"); }
    // The codes the table shows as loaded, in the table's order.
    QStringList loadedCodes() const;
    // Downloads, answering the question as given, and returns the image programmed.
    QByteArray downloadImage();
    // The image holds these generated caches, in this order.
    void checkImageHolds(const QByteArray &image, const QList<int> &indices);

    QTemporaryDir dir;
    std::unique_ptr<VirtualReceiver> receiver;
    ReceiverSocket socket;
    std::unique_ptr<WindowUnderTest> subject;
    int queries = 0;
};

void TestWindowChoice::initTestCase()
{
    QVERIFY(dir.isValid());
    // The home point is remembered in settings of the tests' own, never the user's.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TrekoraTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_windowchoice"));
    QSettings().clear();
}

void TestWindowChoice::cleanup()
{
    subject.reset();
    socket.plug(nullptr);
    receiver.reset();
    QSettings().clear();
}

void TestWindowChoice::openWindow()
{
    receiver = std::make_unique<VirtualReceiver>();
    socket.plug(receiver.get());
    subject = std::make_unique<WindowUnderTest>(workerOn(socket));
    subject->window->show();
    QVERIFY(subject->waitUntilSettled());
}

QString TestWindowChoice::chooseQuery(const QList<int> &indices)
{
    PocketQueryOptions options;
    options.cacheIndices = indices;
    options.caches = int(indices.size());
    const QString path = dir.filePath(QStringLiteral("query-%1.gpx").arg(++queries));
    if (!writePocketQuery(path, options))
        return QString();
    subject->selectFile(path);
    if (!QTest::qWaitFor([&] { return chooser()->lists({path}); }, kRunTimeoutMs))
        return QString();
    return path;
}

QStringList TestWindowChoice::loadedCodes() const
{
    QStringList codes;
    const QAbstractItemModel *model = table()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, CacheTableModel::LoadColumn).data(Qt::CheckStateRole).toInt()
            == Qt::Checked)
            codes.append(model->index(row, CacheTableModel::CodeColumn).data().toString());
    }
    return codes;
}

QByteArray TestWindowChoice::downloadImage()
{
    QSignalSpy imported(&subject->reports, &WorkerSignals::imported);
    QTest::mouseClick(subject->probe.ui().downloadButton, Qt::LeftButton);
    if (!subject->waitUntilSettled(kRunTimeoutMs) || imported.isEmpty())
        return QByteArray();
    return imported.first().first().value<DownloadImport>().image;
}

void TestWindowChoice::checkImageHolds(const QByteArray &image, const QList<int> &indices)
{
    const QList<DecodedRecord> records = readImageRecords(image);
    QCOMPARE(records.size(), indices.size());
    for (qsizetype slot = 0; slot < records.size(); ++slot) {
        const GeneratedCache cache = generatedCache(indices.at(slot));
        if (qAbs(records.at(slot).latitude - cache.latitude) > kPositionTolerance
            || qAbs(records.at(slot).longitude - cache.longitude) > kPositionTolerance)
            QFAIL(qPrintable(QStringLiteral("slot %1 holds %2,%3, not %4 (%5,%6)")
                                 .arg(slot)
                                 .arg(records.at(slot).latitude)
                                 .arg(records.at(slot).longitude)
                                 .arg(cache.code)
                                 .arg(cache.latitude)
                                 .arg(cache.longitude)));
    }
}

// The window stays as small as it was until files are chosen; then the table and the map show
// every cache read, without a further click, and the window makes room for them.
void TestWindowChoice::tableAndMapAppearOnceFilesAreChosen()
{
    openWindow();
    QVERIFY(chooser()->isHidden());
    const QSize before = subject->window->size();
    QVERIFY(!chooseQuery(firstIndices(12)).isEmpty());
    QVERIFY(chooser()->isVisible());
    QVERIFY(chooser()->findChild<CacheMap *>("cacheMap")->isVisible());
    QCOMPARE(table()->model()->rowCount(), 12);
    QCOMPARE(table()->model()->index(3, CacheTableModel::CodeColumn).data().toString(),
             generatedCache(3).code);
    QVERIFY(subject->window->height() > before.height());
    QCOMPARE(chooser()->findChild<QLabel *>("countLabel")->text(),
             QStringLiteral("12 of 12 caches will be loaded (at most 5001)."));
}

void TestWindowChoice::filters_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<double>("value");   // a check box: 1 for checked
    QTest::addColumn<CachePredicate>("passes");
    QTest::addColumn<QString>("unticked");   // a menu button's entry the user unticks

    QTest::newRow("skip disabled and archived")
        << "skipUnavailableCheck" << 1.0
        << CachePredicate([](const GeneratedCache &c) { return c.available && !c.archived; })
        << QString();
    QTest::newRow("difficulty from 3")
        << "difficultyLowestSpin" << 3.0
        << CachePredicate([](const GeneratedCache &c) { return c.difficulty >= 3.0; }) << QString();
    QTest::newRow("difficulty to 2")
        << "difficultyHighestSpin" << 2.0
        << CachePredicate([](const GeneratedCache &c) { return c.difficulty <= 2.0; }) << QString();
    QTest::newRow("terrain from 1.5")
        << "terrainLowestSpin" << 1.5
        << CachePredicate([](const GeneratedCache &c) { return c.terrain >= 1.5; }) << QString();
    QTest::newRow("terrain to 1") << "terrainHighestSpin" << 1.0
                                  << CachePredicate(
                                         [](const GeneratedCache &c) { return c.terrain <= 1.0; })
                                  << QString();
    QTest::newRow("containers without Micro")
        << "containersButton" << 0.0
        << CachePredicate([](const GeneratedCache &c) { return c.container != "Micro"; })
        << "Micro";
}

// Each filter changes what the table shows as loaded, and Download loads just that.
void TestWindowChoice::filters()
{
    QFETCH(QString, widget);
    QFETCH(double, value);
    QFETCH(CachePredicate, passes);
    QFETCH(QString, unticked);
    openWindow();
    const QList<int> indices = firstIndices(90);
    QVERIFY(!chooseQuery(indices).isEmpty());
    QCOMPARE(loadedCodes().size(), indices.size());
    if (auto *check = chooser()->findChild<QCheckBox *>(widget)) {
        check->setChecked(value != 0.0);
    } else if (auto *button = chooser()->findChild<QToolButton *>(widget)) {
        const QList<QAction *> entries = button->menu()->actions();
        const auto entry = std::find_if(entries.cbegin(), entries.cend(), [&](QAction *action) {
            return action->text() == unticked;
        });
        QVERIFY(entry != entries.cend());
        // Every container of the files is offered once, ticked.
        QCOMPARE(entries.size(), 7);
        (*entry)->setChecked(false);
    } else {
        chooser()->findChild<QDoubleSpinBox *>(widget)->setValue(value);
    }

    const QList<int> expected = passing(indices, passes);
    QVERIFY(!expected.isEmpty() && expected.size() < indices.size());
    QStringList codes;
    for (const int index : expected)
        codes.append(generatedCache(index).code);
    QCOMPARE(loadedCodes(), codes);
    checkImageHolds(downloadImage(), expected);
}

void TestWindowChoice::limitQuestion_data()
{
    QTest::addColumn<bool>("home");
    QTest::addColumn<int>("answer");   // the button's index; -1: Cancel
    QTest::addColumn<bool>("nearest");

    QTest::newRow("no home point, load") << false << 0 << false;
    QTest::newRow("no home point, cancel") << false << -1 << false;
    QTest::newRow("home point, first in file order") << true << 0 << false;
    QTest::newRow("home point, nearest") << true << 1 << true;
    QTest::newRow("home point, cancel") << true << -1 << false;
}

// More caches remain after the filters than fit: the question names both counts, and the
// answer decides which caches are loaded, in file order.
void TestWindowChoice::limitQuestion()
{
    QFETCH(bool, home);
    QFETCH(int, answer);
    QFETCH(bool, nearest);
    openWindow();
    subject->probe.ui().fileOrderCheck->setChecked(true);
    const QList<int> indices = firstIndices(60);
    QVERIFY(!chooseQuery(indices).isEmpty());
    chooser()->findChild<QCheckBox *>("skipUnavailableCheck")->setChecked(true);
    if (home)
        chooser()->setHome(kHome);
    const QList<int> remaining =
        passing(indices, [](const GeneratedCache &c) { return c.available && !c.archived; });
    QVERIFY(remaining.size() > 20);
    const QString question = QStringLiteral("Load only 20 of the %1 caches?").arg(remaining.size());

    QList<Dialogs::ChoiceRequest> choices;
    subject->probe.dialogs().setChoiceHandler([&](const Dialogs::ChoiceRequest &request) {
        choices.append(request);
        return answer;
    });
    subject->dialogs.answerQuestion(answer == 0);
    QSignalSpy programmed(&subject->reports, &WorkerSignals::programmed);
    const QByteArray image = downloadImage();

    if (home) {
        QCOMPARE(choices.size(), 1);
        QVERIFY(subject->dialogs.questions.isEmpty());
        QCOMPARE(choices.first().text, question);
        QCOMPARE(choices.first().choices,
                 (QStringList{"Load the &First 20", "Load the &Nearest 20"}));
        // The nearest by default once there is a home point.
        QCOMPARE(choices.first().defaultChoice, 1);
    } else {
        QVERIFY(choices.isEmpty());
        QCOMPARE(subject->dialogs.questions.size(), 1);
        QCOMPARE(subject->dialogs.questions.first().text, question);
        QCOMPARE(subject->dialogs.questions.first().acceptText, QStringLiteral("&Load 20 Caches"));
    }
    if (answer < 0) {
        QVERIFY(image.isEmpty());
        QVERIFY(programmed.isEmpty());
        return;
    }
    QList<int> expected = remaining.mid(0, 20);
    if (nearest) {
        QList<int> byDistance = remaining;
        const auto distance = [](int index) {
            const GeneratedCache cache = generatedCache(index);
            return distanceMetres(kHome, GeoPoint{cache.latitude, cache.longitude});
        };
        std::stable_sort(byDistance.begin(), byDistance.end(),
                         [&](int a, int b) { return distance(a) < distance(b); });
        expected = byDistance.mid(0, 20);
        std::sort(expected.begin(), expected.end());
        QVERIFY(expected != remaining.mid(0, 20));
    }
    checkImageHolds(image, expected);
    QCOMPARE(programmed.size(), 1);
}

// In file-order mode the user moves caches up and down and ticks which are loaded: the image
// holds them in that order.
void TestWindowChoice::fileOrderIsTheUsersOrder()
{
    openWindow();
    subject->probe.ui().fileOrderCheck->setChecked(true);
    // Available and not archived, so that no filter stands in the way.
    const QList<int> indices{0, 1, 2, 4, 6};
    QVERIFY(!chooseQuery(indices).isEmpty());
    auto *moveUp = chooser()->findChild<QPushButton *>("moveUpButton");
    auto *moveDown = chooser()->findChild<QPushButton *>("moveDownButton");
    QVERIFY(moveUp->isVisible());
    // The fourth row (cache 4) two places up, then the first row (cache 0) one down.
    table()->setCurrentIndex(table()->model()->index(3, CacheTableModel::CodeColumn));
    QTest::mouseClick(moveUp, Qt::LeftButton);
    QTest::mouseClick(moveUp, Qt::LeftButton);
    table()->setCurrentIndex(table()->model()->index(0, CacheTableModel::CodeColumn));
    QTest::mouseClick(moveDown, Qt::LeftButton);
    QCOMPARE(chooser()->currentCache(), qsizetype(0));
    // Cache 2, now in the last row but one, is unticked.
    QAbstractItemModel *model = table()->model();
    QVERIFY(model->setData(model->index(3, CacheTableModel::LoadColumn), Qt::Unchecked,
                           Qt::CheckStateRole));
    const QStringList shown{generatedCache(4).code, generatedCache(0).code, generatedCache(1).code,
                            generatedCache(2).code, generatedCache(6).code};
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row)
        rows.append(model->index(row, CacheTableModel::CodeColumn).data().toString());
    QCOMPARE(rows, shown);
    QCOMPARE(loadedCodes(), (QStringList{shown.at(0), shown.at(1), shown.at(2), shown.at(4)}));
    checkImageHolds(downloadImage(), {4, 0, 1, 6});
}

void TestWindowChoice::fileOrderByDragging_data()
{
    QTest::addColumn<int>("sortColumn");   // -1: the rows in the user's order
    QTest::addColumn<int>("fromRow");
    QTest::addColumn<int>("ontoRow");
    QTest::addColumn<QList<int>>("loaded");

    const int unsorted = -1;
    QTest::newRow("first row down") << unsorted << 0 << 3 << QList<int>{1, 2, 4, 0, 6};
    QTest::newRow("last row to the top") << unsorted << 4 << 0 << QList<int>{6, 0, 1, 2, 4};
    QTest::newRow("onto itself") << unsorted << 2 << 2 << QList<int>{0, 1, 2, 4, 6};
    // Sorted by a column, the rows do not stand in the order they are loaded in.
    QTest::newRow("sorted by name")
        << int(CacheTableModel::NameColumn) << 0 << 3 << QList<int>{0, 1, 2, 4, 6};
}

// In file-order mode a row dragged onto another takes its place in the order the image holds.
void TestWindowChoice::fileOrderByDragging()
{
    QFETCH(int, sortColumn);
    QFETCH(int, fromRow);
    QFETCH(int, ontoRow);
    QFETCH(QList<int>, loaded);

    openWindow();
    subject->probe.ui().fileOrderCheck->setChecked(true);
    QVERIFY(!chooseQuery({0, 1, 2, 4, 6}).isEmpty());
    if (sortColumn >= 0)
        table()->sortByColumn(sortColumn, Qt::AscendingOrder);
    QWidget *rows = table()->viewport();
    const auto centreOf = [this](int row) {
        return table()
            ->visualRect(table()->model()->index(row, CacheTableModel::NameColumn))
            .center();
    };
    QTest::mousePress(rows, Qt::LeftButton, {}, centreOf(fromRow));
    QTest::mouseMove(rows, (centreOf(fromRow) + centreOf(ontoRow)) / 2);
    QTest::mouseMove(rows, centreOf(ontoRow));
    QTest::mouseRelease(rows, Qt::LeftButton, {}, centreOf(ontoRow));

    checkImageHolds(downloadImage(), loaded);
}

void TestWindowChoice::homePointDialog_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("set");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<QString>("problem");

    QTest::newRow("decimal degrees")
        << "47.36872, 8.54093" << true << true << 47.36872 << 8.54093 << QString();
    QTest::newRow("geocachers' form") << "N 47° 22.123 E 008° 32.456" << true << true
                                      << 47.0 + 22.123 / 60 << 8.0 + 32.456 / 60 << QString();
    QTest::newRow("south and west") << "S 33 51.000 W 151 12.500" << true << true
                                    << -(33.0 + 51.0 / 60) << -(151.0 + 12.5 / 60) << QString();
    QTest::newRow("empty: no home point") << "  " << true << false << 0.0 << 0.0 << QString();
    QTest::newRow("latitude beyond 90")
        << "91.5, 8" << false << false << 0.0 << 0.0
        << coordinateProblemText(CoordinateProblem::LatitudeOutOfRange);
    QTest::newRow("60 minutes") << "N 47° 60.000 E 008° 32.456" << false << false << 0.0 << 0.0
                                << coordinateProblemText(CoordinateProblem::MinutesOutOfRange);
    QTest::newRow("words") << "my garden" << false << false << 0.0 << 0.0
                           << coordinateProblemText(CoordinateProblem::Unreadable);
}

// The dialog reads both forms, says under the field why it cannot read one, and lets OK take
// only what it can read.
void TestWindowChoice::homePointDialog()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(bool, set);
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(QString, problem);
    HomePointDialog dialog(GeoPoint{1.0, 2.0});
    auto *edit = dialog.findChild<QLineEdit *>("homePointEdit");
    auto *problemLabel = dialog.findChild<QLabel *>("homePointProblemLabel");
    QPushButton *ok = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    QCOMPARE(edit->text(), QStringLiteral("N 01° 00.000 E 002° 00.000"));
    dialog.show();
    edit->setText(QStringLiteral("N 47"));
    QVERIFY(!ok->isEnabled());
    QVERIFY(problemLabel->isVisible());
    edit->setText(text);
    QCOMPARE(ok->isEnabled(), accepted);
    QCOMPARE(problemLabel->isVisible(), !problem.isEmpty());
    QCOMPARE(problemLabel->text(), problem);
    if (!accepted)
        return;
    QCOMPARE(dialog.homePoint().has_value(), set);
    if (set) {
        QVERIFY(qAbs(dialog.homePoint()->latitude - latitude) < 1e-6);
        QVERIFY(qAbs(dialog.homePoint()->longitude - longitude) < 1e-6);
    }
}

// Receiver > Home Point sets it for the table, and the next window starts with it.
void TestWindowChoice::homePointFromTheMenuIsRemembered()
{
    openWindow();
    QVERIFY(!chooseQuery(firstIndices(5)).isEmpty());
    subject->probe.ui().homePointAction->trigger();
    HomePointDialog *dialog = nullptr;
    QVERIFY(QTest::qWaitFor([&] {
        dialog = subject->window->findChild<HomePointDialog *>();
        return dialog && dialog->isVisible();
    }));
    dialog->findChild<QLineEdit *>("homePointEdit")->setText("N 47° 00.000 E 008° 00.000");
    QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
    QVERIFY(chooser()->selection().home.has_value());
    QCOMPARE(chooser()->selection().home->latitude, 47.0);
    const QModelIndex distance = table()->model()->index(0, CacheTableModel::DistanceColumn);
    QVERIFY(!distance.data().toString().isEmpty());

    subject.reset();
    openWindow();
    QVERIFY(chooser()->selection().home.has_value());
    QCOMPARE(chooser()->selection().home->longitude, 8.0);
}

// A cache's context menu makes its position the home point.
void TestWindowChoice::homePointFromACache()
{
    openWindow();
    QVERIFY(!chooseQuery(firstIndices(5)).isEmpty());
    table()->setCurrentIndex(table()->model()->index(2, CacheTableModel::CodeColumn));
    auto *setHome = chooser()->findChild<QAction *>("setHomeAction");
    QVERIFY(table()->actions().contains(setHome));
    setHome->trigger();
    QVERIFY(chooser()->selection().home.has_value());
    QVERIFY(qAbs(chooser()->selection().home->latitude - generatedCache(2).latitude)
            < kPositionTolerance);
    QCOMPARE(table()->model()->index(2, CacheTableModel::DistanceColumn).data().toString(),
             QStringLiteral("0 m"));
}

// Clicking a cache on the map makes its row the table's current one, however the table is
// sorted.
void TestWindowChoice::mapPicksTheRow()
{
    openWindow();
    QVERIFY(!chooseQuery(firstIndices(8)).isEmpty());
    table()->sortByColumn(CacheTableModel::CodeColumn, Qt::DescendingOrder);
    auto *map = chooser()->findChild<CacheMap *>("cacheMap");
    QTest::mouseClick(map, Qt::LeftButton, Qt::NoModifier, map->pointOf(5).toPoint());
    QCOMPARE(chooser()->currentCache(), qsizetype(5));
    QCOMPARE(table()->currentIndex().siblingAtColumn(CacheTableModel::CodeColumn).data().toString(),
             generatedCache(5).code);
}

// File > Save Field Sheet writes a PDF of exactly the caches that will be loaded, off the
// window's thread; the status bar says where.
void TestWindowChoice::fieldSheetHoldsTheLoadedCaches()
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    openWindow();
    QAction *save = subject->probe.ui().saveFieldSheetAction;
    QVERIFY(!save->isEnabled());
    const QList<int> indices = firstIndices(12);
    QVERIFY(!chooseQuery(indices).isEmpty());
    QVERIFY(save->isEnabled());
    chooser()->findChild<QCheckBox *>("skipUnavailableCheck")->setChecked(true);
    const QString sheet = dir.filePath(QStringLiteral("sheet"));
    subject->dialogs.answerFileDialog(sheet);
    const qsizetype asked = subject->dialogs.fileRequests.size();
    save->trigger();
    QCOMPARE(subject->dialogs.fileRequests.size(), asked + 1);
    QVERIFY(subject->dialogs.fileRequests.last().directory.endsWith(".pdf"));
    QTRY_VERIFY_WITH_TIMEOUT(save->isEnabled(), kRunTimeoutMs);
    QVERIFY(subject->dialogs.messages.isEmpty());
    const QString written = sheet + QStringLiteral(".pdf");
    QCOMPARE(subject->window->statusBar()->currentMessage(),
             QStringLiteral("Field sheet saved: %1").arg(QDir::toNativeSeparators(written)));

    QProcess extract;
    extract.start(pdftotext, {QStringLiteral("-layout"), written, QStringLiteral("-")});
    QVERIFY(extract.waitForFinished(kRunTimeoutMs));
    QCOMPARE(extract.exitCode(), 0);
    const QString text = QString::fromUtf8(extract.readAllStandardOutput());
    const QList<int> loaded =
        passing(indices, [](const GeneratedCache &c) { return c.available && !c.archived; });
    QVERIFY(loaded.size() < indices.size());
    qsizetype at = 0;
    for (const int index : indices) {
        const QString code = generatedCache(index).code;
        QCOMPARE(text.contains(code), loaded.contains(index));
        if (loaded.contains(index)) {
            // In the order they are loaded.
            QVERIFY2(text.indexOf(code) >= at, qPrintable(code));
            at = text.indexOf(code);
        }
    }
}

QTEST_MAIN(TestWindowChoice)
#include "tst_windowchoice.moc"
