// The window in German and French: every text of the window translated and whole as first shown
// (run at scale 1), Qt's own texts too, access keys that do not clash, the plural forms of the
// counts, and the English texts back once the translation is gone.

#include "app/mainwindow.h"
#include "app/windowtranslations.h"

#include "apptestsupport.h"
#include "textoverflow.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLocale>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

namespace {
// Every text of the window by where it sits ("objectName.property"); empty ones left out.
using WindowTexts = QMap<QString, QString>;

void addText(WindowTexts &texts, const QString &place, const QString &text)
{
    if (!text.isEmpty())
        texts.insert(place, text);
}

WindowTexts textsOf(const MainWindow &window)
{
    WindowTexts texts;
    addText(texts, QStringLiteral("window.title"), window.windowTitle());
    for (const QWidget *widget : window.findChildren<QWidget *>()) {
        // Qt's own inner widgets carry no name.
        const QString name = widget->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        addText(texts, name + QLatin1String(".toolTip"), widget->toolTip());
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            addText(texts, name + QLatin1String(".text"), label->text());
        else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            addText(texts, name + QLatin1String(".text"), button->text());
        else if (const auto *group = qobject_cast<const QGroupBox *>(widget))
            addText(texts, name + QLatin1String(".title"), group->title());
        else if (const auto *menu = qobject_cast<const QMenu *>(widget))
            addText(texts, name + QLatin1String(".title"), menu->title());
    }
    for (const QAction *action : window.findChildren<QAction *>()) {
        if (!action->objectName().isEmpty())
            addText(texts, action->objectName() + QLatin1String(".text"), action->text());
    }
    return texts;
}

// The window on no receiver, once its first probe has reported into the panel.
struct SettledWindow
{
    SettledWindow() : window(noReceiver.makeWorker()), probe(window) {}

    bool settle()
    {
        return QTest::qWaitFor([this] { return probe.settled(); }, 30000);
    }

    NoReceiver noReceiver;
    MainWindow window;
    MainWindowProbe probe;
};

// Problems with the access keys of texts that share a scope: a text without one, or a key taken
// twice.
QStringList accessKeyClashes(const QStringList &texts)
{
    QStringList problems;
    QMap<QKeySequence, QString> taken;
    for (const QString &text : texts) {
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (key.isEmpty())
            problems.append(QStringLiteral("no access key in \"%1\"").arg(text));
        else if (taken.contains(key))
            problems.append(QStringLiteral("\"%1\" and \"%2\" share %3")
                                .arg(taken.value(key), text, key.toString()));
        else
            taken.insert(key, text);
    }
    return problems;
}
}   // namespace

class TestWindowTranslation : public QObject
{
    Q_OBJECT

private slots:
    void translatedThenEnglishAgain_data();
    void translatedThenEnglishAgain();
    void accessKeysDistinct_data();
    void accessKeysDistinct();
    void pluralForms_data();
    void pluralForms();
};

void TestWindowTranslation::translatedThenEnglishAgain_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("sameInBoth");   // English texts that read the same translated
    QTest::addColumn<QString>("qtCancel");         // Qt's own text for the standard Cancel button

    // The product's name stays in every language.
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany)
                            << QStringList{"Firmware:", "Trekora Utility"} << "Abbrechen";
    QTest::newRow("French") << QLocale(QLocale::French, QLocale::France)
                            << QStringList{"Trekora Utility"} << "Annuler";
    QTest::newRow("Swiss German") << QLocale(QLocale::German, QLocale::Switzerland)
                                  << QStringList{"Firmware:", "Trekora Utility"} << "Abbrechen";
}

void TestWindowTranslation::translatedThenEnglishAgain()
{
    QFETCH(QLocale, locale);
    QFETCH(QStringList, sameInBoth);
    QFETCH(QString, qtCancel);

    WindowTexts english;
    {
        SettledWindow shown;
        QVERIFY(shown.settle());
        english = textsOf(shown.window);
    }
    // The texts that every window shows, whatever the widgets are called.
    QCOMPARE(english.value(QStringLiteral("downloadButton.text")), QStringLiteral("&Download"));
    QCOMPARE(english.value(QStringLiteral("handyInfoLabel.text")),
             QStringLiteral("The Trekora detection failed."));

    {
        const WindowTranslations translations(locale);
        QVERIFY(translations.windowTranslated());
        QVERIFY(translations.qtTranslated());
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), qtCancel);

        SettledWindow shown;
        QVERIFY(shown.settle());
        shown.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        QCoreApplication::processEvents();

        const WindowTexts translated = textsOf(shown.window);
        QCOMPARE(translated.keys(), english.keys());
        for (auto text = english.cbegin(); text != english.cend(); ++text) {
            const QString now = translated.value(text.key());
            if (sameInBoth.contains(text.value()))
                QCOMPARE(now, text.value());
            else
                QVERIFY2(now != text.value(),
                         qPrintable(text.key() + QLatin1String(" untranslated: ") + now));
        }
        for (QWidget *widget : shown.window.centralWidget()->findChildren<QWidget *>()) {
            const QString overflow = textOverflow(widget, false);
            QVERIFY2(overflow.isEmpty(),
                     qPrintable(widget->objectName() + QLatin1String(": ") + overflow));
        }
    }

    SettledWindow again;
    QVERIFY(again.settle());
    QCOMPARE(textsOf(again.window), english);
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

void TestWindowTranslation::accessKeysDistinct_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany);
    QTest::newRow("French") << QLocale(QLocale::French, QLocale::France);
}

// Alt with a letter reaches one command: the window's buttons, its option and the menu titles
// share the window, each menu's commands share that menu.
void TestWindowTranslation::accessKeysDistinct()
{
    QFETCH(QLocale, locale);
    const WindowTranslations translations(locale);
    SettledWindow shown;

    QStringList windowScope;
    for (const QAbstractButton *button :
         shown.window.centralWidget()->findChildren<QAbstractButton *>()) {
        // Qt's inner buttons carry neither a name nor a text.
        if (!button->objectName().isEmpty())
            windowScope.append(button->text());
    }
    const QList<QMenu *> menus =
        shown.window.menuBar()->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(!menus.isEmpty());
    QStringList problems;
    for (const QMenu *menu : menus) {
        // The bar's own overflow menu is Qt's.
        if (menu->objectName().isEmpty())
            continue;
        windowScope.append(menu->title());
        QStringList menuScope;
        for (const QAction *action : menu->actions()) {
            if (!action->isSeparator())
                menuScope.append(action->text());
        }
        problems += accessKeyClashes(menuScope);
    }
    problems += accessKeyClashes(windowScope);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1String("; "))));
}

void TestWindowTranslation::pluralForms_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("found");   // the summary's count of caches
    QTest::addColumn<QString>("loaded");

    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale french(QLocale::French, QLocale::France);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // "In the file", not "found": a found cache is one a geocacher has logged.
    QTest::newRow("German 1") << german << 1 << "1 Cache in der Datei"
                              << "1 wird geladen";
    QTest::newRow("German 2") << german << 2 << "2 Caches in der Datei"
                              << "2 werden geladen";
    QTest::newRow("German 0") << german << 0 << "0 Caches in der Datei"
                              << "0 werden geladen";
    // French counts zero as one.
    QTest::newRow("French 0") << french << 0 << "0 cache dans le fichier"
                              << "0 sera chargée";
    QTest::newRow("French 1") << french << 1 << "1 cache dans le fichier"
                              << "1 sera chargée";
    QTest::newRow("French 5001") << french << 5001 << "5001 caches dans le fichier"
                                 << "5001 seront chargées";
    QTest::newRow("English 1") << english << 1 << "1 cache found"
                               << "1 will be loaded";
    QTest::newRow("English 2") << english << 2 << "2 caches found"
                               << "2 will be loaded";
    // A locale that names no language (LANG=C.UTF-8) gets the English plural forms too.
    QTest::newRow("C 1") << QLocale::c() << 1 << "1 cache found"
                         << "1 will be loaded";
    QTest::newRow("Spanish 1") << QLocale(QLocale::Spanish, QLocale::Spain) << 1 << "1 cache found"
                               << "1 will be loaded";
}

void TestWindowTranslation::pluralForms()
{
    QFETCH(QLocale, locale);
    QFETCH(int, count);
    QFETCH(QString, found);
    QFETCH(QString, loaded);
    const WindowTranslations translations(locale);
    QVERIFY(translations.windowTranslated());
    QCOMPARE(MainWindow::tr("%n caches found", nullptr, count), found);
    QCOMPARE(MainWindow::tr("%n will be loaded", nullptr, count), loaded);
}

QTEST_MAIN(TestWindowTranslation)
#include "tst_windowtranslation.moc"
