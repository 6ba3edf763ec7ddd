/*
 * Runs trekora-cli as a child process on a generated query and checks its exit codes, its JSON and
 * text lists, the images and the PDF sheets. initTestCase writes the query once into a scratch
 * directory that the tests share. Expected values come from generatedCache, which gives the data
 * of a cache by its index, or from a second run of the program whose result has to agree. The
 * sheet tests read the PDF through pdftotext and pdfinfo and are skipped where those are not
 * installed.
 */
#include "imagereader.h"
#include "pocketquerywriter.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// trekora-cli list and sheet, and the choices on image, run as a program.
class CliChoicesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void listsEveryCache_data();
    void listsEveryCache();
    void listsAsText();
    void imageHoldsWhatListLoads_data();
    void imageHoldsWhatListLoads();
    void refusesBadChoices_data();
    void refusesBadChoices();
    void sheetHoldsTheLoadedCaches();
    void sheetPaperFollowsTheLocale_data();
    void sheetPaperFollowsTheLocale();

private:
    struct Run
    {
        // Stays -1 if the program did not start, ran out of time or crashed, so a comparison with
        // 0 or with the refusal code 2 fails.
        int exitCode = -1;
        QByteArray out;
        QString err;
    };
    Run run(const QString &program, const QStringList &arguments,
            const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
    // Gives an empty object if the run failed or printed no valid JSON; the callers notice through
    // missing values.
    QJsonObject listJson(const QStringList &arguments);

    // Removed with its contents when the test object goes. Rows of one test reuse the same file
    // names, so the program has to replace output files that already exist.
    QTemporaryDir scratch;
    QString query;   // kCaches generated caches
    // TREKORA_BINARY_DIR must be defined by the build as a quoted string, as it is joined to the
    // next literal at compile time.
    const QString cli = QStringLiteral(TREKORA_BINARY_DIR "/cli/trekora-cli");
};

namespace {

// Has to exceed the limit of 20 even after unavailable caches are skipped, or the tests of the
// limit lose their point. It must also stay above 25, used as a home index, and the summary
// expected in listsAsText spells out 40.
constexpr int kCaches = 40;
// Two minutes for each program run, not for a whole test.
constexpr int kRunTimeoutMs = 120000;

// The test's own idea of what --skip-unavailable leaves out: a cache that is disabled, archived or
// both.
bool unavailable(int index)
{
    const GeneratedCache cache = generatedCache(index);
    return !cache.available || cache.archived;
}

// A decoded record's position as a geocacher reads the receiver's display.
QString shownPosition(const DecodedRecord &record)
{
    // Turns degrees into whole degrees and minutes with three decimals. It counts in thousandths
    // of a minute, 60 × 1000 to a degree: 47.508333 leaves 0.508333, which rounds to 30500 and
    // shows as N 47° 30.500. The sign only picks the letter, and digits fills the degrees with
    // zeros, as in W 075°.
    const auto half = [](double degrees, char positive, char negative, int digits) {
        const double magnitude = std::fabs(degrees);
        const int whole = int(magnitude);
        const int thousandths = int(std::lround((magnitude - whole) * 60000));
        return QStringLiteral("%1 %2° %3.%4")
            .arg(QLatin1Char(degrees < 0 ? negative : positive))
            .arg(whole, digits, 10, QLatin1Char('0'))
            .arg(thousandths / 1000, 2, 10, QLatin1Char('0'))
            .arg(thousandths % 1000, 3, 10, QLatin1Char('0'));
    };
    return half(record.latitude, 'N', 'S', 2) + QLatin1Char(' ')
           + half(record.longitude, 'E', 'W', 3);
}

// QString::arg writes a decimal point whatever the locale, so the comma can only separate the two
// numbers. Six decimals place the point within about a tenth of a metre, close enough for a
// distance shown as 0 m.
QString homeOf(int index)
{
    const GeneratedCache cache = generatedCache(index);
    return QStringLiteral("%1,%2").arg(cache.latitude, 0, 'f', 6).arg(cache.longitude, 0, 'f', 6);
}

}   // namespace

// Qt Test runs this slot first and runs no test if it fails, so the others can rely on the query
// being there.
void CliChoicesTest::initTestCase()
{
    QVERIFY(scratch.isValid());
    PocketQueryOptions options;
    options.caches = kCaches;
    query = scratch.filePath(QStringLiteral("query.gpx"));
    QVERIFY(writePocketQuery(query, options));
}

CliChoicesTest::Run CliChoicesTest::run(const QString &program, const QStringList &arguments,
                                        const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // The arguments go to the program as a list without a shell, so a position with blanks in it
    // arrives as one argument.
    process.start(program, arguments);
    Run result;
    // waitForFinished also returns false if the program could not be started. On this path the
    // output is dropped, and the QProcess destructor kills a program that is still running.
    if (!process.waitForFinished(kRunTimeoutMs) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

QJsonObject CliChoicesTest::listJson(const QStringList &arguments)
{
    const Run listed =
        run(cli, QStringList{QStringLiteral("list"), query, QStringLiteral("--json")} + arguments);
    // Only a warning, as QCOMPARE cannot be used in a function that returns a value. It puts the
    // program's own message beside the failure that follows in the caller.
    if (listed.exitCode != 0)
        qWarning("list failed: %s", qPrintable(listed.err));
    return QJsonDocument::fromJson(listed.out).object();
}

// With 40 caches a limit of 5001 is never reached, so the plain row expects each of them loaded.
// The --fifo rows expect loading to stop at 20.
void CliChoicesTest::listsEveryCache_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("skipUnavailable");
    QTest::addColumn<int>("limit");
    QTest::newRow("plain") << QStringList() << false << 5001;
    QTest::newRow("file order") << QStringList{"--fifo"} << false << 20;
    QTest::newRow("file order, skipping")
        << QStringList{"--fifo", "--skip-unavailable"} << true << 20;
}

void CliChoicesTest::listsEveryCache()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, skipUnavailable);
    QFETCH(int, limit);
    const QJsonObject listed = listJson(arguments);
    QCOMPARE(listed.value(QStringLiteral("format")).toInt(), 1);
    QCOMPARE(listed.value(QStringLiteral("outcome")).toString(), QStringLiteral("listed"));
    const QJsonArray caches = listed.value(QStringLiteral("caches")).toArray();
    // Checked before the loop because QJsonArray::at needs a valid index.
    QCOMPARE(caches.size(), kCaches);
    int loaded = 0;
    for (int i = 0; i < kCaches; ++i) {
        const QJsonObject cache = caches.at(i).toObject();
        const GeneratedCache written = generatedCache(i);
        QCOMPARE(cache.value(QStringLiteral("code")).toString(), written.code);
        QCOMPARE(cache.value(QStringLiteral("name")).toString(),
                 QStringLiteral("Cache %1").arg(1000000 + i));
        QCOMPARE(cache.value(QStringLiteral("type")).toString(),
                 QStringLiteral("Traditional Cache"));
        QCOMPARE(cache.value(QStringLiteral("container")).toString(), written.container);
        QCOMPARE(cache.value(QStringLiteral("difficulty")).toDouble(), written.difficulty);
        QCOMPARE(cache.value(QStringLiteral("terrain")).toDouble(), written.terrain);
        QCOMPARE(cache.value(QStringLiteral("lat")).toDouble(), written.latitude);
        QCOMPARE(cache.value(QStringLiteral("lon")).toDouble(), written.longitude);
        QCOMPARE(cache.value(QStringLiteral("available")).toBool(), written.available);
        QCOMPARE(cache.value(QStringLiteral("archived")).toBool(), written.archived);
        // Caches left out are still listed, with loaded false. A skipped cache uses up no place:
        // if one of the first 20 is unavailable, the cache at index 20 can still be loaded.
        const bool wanted = !(skipUnavailable && unavailable(i)) && loaded < limit;
        QCOMPARE(cache.value(QStringLiteral("loaded")).toBool(), wanted);
        loaded += wanted ? 1 : 0;
    }
    QCOMPARE(listed.value(QStringLiteral("cachesLoaded")).toInt(), loaded);
}

void CliChoicesTest::listsAsText()
{
    const Run listed = run(cli, {QStringLiteral("list"), query, QStringLiteral("--fifo"),
                                 QStringLiteral("--near"), homeOf(0)});
    QCOMPARE(listed.exitCode, 0);
    // The newline at the end would leave an empty last part; dropping it makes 40 caches and the
    // summary come to 41 lines.
    const QStringList lines =
        QString::fromUtf8(listed.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), kCaches + 1);
    for (int i = 0; i < kCaches; ++i) {
        const GeneratedCache written = generatedCache(i);
        QVERIFY2(lines.at(i).startsWith(written.code), qPrintable(lines.at(i)));
        QVERIFY(lines.at(i).endsWith(QStringLiteral("Cache %1").arg(1000000 + i)));
        // Archived is asked first, so an archived cache shows as archived whatever its available
        // flag says. The blanks around each word make it match as a column of its own.
        const char *state = written.archived    ? " archived "
                            : written.available ? " available "
                                                : " disabled ";
        QVERIFY2(lines.at(i).contains(QLatin1String(state)), qPrintable(lines.at(i)));
    }
    // The home point is cache 0's place.
    QVERIFY2(lines.first().contains(QStringLiteral(" 0 m ")), qPrintable(lines.first()));
    QCOMPARE(lines.last(), QStringLiteral("40 caches listed, 20 to load (at most 20)"));
}

void CliChoicesTest::imageHoldsWhatListLoads_data()
{
    QTest::addColumn<QStringList>("choices");
    QTest::newRow("skip unavailable") << QStringList{"--skip-unavailable"};
    // Cache 25 lies past the first 20 of the file, so a choice of the nearest 20 that holds it
    // cannot be simply the start of the file.
    QTest::newRow("nearest, decimal") << QStringList{"--near", homeOf(25)};
    // The point is latitude -10.5, longitude -75. The degree signs and letters have to be accepted
    // within a single argument.
    QTest::newRow("nearest, as geocachers write it, and skipping")
        << QStringList{"--near", "S 10° 30.000 W 075° 00.000", "--skip-unavailable"};
}

// Asks list which caches it would load, then makes an image with the same choices. A second query
// with just those caches is imaged without them, and both images must match byte for byte.
void CliChoicesTest::imageHoldsWhatListLoads()
{
    QFETCH(QStringList, choices);
    const QStringList fifo{QStringLiteral("--fifo")};
    QList<int> loaded;
    // The position in this array serves as the index for generatedCache and cacheIndices, which
    // works only because list keeps the order of the file.
    const QJsonArray caches = listJson(fifo + choices).value(QStringLiteral("caches")).toArray();
    for (int i = 0; i < caches.size(); ++i) {
        if (caches.at(i).toObject().value(QStringLiteral("loaded")).toBool())
            loaded.append(i);
    }
    QCOMPARE(loaded.size(), 20);

    const QString chosenImage = scratch.filePath(QStringLiteral("chosen.bin"));
    const Run image = run(cli, QStringList{QStringLiteral("image"), query, QStringLiteral("-o"),
                                           chosenImage, QStringLiteral("--json")}
                                   + fifo + choices);
    QCOMPARE(image.exitCode, 0);
    const QJsonObject summary = QJsonDocument::fromJson(image.out).object();
    QCOMPARE(summary.value(QStringLiteral("cachesLoaded")).toInt(), 20);
    int skipped = 0;
    // Without --skip-unavailable the condition is false at once and skipped stays 0.
    for (int i = 0; i < kCaches && choices.contains(QStringLiteral("--skip-unavailable")); ++i)
        skipped += unavailable(i) ? 1 : 0;
    QCOMPARE(summary.value(QStringLiteral("skipped")).toInt(), skipped);
    // Skipped caches are counted apart from those beyond the limit. With 5 skipped, 40 - 5 - 20 =
    // 15 would be dropped; with none skipped, 20.
    QCOMPARE(summary.value(QStringLiteral("droppedByLimit")).toInt(), kCaches - skipped - 20);

    // The same caches in a file of their own give the same bytes without any choice.
    PocketQueryOptions justThese;
    justThese.cacheIndices = loaded;
    const QString plainQuery = scratch.filePath(QStringLiteral("just.gpx"));
    QVERIFY(writePocketQuery(plainQuery, justThese));
    const QString plainImage = scratch.filePath(QStringLiteral("plain.bin"));
    // Twenty caches just fit the limit, so --fifo alone loads them all in file order. Equal bytes
    // then also mean that the query's file name, the home point and the skipping leave no trace in
    // the image.
    QCOMPARE(
        run(cli, QStringList{QStringLiteral("image"), plainQuery, QStringLiteral("-o"), plainImage}
                     + fifo)
            .exitCode,
        0);
    QFile chosenFile(chosenImage);
    QFile plainFile(plainImage);
    // Both files must open: readAll on a closed file returns nothing, and two empty results would
    // compare as equal.
    QVERIFY(chosenFile.open(QIODevice::ReadOnly) && plainFile.open(QIODevice::ReadOnly));
    QCOMPARE(chosenFile.readAll(), plainFile.readAll());
}

// The first argument is the command, and the test inserts the query after it. The reason is a
// piece of the expected error message, so a row fails if its arguments are refused on other
// grounds.
void CliChoicesTest::refusesBadChoices_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");
    QTest::newRow("latitude out of range")
        << QStringList{"list", "--near", "91,8"} << "beyond 90 degrees";
    // Minutes run up to but not including 60; a full 60.000 is refused, not carried over to 48
    // degrees.
    QTest::newRow("minutes out of range")
        << QStringList{"image", "-o", "x.bin", "--near", "N 47 60.000 E 8 0"} << "below 60";
    QTest::newRow("garbage") << QStringList{"sheet", "-o", "x.pdf", "--near", "home"}
                             << "decimal degrees";
    QTest::newRow("two points") << QStringList{"load", "--near", "1,2", "--near", "3,4"}
                                << "one point";
}

void CliChoicesTest::refusesBadChoices()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);
    // Turns "list --near 91,8" into "list", the query, "--near", "91,8". The query itself is
    // valid, which leaves the choice as the thing to refuse.
    arguments.insert(1, query);
    const Run refused = run(cli, arguments);
    QCOMPARE(refused.exitCode, 2);
    QVERIFY2(refused.err.contains(reason), qPrintable(refused.err));
    QVERIFY(refused.out.isEmpty());
}

// An image made with the same choices says which caches the sheet must hold and in what order. The
// sheet is then searched as text, so this covers its contents and not its looks.
void CliChoicesTest::sheetHoldsTheLoadedCaches()
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    const QStringList choices{QStringLiteral("--fifo"), QStringLiteral("--skip-unavailable"),
                              QStringLiteral("--near"), homeOf(4)};
    const QString sheet = scratch.filePath(QStringLiteral("sheet.pdf"));
    const Run written = run(
        cli, QStringList{QStringLiteral("sheet"), query, QStringLiteral("-o"), sheet} + choices);
    QCOMPARE(written.exitCode, 0);
    const QString image = scratch.filePath(QStringLiteral("sheet.bin"));
    QCOMPARE(
        run(cli, QStringList{QStringLiteral("image"), query, QStringLiteral("-o"), image} + choices)
            .exitCode,
        0);
    QFile imageFile(image);
    QVERIFY(imageFile.open(QIODevice::ReadOnly));
    const QList<DecodedRecord> records = readImageRecords(imageFile.readAll());
    QCOMPARE(records.size(), 20);

    // -layout keeps the text arranged as on the page, and "-" sends it to standard output, where
    // run collects it.
    const Run extracted = run(pdftotext, {QStringLiteral("-layout"), sheet, QStringLiteral("-")});
    QCOMPARE(extracted.exitCode, 0);
    const QString text = QString::fromUtf8(extracted.out);
    QVERIFY(text.contains(QStringLiteral("Generated query")));
    QVERIFY(text.contains(QStringLiteral("Caches to load: 20")));
    // Each loaded cache once, in the image's order, with its name, hint and shown position.
    qsizetype at = 0;
    QSet<QString> onSheet;
    for (const DecodedRecord &record : records) {
        // The record holds the code without its prefix, so GC is put back before the search.
        const QString code = QStringLiteral("GC") + QString::fromLatin1(record.code);
        // Searching on from the previous hit enforces the order: a code printed before its
        // predecessor is not found.
        const qsizetype found = text.indexOf(code, at);
        QVERIFY2(found >= 0, qPrintable(code));
        at = found;
        const QString position = shownPosition(record);
        // Split at blanks, the position has six fields: 0 to 2 are the latitude, 3 to 5 the
        // longitude. They are looked up apart, so the sheet may print them on separate lines or in
        // separate columns.
        QVERIFY2(text.contains(position.section(QLatin1Char(' '), 0, 2)), qPrintable(position));
        QVERIFY2(text.contains(position.section(QLatin1Char(' '), 3)), qPrintable(position));
        onSheet.insert(code);
    }
    // Works both ways: a loaded cache must appear by code and name, one left out by neither. The
    // numbers 1000000 to 1000039 all have seven digits, so no name is found inside another.
    for (int i = 0; i < kCaches; ++i) {
        const GeneratedCache cache = generatedCache(i);
        QCOMPARE(text.contains(cache.code), onSheet.contains(cache.code));
        QCOMPARE(text.contains(QStringLiteral("Cache %1").arg(1000000 + i)),
                 onSheet.contains(cache.code));
    }
    // Twenty hints for twenty loaded caches; a hint printed for a cache left out would raise the
    // count.
    QCOMPARE(text.count(QStringLiteral("Hint: Haqre n ebpx")), 20);
    // The home point is cache 4's place (pdftotext may drop the blank before the unit).
    QVERIFY(text.contains(QRegularExpression(QStringLiteral(R"(\b0 ?m\b)"))));
}

// pageSize is the name pdfinfo prints for the format. The locales of the United States and Canada
// expect letter, the others A4.
void CliChoicesTest::sheetPaperFollowsTheLocale_data()
{
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("pageSize");
    QTest::newRow("Switzerland") << "LC_PAPER"
                                 << "de_CH.UTF-8"
                                 << "A4";
    QTest::newRow("United States") << "LC_PAPER"
                                   << "en_US.UTF-8"
                                   << "letter";
    QTest::newRow("Canada, by LANG") << "LANG"
                                     << "fr_CA.UTF-8"
                                     << "letter";
    QTest::newRow("LC_ALL over LC_PAPER") << "LC_ALL"
                                          << "en_GB.UTF-8"
                                          << "A4";
}

void CliChoicesTest::sheetPaperFollowsTheLocale()
{
    QFETCH(QString, variable);
    QFETCH(QString, locale);
    QFETCH(QString, pageSize);
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (pdfinfo.isEmpty())
        QSKIP("pdfinfo (poppler-utils) is not installed");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // All three variables go first, so the settings of the machine running the test cannot decide
    // the paper. The rest of the environment stays as it is.
    for (const char *name : {"LC_ALL", "LC_PAPER", "LANG"})
        environment.remove(QLatin1String(name));
    // A contrary LC_PAPER asks for letter, so the A4 expected by this row can only come from
    // LC_ALL taking precedence.
    if (variable == QLatin1String("LC_ALL"))
        environment.insert(QStringLiteral("LC_PAPER"), QStringLiteral("en_US.UTF-8"));
    environment.insert(variable, locale);
    const QString sheet = scratch.filePath(QStringLiteral("paper.pdf"));
    QCOMPARE(run(cli, {QStringLiteral("sheet"), query, QStringLiteral("-o"), sheet}, environment)
                 .exitCode,
             0);
    const Run info = run(pdfinfo, {sheet});
    // pdfinfo puts the format's name in parentheses after the page size, as in (A4). A failed run
    // leaves the output empty, so it fails here too.
    QVERIFY2(QString::fromUtf8(info.out).contains(QStringLiteral("(%1)").arg(pageSize)),
             info.out.constData());
}

QTEST_GUILESS_MAIN(CliChoicesTest)
#include "tst_clichoices.moc"
