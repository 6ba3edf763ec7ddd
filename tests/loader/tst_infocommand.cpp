/*
 * Runs the built trekora-cli as a child process and checks the exit code, standard output and
 * error stream of its info and ports commands when the named port does not exist. The tests go
 * through runCli, which sets TREKORA_PORT for the child alone and returns what came back as a Run.
 * initTestCase comes first, and when it fails Qt Test skips the other tests, so a missing binary
 * is reported once.
 */
#include "loadertestsupport.h"

#include <QFileInfo>
#include <QProcess>
#include <QtTest>

class TestInfoCommand : public QObject
{
    Q_OBJECT

private:
    static QString cliPath() { return QStringLiteral(TREKORA_BINARY_DIR "/cli/trekora-cli"); }

    struct Run
    {
        // Stays -1, with lines and errors empty, when the program did not start, ran past the 60
        // seconds or crashed, so a comparison with 2 or 3 fails.
        int exitCode = -1;
        QStringList lines;
        QByteArray errors;
    };

    static Run runCli(const QStringList &arguments, const QByteArray &port)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TREKORA_PORT"), QString::fromLocal8Bit(port));
        process.setProcessEnvironment(environment);
        process.start(cliPath(), arguments);
        Run run;
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
            return run;
        run.exitCode = process.exitCode();
        run.lines =
            QString::fromLocal8Bit(process.readAllStandardOutput()).split(QLatin1Char('\n'));
        run.errors = process.readAllStandardError();
        return run;
    }

private slots:
    void initTestCase()
    {
        // The test target depends on trekora-cli, so it is there unless its build failed.
        QVERIFY2(QFileInfo(cliPath()).isExecutable(),
                 qPrintable(cliPath() + QStringLiteral(" is missing")));
    }

    // A TREKORA_PORT that leads nowhere finds no receiver, and the error stream says why.
    void unusablePortGivesTheFailureTexts()
    {
        const Run run = runCli({QStringLiteral("info")}, absentPortPath());
        QCOMPARE(run.exitCode, 3);
        // The closing empty string is what split leaves behind the last newline: three lines, each
        // ended by one, give four parts.
        QCOMPARE(run.lines, QStringList({QStringLiteral("The Trekora detection failed."),
                                         QStringLiteral("Unknown firmware version"),
                                         QStringLiteral("Unknown database version"), QString()}));
        QCOMPARE(run.errors, "trekora-cli: TREKORA_PORT=" + absentPortPath() + " does not exist\n");
    }

    void unknownArgumentIsRefused()
    {
        const Run run =
            runCli({QStringLiteral("info"), QStringLiteral("--bogus")}, absentPortPath());
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.errors.startsWith(
                     "trekora-cli: Unknown option 'bogus'.\n\nUsage: trekora-cli info"),
                 run.errors.constData());
    }

    // The program reads TREKORA_PORT; --port wins over it.
    void portsSaysWhenTheNamedPortIsMissing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QByteArray>("note");
        QTest::newRow("TREKORA_PORT") << QStringList{"ports"} << absentPortPath()
                                      << "TREKORA_PORT=" + absentPortPath() + " does not exist";
        // The variable names /dev/null here, which exists, so a note about the absent path can
        // only come from the option.
        QTest::newRow("--port") << QStringList{"--port", QString::fromLocal8Bit(absentPortPath()),
                                               "ports"}
                                << QByteArray("/dev/null")
                                << "--port=" + absentPortPath() + " does not exist";
    }

    void portsSaysWhenTheNamedPortIsMissing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, note);
        const Run run = runCli(arguments, variable);
        QCOMPARE(run.exitCode, 3);
        // No port may be reported on the output; the joined lines are shown if one is.
        QVERIFY2(!run.lines.join(QLatin1Char('\n')).contains(QStringLiteral("Receiver port:")),
                 qPrintable(run.lines.join(QLatin1Char('\n'))));
        QCOMPARE(run.errors, "trekora-cli: " + note + "\n");
    }
};

QTEST_GUILESS_MAIN(TestInfoCommand)
#include "tst_infocommand.moc"
