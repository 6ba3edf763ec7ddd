// trekora-sim's command line: each option lands in its own setting, and each refused value
// gets its message.
#include "sim/simoptions.h"

#include <QtTest>

#include <functional>

namespace {
// What a row expects of the options read.
using OptionsCheck = std::function<bool(const SimOptions &)>;

// Most settings are compared with a default-constructed SimOptions, not with written-out numbers,
// so a changed default needs no edit here. Faults, echo, early navigation, throttle and link path
// are held to their off values instead. A new setting takes part in the "nothing" row only once it
// is compared here.
bool untouched(const SimOptions &options)
{
    const SimOptions defaults;
    const ReceiverConfig &config = options.config;
    const ReceiverConfig &initial = defaults.config;
    return config.firmwareVersion == initial.firmwareVersion && config.chipKind == initial.chipKind
           && config.sectorSetSize == initial.sectorSetSize
           && config.openReplyRegions == initial.openReplyRegions
           && config.versionReplyId == initial.versionReplyId && config.faults.isEmpty()
           && config.lineEcho == LineEcho::None
           && config.navigationBeforeVersions == NavigationBeforeVersions::None && !options.throttle
           && options.linkPath.isEmpty();
}
}   // namespace

// QtTest keeps column values by their metatype, so the std::function type must be declared before
// addColumn and QFETCH can use it. The macro specializes a template of the global namespace and so
// has to stand outside the anonymous one.
Q_DECLARE_METATYPE(OptionsCheck)

class TestSimOptions : public QObject
{
    Q_OBJECT

private slots:
    // QtTest pairs a test with its table by name: goodValues_data() runs first, then goodValues()
    // once for each row. Rename both together, or the test loses its rows.
    void goodValues_data();
    void goodValues();
    void refusedValues_data();
    void refusedValues();
    void lastValueCounts();
};

// Each row holds a command line without the program name and a predicate over the result. A
// predicate lets one column serve fields of different types, and lets a row also check that a
// neighbouring setting stayed as it was.
void TestSimOptions::goodValues_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<OptionsCheck>("check");

    // The function is wrapped in OptionsCheck because a row's values must have exactly the type of
    // their column; a bare function pointer or lambda would not match.
    QTest::newRow("nothing") << QStringList{} << OptionsCheck(untouched);
    QTest::newRow("replay") << QStringList{"--replay", "run.json"}
                            << OptionsCheck(
                                   [](const SimOptions &o) { return o.replayPath == "run.json"; });
    QTest::newRow("link") << QStringList{"--link", "/tmp/trekora"}
                          << OptionsCheck(
                                 [](const SimOptions &o) { return o.linkPath == "/tmp/trekora"; });
    QTest::newRow("firmware") << QStringList{"--firmware", "FW 9"}
                              << OptionsCheck([](const SimOptions &o) {
                                     return o.config.firmwareVersion == "FW 9";
                                 });
    QTest::newRow("database") << QStringList{"--database", "DB 7"}
                              << OptionsCheck([](const SimOptions &o) {
                                     return o.config.databaseVersion == "DB 7";
                                 });
    QTest::newRow("silent") << QStringList{"--silent"}
                            << OptionsCheck([](const SimOptions &o) { return o.config.silent; });
    // Silence and answering only after a reset are separate settings, so the row also checks that
    // this option leaves silent off.
    QTest::newRow("answers-after-reset")
        << QStringList{"--answers-after-reset"} << OptionsCheck([](const SimOptions &o) {
               return o.config.answersOnlyAfterReset && !o.config.silent;
           });
    QTest::newRow("periodic-output")
        << QStringList{"--periodic-output"}
        << OptionsCheck([](const SimOptions &o) { return o.config.periodicOutput; });
    // A number may be written in hexadecimal with 0x. 255 is also the largest id taken:
    // refusedValues_data() has 256 refused.
    QTest::newRow("version-reply-id")
        << QStringList{"--version-reply-id", "0xFF"}
        << OptionsCheck([](const SimOptions &o) { return o.config.versionReplyId == 255; });
    // Zero is a real value for this option, unlike for --open-regions and --sector-set-size, which
    // refuse it with a message of their own.
    QTest::newRow("version-reply-id 0")
        << QStringList{"--version-reply-id", "0"}
        << OptionsCheck([](const SimOptions &o) { return o.config.versionReplyId == 0; });
    QTest::newRow("navigation-before-versions positive-x")
        << QStringList{"--navigation-before-versions", "positive-x"}
        << OptionsCheck([](const SimOptions &o) {
               return o.config.navigationBeforeVersions == NavigationBeforeVersions::PositiveX;
           });
    QTest::newRow("navigation-before-versions negative-x")
        << QStringList{"--navigation-before-versions", "negative-x"}
        << OptionsCheck([](const SimOptions &o) {
               return o.config.navigationBeforeVersions == NavigationBeforeVersions::NegativeX;
           });
    // --echo and --echo-line write the same field, lineEcho, with different values, so they are
    // two choices for one setting and not two switches.
    QTest::newRow("echo") << QStringList{"--echo"} << OptionsCheck([](const SimOptions &o) {
        return o.config.lineEcho == LineEcho::OverReceiver;
    });
    QTest::newRow("echo-line") << QStringList{"--echo-line"}
                               << OptionsCheck([](const SimOptions &o) {
                                      return o.config.lineEcho == LineEcho::Only;
                                  });
    QTest::newRow("boot-loader") << QStringList{"--boot-loader"}
                                 << OptionsCheck([](const SimOptions &o) {
                                        return o.config.startInBootLoader;
                                    });
    QTest::newRow("chip-kind") << QStringList{"--chip-kind", "35"}
                               << OptionsCheck(
                                      [](const SimOptions &o) { return o.config.chipKind == 35; });
    QTest::newRow("chip-variant") << QStringList{"--chip-variant", "0xff"}
                                  << OptionsCheck([](const SimOptions &o) {
                                         return o.config.chipVariant == 0xFF;
                                     });
    // The second word must keep its default 0x0017. Without that half of the check, a parser that
    // wrote both words from one option would pass.
    QTest::newRow("id-word-a") << QStringList{"--id-word-a", "0x1234"}
                               << OptionsCheck([](const SimOptions &o) {
                                      return o.config.identificationWordA == 0x1234
                                             && o.config.identificationWordB == 0x0017;
                                  });
    // The mirror of the row above: 65535 is 0xFFFF, the top of the 16-bit range, written in
    // decimal, and word A keeps its default 0x3000.
    QTest::newRow("id-word-b") << QStringList{
        "--id-word-b", "65535"} << OptionsCheck([](const SimOptions &o) {
        return o.config.identificationWordB == 0xFFFF && o.config.identificationWordA == 0x3000;
    });
    QTest::newRow("sector-set-size")
        << QStringList{"--sector-set-size", "4096"}
        << OptionsCheck([](const SimOptions &o) { return o.config.sectorSetSize == 4096; });
    // 0xFFFFFFFF is 4294967295, the largest size taken; one more is refused in
    // refusedValues_data(). The flash limit must stay at its own default, since the two settings
    // start out equal at 0x200000 and are easily mixed up.
    QTest::newRow("area-size") << QStringList{"--area-size", "0xFFFFFFFF"}
                               << OptionsCheck([](const SimOptions &o) {
                                      return o.config.areaSize == 0xFFFFFFFFu
                                             && o.config.flashLimit == 0x200000;
                                  });
    // A limit of 0 is accepted and stored as 0, not taken as "not given", and the area size keeps
    // its default.
    QTest::newRow("flash-limit") << QStringList{
        "--flash-limit", "0"} << OptionsCheck([](const SimOptions &o) {
        return o.config.flashLimit == 0 && o.config.areaSize == 0x200000;
    });
    // The accepted range is 1 to 255: refusedValues_data() has both 0 and 256 refused, each with a
    // different message.
    QTest::newRow("open-regions") << QStringList{"--open-regions", "255"}
                                  << OptionsCheck([](const SimOptions &o) {
                                         return o.config.openReplyRegions == 255;
                                     });
    QTest::newRow("blank-flash") << QStringList{
        "--blank-flash"} << OptionsCheck([](const SimOptions &o) { return o.config.blankFlash; });
    // --fault adds to a list in command-line order, whereas a repeated --chip-kind keeps just its
    // last value. In "nak:8:2" the 8 is the opcode and the 2 the occurrence; "wrong-crc:30" leaves
    // the occurrence out.
    QTest::newRow("two faults") << QStringList{"--fault", "nak:8:2", "--fault", "wrong-crc:30"}
                                << OptionsCheck([](const SimOptions &o) {
                                       return o.config.faults.size() == 2
                                              && o.config.faults[0].fault == ReceiverFault::Nak
                                              && o.config.faults[0].occurrence == 2
                                              && o.config.faults[1].fault
                                                     == ReceiverFault::WrongCrc;
                                   });
    // Requests and status words by their names in the protocol's table.
    QTest::newRow("fault by names")
        << QStringList{"--fault", "non-zero-status:program:3:not-erased", "--fault",
                       "wrong-crc:compute-crc"}
        << OptionsCheck([](const SimOptions &o) {
               // The names resolve to numbers: program to 0x08, not-erased to status 7 and
               // compute-crc to 0x1E, which is the 30 that the row above writes as a number.
               return o.config.faults.size() == 2 && o.config.faults[0].opcode == 0x08
                      && o.config.faults[0].occurrence == 3 && o.config.faults[0].status == 7
                      && o.config.faults[1].opcode == 0x1E;
           });
    // 0.25 has an exact binary form, so comparing with == is sound here; a rate such as 0.1 would
    // depend on rounding.
    QTest::newRow("corrupt-rate") << QStringList{"--corrupt-rate", "0.25"}
                                  << OptionsCheck([](const SimOptions &o) {
                                         return o.config.replyCorruptionRate == 0.25;
                                     });
    QTest::newRow("seed") << QStringList{"--seed", "4294967295"}
                          << OptionsCheck([](const SimOptions &o) {
                                 return o.config.corruptionSeed == 0xFFFFFFFFu;
                             });
    // Throttling and line statistics are each checked with the other off, here and in the
    // "line-stats" row, so that neither option switches on both.
    QTest::newRow("throttle") << QStringList{"--throttle"} << OptionsCheck([](const SimOptions &o) {
        return o.throttle && !o.lineStats;
    });
    QTest::newRow("area3-out") << QStringList{"--area3-out", "area3.bin"}
                               << OptionsCheck([](const SimOptions &o) {
                                      return o.area3OutPath == "area3.bin";
                                  });
    QTest::newRow("line-stats") << QStringList{"--line-stats"}
                                << OptionsCheck([](const SimOptions &o) {
                                       return o.lineStats && !o.throttle;
                                   });
}

// The program name goes in front because the parser expects a whole argument list, as main() gets
// it, and does not count the first entry as an argument. Success must also leave the message
// empty.
void TestSimOptions::goodValues()
{
    QFETCH(QStringList, arguments);
    QFETCH(OptionsCheck, check);

    SimOptions options;
    QString refusal;
    QVERIFY(parseSimOptions(QStringList{"trekora-sim"} + arguments, &options, &refusal));
    QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
    QVERIFY(check(options));
}

// The messages are compared in full, so a change of wording in the parser has to be made here too.
// Numeric limits are tested with the first value past the end, the partner of the largest value in
// goodValues_data().
void TestSimOptions::refusedValues_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("refusal");

    // This text and the next have the wording of Qt's QCommandLineParser, with its capital letter
    // and full stop.
    QTest::newRow("unknown option") << QStringList{"--colour"} << "Unknown option 'colour'.";
    QTest::newRow("value missing")
        << QStringList{"--chip-kind"} << "Missing value after '--chip-kind'.";
    QTest::newRow("argument") << QStringList{"extra"} << "unexpected argument \"extra\"";
    QTest::newRow("version-reply-id too large")
        << QStringList{"--version-reply-id", "256"} << "bad value for --version-reply-id";
    QTest::newRow("navigation-before-versions unknown")
        << QStringList{"--navigation-before-versions", "east"}
        << "bad value for --navigation-before-versions";
    QTest::newRow("chip-kind too large")
        << QStringList{"--chip-kind", "0x100"} << "bad value for --chip-kind";
    // "-1" after the option is read as its value, not as another option, so the message is about a
    // bad value.
    QTest::newRow("chip-variant negative")
        << QStringList{"--chip-variant", "-1"} << "bad value for --chip-variant";
    QTest::newRow("id-word-a too large")
        << QStringList{"--id-word-a", "65536"} << "bad value for --id-word-a";
    QTest::newRow("id-word-b words")
        << QStringList{"--id-word-b", "word"} << "bad value for --id-word-b";
    // 0 is a well-formed number, so it gets a message that names the rule instead of "bad value".
    QTest::newRow("sector-set-size 0")
        << QStringList{"--sector-set-size", "0"} << "--sector-set-size must not be 0";
    QTest::newRow("sector-set-size too large")
        << QStringList{"--sector-set-size", "0x100000000"} << "bad value for --sector-set-size";
    QTest::newRow("area-size too large")
        << QStringList{"--area-size", "4294967296"} << "bad value for --area-size";
    // An empty string still counts as a given value: the result is "bad value", not the
    // missing-value message.
    QTest::newRow("flash-limit empty")
        << QStringList{"--flash-limit", ""} << "bad value for --flash-limit";
    QTest::newRow("open-regions 0")
        << QStringList{"--open-regions", "0"} << "--open-regions must not be 0";
    QTest::newRow("open-regions too many")
        << QStringList{"--open-regions", "256"} << "bad value for --open-regions";
    QTest::newRow("fault unknown") << QStringList{"--fault", "flip"} << "unknown fault \"flip\"";
    // One bad description refuses the whole command line, even after a good one, and the message
    // quotes the bad one.
    QTest::newRow("second fault bad")
        << QStringList{"--fault", "nak", "--fault", "nak:x"} << "bad opcode in fault \"nak:x\"";
    // Request names must match in full; "programme" is not taken for "program".
    QTest::newRow("fault with an unknown request")
        << QStringList{"--fault", "nak:programme"} << "bad opcode in fault \"nak:programme\"";
    QTest::newRow("fault with an unknown status")
        << QStringList{"--fault", "non-zero-status:program:1:erased"}
        << "bad status in fault \"non-zero-status:program:1:erased\"";
    QTest::newRow("corrupt-rate above 1")
        << QStringList{"--corrupt-rate", "1.5"} << "--corrupt-rate takes a number from 0 to 1";
    QTest::newRow("seed too large")
        << QStringList{"--seed", "0x100000000"} << "bad value for --seed";
}

void TestSimOptions::refusedValues()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, refusal);

    SimOptions options;
    QString message;
    QVERIFY(!parseSimOptions(QStringList{"trekora-sim"} + arguments, &options, &message));
    QCOMPARE(message, refusal);
}

// An option given twice takes its last value; the earlier one is not read.
void TestSimOptions::lastValueCounts()
{
    SimOptions options;
    QString refusal;
    // 999 does not fit the 8-bit chip kind and would be refused if it were converted, so success
    // shows that only the last value is looked at.
    QVERIFY(parseSimOptions({"trekora-sim", "--chip-kind", "999", "--chip-kind", "7"}, &options,
                            &refusal));
    QCOMPARE(options.config.chipKind, quint8(7));
}

QTEST_GUILESS_MAIN(TestSimOptions)
#include "tst_simoptions.moc"
