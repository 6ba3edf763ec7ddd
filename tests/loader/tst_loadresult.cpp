#include "loader/loadresult.h"

#include <QtTest>

Q_DECLARE_METATYPE(LoadError)
Q_DECLARE_METATYPE(LoadStep)
Q_DECLARE_METATYPE(PortTrouble)

class TestLoadResult : public QObject
{
    Q_OBJECT

private slots:
    void texts_data()
    {
        QTest::addColumn<LoadError>("error");
        QTest::addColumn<LoadStep>("step");
        QTest::addColumn<QString>("text");

        const QString failed = QStringLiteral("Flash programming failed.");
        QTest::newRow("done") << LoadError::None << LoadStep::Finish
                              << QStringLiteral("Flash Programming Done.");
        QTest::newRow("no session, prepare") << LoadError::NoSession << LoadStep::Prepare
                                             << QStringLiteral("pgrmInit -> Unspecified error...");
        QTest::newRow("no session, chunk")
            << LoadError::NoSession << LoadStep::WriteChunk
            << QStringLiteral("pgrmFileChunk -> Unspecified error...");
        QTest::newRow("no session, finish")
            << LoadError::NoSession << LoadStep::Finish
            << QStringLiteral("pgrmCleanup -> Unspecified error...");
        const struct
        {
            LoadError error;
            const char *detail;
        } failures[] = {
            {LoadError::CannotOpenPort, "  ... Cannot Open Port"},
            {LoadError::FlashOpenFail, "  ... Flash Open Fail"},
            {LoadError::DeviceEraseFail, "  ... Device Erase Fail"},
            {LoadError::DeviceWriteFail, "  ... Device Write Fail"},
            {LoadError::DeviceChecksumFail, "  ... Device Checksum Fail"},
            {LoadError::UserCancel, "  ... User Cancel"},
            {LoadError::SessionAlreadyOpen, "  ... Session Already Open"},
            {LoadError::LoaderError, "  ... Loader Error"},
            {LoadError::ComError, "  ... COM Error"},
            {LoadError::SessionOpenFail, "  ... Session Open Fail"},
            {LoadError::BurnerError, "  ... Burner Error"},
            {LoadError::InvalidFileType, "  ... Invalid File Type"},
            {LoadError::InvalidFileSize, "  ... Invalid File Size"},
        };
        // The failure texts do not depend on the step.
        for (const auto &failure : failures) {
            for (LoadStep step : {LoadStep::Prepare, LoadStep::WriteChunk, LoadStep::Finish}) {
                QTest::addRow("%s, step %d", failure.detail + 6, int(step))
                    << failure.error << step << failed + QLatin1String(failure.detail);
            }
        }
    }

    void texts()
    {
        QFETCH(LoadError, error);
        QFETCH(LoadStep, step);
        QFETCH(QString, text);
        QCOMPARE(loadResultText({error, step}), text);
    }

    void portTrouble_data()
    {
        QTest::addColumn<LoadError>("error");
        QTest::addColumn<PortTrouble>("trouble");
        QTest::addColumn<QString>("panelText");
        QTest::addColumn<QString>("note");

        const QString writeFail =
            QStringLiteral("Flash programming failed.  ... Device Write Fail");
        const QString cannotOpen =
            QStringLiteral("Flash programming failed.  ... Cannot Open Port");
        QTest::newRow("none") << LoadError::DeviceWriteFail << PortTrouble::None << writeFail
                              << QString();
        // The panel keeps the result's text; only the command line names the other program.
        QTest::newRow("in use") << LoadError::CannotOpenPort << PortTrouble::InUse << cannotOpen
                                << QStringLiteral("port ttyUSB0 is in use by another program");
        QTest::newRow("disconnected")
            << LoadError::DeviceWriteFail << PortTrouble::Disconnected
            << writeFail + QStringLiteral(" (the receiver was disconnected)")
            << QStringLiteral("(the receiver was disconnected)");
    }

    void portTrouble()
    {
        QFETCH(LoadError, error);
        QFETCH(PortTrouble, trouble);
        QFETCH(QString, panelText);
        QFETCH(QString, note);
        LoadResult result{error, LoadStep::WriteChunk};
        result.portTrouble = trouble;
        QCOMPARE(loadOutcomeText(result), panelText);
        QCOMPARE(portTroubleNote(result, QStringLiteral("ttyUSB0")), note);
        // The result's own text stays the table's.
        QCOMPARE(loadResultText(result), loadResultText({error, LoadStep::WriteChunk}));
    }

    void onlyNoneIsOk()
    {
        QVERIFY(LoadResult().ok());
        QVERIFY(!LoadResult({LoadError::UserCancel, LoadStep::WriteChunk}).ok());
        QVERIFY(!LoadResult({LoadError::NoSession, LoadStep::Prepare}).ok());
    }
};

QTEST_GUILESS_MAIN(TestLoadResult)
#include "tst_loadresult.moc"
