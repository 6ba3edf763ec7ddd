/*
 * Tests the search for the boot stub and the burner by laying out real folders under a temporary
 * directory, running the search on them and checking the programs or the problem text it returns.
 * Each place is filled with its own letter, so the bytes found tell where they came from. The
 * folders and built-in programs are passed in through the search object, which keeps these lookups
 * independent of what is installed on the machine. Two further tests cover the data folder paths
 * and the text shown for missing programs.
 */
#include "flashengine/chipprogramsearch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Needed for a ProgramSource to be a column of test data; it has to stand at global scope.
Q_DECLARE_METATYPE(ProgramSource)

namespace {
// What a place holds: each program, or nothing.
enum Holds { Nothing = 0, BootStub = 1, Burner = 2, Both = 3 };

QByteArray programBytes(char fill, quint32 size)
{
    // Byte 0 is overwritten below, so only bytes from index 1 on carry the fill letter, and size
    // must be at least 1.
    QByteArray bytes(int(size), fill);
    bytes[0] = 'R';   // never equal to a stand-in
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // The byte count is compared too, so a short write fails the test's set-up instead of passing
    // as a file of the wrong size. The folder must already exist, since opening a file does not
    // create it.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Fills folder with the programs asked for; fill tells the places' bytes apart.
bool fill(const QString &folder, int holds, char fill)
{
    // The folder is made even when it is to hold nothing, so an empty place is an existing folder
    // without programs.
    QDir().mkpath(folder);
    // The values of Holds are bits, and a program not asked for counts as success. With Burner
    // (2), 2 & 1 is 0, so the stub is skipped, and 2 & 2 writes the burner; Both (3) writes the
    // two files.
    return (!(holds & BootStub)
            || writeFile(QDir(folder).filePath(kBootStubFileName),
                         programBytes(fill, kBootStubSize)))
           && (!(holds & Burner)
               || writeFile(QDir(folder).filePath(kBurnerFileName),
                            programBytes(fill, kBurnerSize)));
}

// What a build that embedded the chip maker's programs carries: injected, since this build
// may embed only stand-ins.
ChipPrograms embeddedPrograms()
{
    // Static, so that the raw pointers given to ProgramImage stay valid after the function
    // returns.
    static const QByteArray stub = programBytes('e', kBootStubSize);
    static const QByteArray burner = programBytes('e', kBurnerSize);
    return {ProgramImage(reinterpret_cast<const unsigned char *>(stub.constData()), kBootStubSize,
                         ProgramSource::Embedded),
            ProgramImage(reinterpret_cast<const unsigned char *>(burner.constData()), kBurnerSize,
                         ProgramSource::Embedded)};
}
}   // namespace

// Where the boot stub and the burner are taken from: the chosen folder, the data folders, what
// the build embedded, the stand-ins, both from the first place that holds either.
class ChipProgramSearchTest : public QObject
{
    Q_OBJECT

private slots:
    void bothProgramsFromTheFirstPlaceThatHasThem_data();
    void bothProgramsFromTheFirstPlaceThatHasThem();
    void oneWithoutTheOtherIsRefused_data();
    void oneWithoutTheOtherIsRefused();
    void wrongSizeIsRefusedNamingFileAndSizes_data();
    void wrongSizeIsRefusedNamingFileAndSizes();
    void dataFoldersFollowTheXdgVariables();
    void missingTextSaysWhatAndWhere();
};

void ChipProgramSearchTest::bothProgramsFromTheFirstPlaceThatHasThem_data()
{
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("userData");
    QTest::addColumn<int>("systemData");
    QTest::addColumn<bool>("embedded");
    QTest::addColumn<ProgramSource>("stubFrom");
    QTest::addColumn<ProgramSource>("burnerFrom");
    QTest::addColumn<char>("stubFill");   // 0 for the build's own bytes

    const auto folder = ProgramSource::ChosenFolder;
    const auto data = ProgramSource::DataFolder;
    const auto embedded = ProgramSource::Embedded;
    const auto standIn = ProgramSource::StandIn;
    // Lower places are filled as well, so a row passes only if the higher one wins: here the
    // user's folder, the system's folder and the embedded programs could all have served. The rows
    // after it empty one more place at a time.
    QTest::newRow("chosen folder")
        << int(Both) << int(Both) << int(Nothing) << true << folder << folder << 'c';
    QTest::newRow("user's data folder")
        << int(Nothing) << int(Both) << int(Both) << true << data << data << 'u';
    QTest::newRow("system's data folder")
        << int(Nothing) << int(Nothing) << int(Both) << true << data << data << 's';
    QTest::newRow("embedded") << int(Nothing) << int(Nothing) << int(Nothing) << true << embedded
                              << embedded << 'e';
    QTest::newRow("stand-ins") << int(Nothing) << int(Nothing) << int(Nothing) << false << standIn
                               << standIn << '\0';
}

void ChipProgramSearchTest::bothProgramsFromTheFirstPlaceThatHasThem()
{
    QFETCH(int, chosen);
    QFETCH(int, userData);
    QFETCH(int, systemData);
    QFETCH(bool, embedded);
    QFETCH(ProgramSource, stubFrom);
    QFETCH(ProgramSource, burnerFrom);
    QFETCH(char, stubFill);

    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    ChipProgramSearch search;
    search.chosenFolder = scratch.filePath(QStringLiteral("chosen"));
    // The order of the list is the order of preference: the user's folder comes before the
    // system's.
    search.dataFolders = {scratch.filePath(QStringLiteral("user")),
                          scratch.filePath(QStringLiteral("system"))};
    search.builtIn =
        embedded
            ? embeddedPrograms()
            : ChipPrograms{
                ProgramImage(programBytes('x', kBootStubSize), ProgramSource::StandIn, QString()),
                ProgramImage(programBytes('x', kBurnerSize), ProgramSource::StandIn, QString())};
    QVERIFY(fill(search.chosenFolder, chosen, 'c'));
    QVERIFY(fill(search.dataFolders.at(0), userData, 'u'));
    QVERIFY(fill(search.dataFolders.at(1), systemData, 's'));

    const ChipProgramLookup lookup = findChipPrograms(search);
    // Checked first, so that a failed lookup shows its problem text instead of a less telling
    // mismatch below.
    QVERIFY2(lookup.ok(), qPrintable(lookup.problem));
    QCOMPARE(lookup.programs.bootStub.source, stubFrom);
    QCOMPARE(lookup.programs.burner.source, burnerFrom);
    QCOMPARE(lookup.programs.bootStub.length, kBootStubSize);
    QCOMPARE(lookup.programs.burner.length, kBurnerSize);
    // The bytes are those of the place named, not of another.
    QCOMPARE(lookup.programs.bootStub.toByteArray().at(1), stubFill ? stubFill : 'x');
    QCOMPARE(lookup.programs.hasStandIn(),
             stubFrom == ProgramSource::StandIn || burnerFrom == ProgramSource::StandIn);
    // The path is checked just for the chosen folder, where the file's location is known from the
    // set-up.
    if (stubFrom == ProgramSource::ChosenFolder)
        QCOMPARE(lookup.programs.bootStub.path,
                 QDir(search.chosenFolder).filePath(kBootStubFileName));
}

void ChipProgramSearchTest::oneWithoutTheOtherIsRefused_data()
{
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("userData");
    QTest::addColumn<QString>("place");   // the folder named
    QTest::addColumn<QString>("expected");
    // The %1 is filled in by the test, since the temporary folder's name is not known until it
    // runs.
    const QString stubWithoutBurner =
        QStringLiteral("The folder %1 holds the boot stub bootstub.bin but not the burner "
                       "burner.bin (18172 bytes): put it beside the boot stub.");
    const QString burnerWithoutStub =
        QStringLiteral("The folder %1 holds the burner burner.bin but not the boot stub "
                       "bootstub.bin (1200 bytes): put it beside the burner.");
    // Not paired with the other program of a place further down, nor with a stand-in.
    QTest::newRow("stub chosen, burner in a data folder")
        << int(BootStub) << int(Burner) << "chosen" << stubWithoutBurner;
    // The data folder has a complete pair, yet the lone burner in the chosen folder must stop the
    // search there: falling through would silently pass over the folder the user picked.
    QTest::newRow("burner chosen, both in a data folder")
        << int(Burner) << int(Both) << "chosen" << burnerWithoutStub;
    QTest::newRow("stub alone in a data folder")
        << int(Nothing) << int(BootStub) << "user" << stubWithoutBurner;
}

void ChipProgramSearchTest::oneWithoutTheOtherIsRefused()
{
    QFETCH(int, chosen);
    QFETCH(int, userData);
    QFETCH(QString, place);
    QFETCH(QString, expected);

    QTemporaryDir scratch;
    ChipProgramSearch search;
    search.chosenFolder = scratch.filePath(QStringLiteral("chosen"));
    search.dataFolders = {scratch.filePath(QStringLiteral("user"))};
    QVERIFY(fill(search.chosenFolder, chosen, 'c'));
    QVERIFY(fill(search.dataFolders.at(0), userData, 'u'));

    const ChipProgramLookup lookup = findChipPrograms(search);
    // The whole text is compared, before ok(), so a failure prints both wordings. The path is put
    // in native form because the message shows it that way, with backslashes on Windows.
    QCOMPARE(lookup.problem, expected.arg(QDir::toNativeSeparators(scratch.filePath(place))));
    QVERIFY(!lookup.ok());
}

void ChipProgramSearchTest::wrongSizeIsRefusedNamingFileAndSizes_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("expected");
    // The sizes lie one byte to either side of the exact size, 1199 against 1200 and 18173 against
    // 18172, so a check that tolerates a small difference would fail. The empty file makes sure
    // that a file of 0 bytes counts as present but wrong, not as absent.
    QTest::newRow("boot stub one byte short")
        << "chosen" << kBootStubFileName << 1199
        << "The boot stub %1 holds 1199 bytes; it must hold exactly 1200.";
    QTest::newRow("burner one byte long")
        << "chosen" << kBurnerFileName << 18173
        << "The burner %1 holds 18173 bytes; it must hold exactly 18172.";
    QTest::newRow("empty boot stub in a data folder")
        << "user" << kBootStubFileName << 0
        << "The boot stub %1 holds 0 bytes; it must hold exactly 1200.";
}

void ChipProgramSearchTest::wrongSizeIsRefusedNamingFileAndSizes()
{
    QFETCH(QString, place);
    QFETCH(QString, file);
    QFETCH(int, size);
    QFETCH(QString, expected);

    QTemporaryDir scratch;
    ChipProgramSearch search;
    search.chosenFolder = scratch.filePath(QStringLiteral("chosen"));
    search.dataFolders = {scratch.filePath(QStringLiteral("user")),
                          scratch.filePath(QStringLiteral("system"))};
    // A good copy further down does not stand in for the wrong one: the user meant that file.
    QVERIFY(fill(search.dataFolders.at(1), Both, 's'));
    // The other program beside it, of its right size.
    QVERIFY(fill(scratch.filePath(place),
                 file == QLatin1String(kBootStubFileName) ? Burner : BootStub, 'p'));
    const QString path = QDir(scratch.filePath(place)).filePath(file);
    QVERIFY(writeFile(path, QByteArray(size, 'w')));

    const ChipProgramLookup lookup = findChipPrograms(search);
    QVERIFY(!lookup.ok());
    QCOMPARE(lookup.problem, expected.arg(QDir::toNativeSeparators(path)));
}

void ChipProgramSearchTest::dataFoldersFollowTheXdgVariables()
{
    QTemporaryDir scratch;
    const QByteArray home = QFile::encodeName(scratch.filePath(QStringLiteral("home")));
    const QByteArray system = QFile::encodeName(scratch.filePath(QStringLiteral("system")));
    // Both paths are read while the variables are set, and the variables are cleared before the
    // first check: a failing check returns from the function at once and would otherwise leave
    // them set for the tests that follow.
    qputenv("XDG_DATA_HOME", home);
    qputenv("XDG_DATA_DIRS", system);
    const QStringList folders = ChipProgramSearch::chipProgramDataFolders();
    const QString userFolder = userChipProgramFolder();
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_DATA_DIRS");
#ifdef Q_OS_LINUX
    // Each base folder gets the same subfolder appended, the user's first. The variables count on
    // Linux; elsewhere the test asks just for a non-empty list and the right ending.
    QCOMPARE(folders,
             QStringList(
                 {QFile::decodeName(home) + QStringLiteral("/trekora-utility/chip-programs"),
                  QFile::decodeName(system) + QStringLiteral("/trekora-utility/chip-programs")}));
    QCOMPARE(userFolder, folders.first());
#else
    QVERIFY(!folders.isEmpty());
    QVERIFY(userFolder.endsWith(QStringLiteral("trekora-utility/chip-programs")));
#endif
}

void ChipProgramSearchTest::missingTextSaysWhatAndWhere()
{
    ChipPrograms programs = embeddedPrograms();
    // Only the source is changed, not the bytes, so the text must go by where a program came from.
    // With the stub still embedded, the burner alone may be named.
    programs.burner.source = ProgramSource::StandIn;
    const QString text = missingChipProgramsText(programs);
    QVERIFY2(text.contains(QStringLiteral("burner (burner.bin, 18172 bytes) is missing")),
             qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("bootstub.bin")));
    QVERIFY(text.contains(QStringLiteral("\"Receiver \u2192 Chip Programs\u2026\"")));
    QVERIFY(text.contains(QDir::toNativeSeparators(userChipProgramFolder())));
    // With both missing, the two are joined in one sentence and the verb turns plural.
    programs.bootStub.source = ProgramSource::StandIn;
    QVERIFY(missingChipProgramsText(programs).contains(QStringLiteral(
        "boot stub (bootstub.bin, 1200 bytes) and burner (burner.bin, 18172 bytes) are missing")));
}

// Runs without a GUI application. The moc output is included below because the Q_OBJECT class is
// defined in this source file, not in a header.
QTEST_GUILESS_MAIN(ChipProgramSearchTest)
#include "tst_chipprogramsearch.moc"
