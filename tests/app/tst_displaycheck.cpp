/*
 * Tests that the utility refuses to start without a display and says why, while its text options
 * still work there. The tests change the display variables of their own process: message() calls
 * the check directly, and the other two start the built program, which inherits the changed
 * environment. The variables are saved before the first test and put back after the last, so each
 * test sets or clears them itself.
 */
#include "app/displaycheck.h"
#include "trekora/version.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest>

namespace {
// message() pairs these names by position with its array of values, so both must keep the same
// order.
const char *const kDisplayVariables[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
}

class TestDisplayCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void message_data();
    void message();
    void utilityExitsWithoutDisplay();
    void textOptionsNeedNoDisplay_data();
    void textOptionsNeedNoDisplay();

private:
    // Holds only the variables that were set at the start; a missing key means that the variable
    // was not set.
    QHash<QByteArray, QByteArray> savedVariables;
};

void TestDisplayCheck::initTestCase()
{
#if !defined(Q_OS_LINUX)
    // A skip in initTestCase() skips all the test functions.
    QSKIP("The display check applies to Linux only");
#endif
    for (const char *name : kDisplayVariables) {
        // Asks whether the variable is set, not whether it has text, so one that was set but empty
        // is put back as empty and not removed.
        if (qEnvironmentVariableIsSet(name))
            savedVariables.insert(name, qgetenv(name));
    }
}

void TestDisplayCheck::cleanupTestCase()
{
    for (const char *name : kDisplayVariables) {
        if (savedVariables.contains(name))
            qputenv(name, savedVariables.value(name));
        else
            qunsetenv(name);
    }
}

void TestDisplayCheck::message_data()
{
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<bool>("refused");

    // One row with nothing set, then one for each variable alone: any one of the three is enough
    // to be let through.
    QTest::newRow("nothing set") << QByteArray() << QByteArray() << QByteArray() << true;
    QTest::newRow("X display") << QByteArray(":0") << QByteArray() << QByteArray() << false;
    QTest::newRow("Wayland") << QByteArray() << QByteArray("wayland-0") << QByteArray() << false;
    QTest::newRow("platform chosen")
        << QByteArray() << QByteArray() << QByteArray("offscreen") << false;
}

void TestDisplayCheck::message()
{
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, platform);
    QFETCH(bool, refused);
    const QByteArray values[] = {display, wayland, platform};
    for (int i = 0; i < 3; ++i) {
        // An empty value in the table stands for a variable that is not set.
        if (values[i].isEmpty())
            qunsetenv(kDisplayVariables[i]);
        else
            qputenv(kDisplayVariables[i], values[i]);
    }

    const QString text = missingDisplayMessage();

    QCOMPARE(!text.isEmpty(), refused);
    if (refused) {
        // The program prints this text as a single line, which utilityExitsWithoutDisplay() counts
        // on.
        QVERIFY(!text.contains(QLatin1Char('\n')));
        // The installed program, not a script of the source tree.
        QVERIFY(text.contains(QStringLiteral("xvfb-run trekora-utility")));
        QVERIFY(!text.contains(QStringLiteral(".sh")));
        QVERIFY(text.contains(QStringLiteral("trekora-cli")));
    }
}

void TestDisplayCheck::utilityExitsWithoutDisplay()
{
    for (const char *name : kDisplayVariables)
        qunsetenv(name);
    QProcess utility;
    // The environment is copied here, so the variables must be removed before this line for the
    // program to start without them.
    utility.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    utility.start(QStringLiteral(TREKORA_BINARY_DIR "/app/trekora-utility"), QStringList());
    QVERIFY2(utility.waitForFinished(30000), qPrintable(utility.errorString()));

    // Qt aborts when it finds no usable platform plugin, which would not be a normal exit. A
    // normal exit with code 1 shows that the program stopped by itself before that.
    QCOMPARE(utility.exitStatus(), QProcess::NormalExit);
    QCOMPARE(utility.exitCode(), 1);
    const QByteArray errorOutput = utility.readAllStandardError();
    QCOMPARE(errorOutput.count('\n'), 1);
    QVERIFY(errorOutput.endsWith('\n'));
    // The expected text is worked out in this process, where the same variables have been removed.
    QCOMPARE(QString::fromLocal8Bit(errorOutput.trimmed()), missingDisplayMessage());
    QVERIFY(utility.readAllStandardOutput().isEmpty());
}

void TestDisplayCheck::textOptionsNeedNoDisplay_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("expected");   // a line of what it prints

    QTest::newRow("--help") << "--help"
                            << "Usage: ";
    QTest::newRow("-h") << "-h"
                        << "[FILE...]";
    QTest::newRow("--version") << "--version"
                               << "Trekora Utility " TREKORA_VERSION;
}

// --help and --version print on the standard output and exit without a display.
void TestDisplayCheck::textOptionsNeedNoDisplay()
{
    QFETCH(QString, option);
    QFETCH(QString, expected);
    // Cleared again for each row, so that the test also holds when it is run alone.
    for (const char *name : kDisplayVariables)
        qunsetenv(name);
    QProcess utility;
    utility.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    utility.start(QStringLiteral(TREKORA_BINARY_DIR "/app/trekora-utility"), {option});
    QVERIFY2(utility.waitForFinished(30000), qPrintable(utility.errorString()));

    QCOMPARE(utility.exitStatus(), QProcess::NormalExit);
    QCOMPARE(utility.exitCode(), 0);
    const QString output = QString::fromLocal8Bit(utility.readAllStandardOutput());
    QVERIFY2(output.contains(expected), qPrintable(output));
    // The message about the missing display would appear here if the check ran before the options
    // were handled.
    QVERIFY(utility.readAllStandardError().isEmpty());
}

// The guiless main makes a QCoreApplication, so the test itself needs no display or platform
// plugin.
QTEST_GUILESS_MAIN(TestDisplayCheck)
#include "tst_displaycheck.moc"
