/*
 * Checks the texts, the detail line and the JSON that the loader derives from a LoadResult, with
 * no receiver and no port involved. The tests build a result from an error and a step, set further
 * fields such as portTrouble, database or retries where they matter, and compare what
 * loadResultText, loadOutcomeText, portTroubleNote, loadResultDetail and loadResultJson make of
 * it. The tables keep the wording fixed, so a changed text has to be changed here too.
 */
#include "loader/loaddetail.h"
#include "loader/loadresult.h"

#include <QtTest>

// Makes the enums known to Qt's meta-type system, through which addColumn and QFETCH carry the
// values of a data table.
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
        // Without a session the text names the call that failed, so it differs for each of the
        // three steps, unlike the failures in the table below.
        QTest::newRow("no session, prepare") << LoadError::NoSession << LoadStep::Prepare
                                             << QStringLiteral("pgrmInit -> Unspecified error...");
        QTest::newRow("no session, chunk")
            << LoadError::NoSession << LoadStep::WriteChunk
            << QStringLiteral("pgrmFileChunk -> Unspecified error...");
        QTest::newRow("no session, finish")
            << LoadError::NoSession << LoadStep::Finish
            << QStringLiteral("pgrmCleanup -> Unspecified error...");
        // The details are kept apart from the common first sentence; a text is "Flash programming
        // failed." followed directly by the detail, whose two leading spaces are part of the
        // wording.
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
            // 13 errors at 3 steps give 39 rows, so a text that began to depend on the step would
            // fail under its own row name.
            for (LoadStep step : {LoadStep::Prepare, LoadStep::WriteChunk, LoadStep::Finish}) {
                // Adding 6 skips the two spaces, three dots and space in front of the detail, so a
                // row name starts with "Cannot Open Port".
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
        // Without port trouble the panel shows the plain result text and the note is empty.
        QTest::newRow("none") << LoadError::DeviceWriteFail << PortTrouble::None << writeFail
                              << QString();
        // The panel keeps the result's text; only the command line names the other program.
        QTest::newRow("in use") << LoadError::CannotOpenPort << PortTrouble::InUse << cannotOpen
                                << QStringLiteral("port ttyUSB0 is in use by another program");
        // A disconnection is the case in which both places change: the panel appends the same
        // words in brackets that the note consists of.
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
        // The step is fixed, since these errors read alike at every step; the trouble is set
        // afterwards as a field of its own.
        LoadResult result{error, LoadStep::WriteChunk};
        result.portTrouble = trouble;
        QCOMPARE(loadOutcomeText(result), panelText);
        QCOMPARE(portTroubleNote(result, QStringLiteral("ttyUSB0")), note);
        // The result's own text stays the table's.
        QCOMPARE(loadResultText(result), loadResultText({error, LoadStep::WriteChunk}));
    }

    void detailSaysWhatBecameOfTheDatabase_data()
    {
        QTest::addColumn<DatabaseState>("database");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<int>("retries");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("name");   // for scripts

        const QString prepare =
            QStringLiteral("Stopped while preparing the receiver (boot loader, burner, erase); ");
        // Silence wins over the retry count: the 2 retries are set here as well, yet the text must
        // not speak of line errors.
        QTest::newRow("silent before the erase")
            << DatabaseState::Untouched << true << 2
            << prepare
                   + QStringLiteral("the receiver did not answer; the old database is still "
                                    "there.")
            << "untouched";
        QTest::newRow("line errors before the erase")
            << DatabaseState::Untouched << false << 2
            << prepare
                   + QStringLiteral("2 requests sent again after line errors; the old "
                                    "database is still there.")
            << "untouched";
        // After the erase began the old database cannot be promised any more, so the text asks for
        // another load instead.
        QTest::newRow("frozen after the erase")
            << DatabaseState::Incomplete << true << 0
            << prepare
                   + QStringLiteral("the receiver did not answer; the receiver's database is "
                                    "incomplete; load again.")
            << "incomplete";
    }

    // A failed run says what became of the old database, and a receiver that sent nothing back
    // is told as such, not as line errors.
    void detailSaysWhatBecameOfTheDatabase()
    {
        QFETCH(DatabaseState, database);
        QFETCH(bool, silent);
        QFETCH(int, retries);
        QFETCH(QString, detail);
        QFETCH(QString, name);
        LoadResult result{LoadError::LoaderError, LoadStep::Prepare};
        result.database = database;
        result.receiverSilent = silent;
        result.retries = retries;
        QCOMPARE(loadResultDetail(result), detail);
        // The JSON carries a fixed word for the state, untouched or incomplete, so a script need
        // not parse the sentence.
        QCOMPARE(loadResultJson(result).value(QStringLiteral("database")).toString(), name);
        QCOMPARE(loadResultJson(result).value(QStringLiteral("receiverSilent")).toBool(), silent);
    }

    void onlyNoneIsOk()
    {
        // A default LoadResult counts as success, which lets code return an empty one for "nothing
        // went wrong".
        QVERIFY(LoadResult().ok());
        QVERIFY(!LoadResult({LoadError::UserCancel, LoadStep::WriteChunk}).ok());
        QVERIFY(!LoadResult({LoadError::NoSession, LoadStep::Prepare}).ok());
    }
};

QTEST_GUILESS_MAIN(TestLoadResult)
#include "tst_loadresult.moc"
