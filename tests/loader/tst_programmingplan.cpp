/*
 * Checks two free functions used around a programming run: the rounding of a size to 1024-byte
 * chunks, and the text made from a stage's code. The stage texts are taken with a loader on which
 * nothing was called before, so no receiver or port takes part.
 */
#include "loader/ctrekloader.h"
#include "loader/programmingplan.h"

#include <QtTest>

class TestProgrammingPlan : public QObject
{
    Q_OBJECT

private slots:
    void chunkCount_data()
    {
        QTest::addColumn<qint32>("size");
        QTest::addColumn<int>("chunks");
        QTest::newRow("empty") << 0 << 0;
        QTest::newRow("one byte") << 1 << 1;
        QTest::newRow("one chunk") << 1024 << 1;
        QTest::newRow("one byte more") << 1025 << 2;
        QTest::newRow("two chunks") << 2048 << 2;
        // 2072576 is exactly 2024 * 1024 and needs no extra chunk; 120386 is 117 * 1024 + 578 and
        // gets one for the 578 bytes.
        QTest::newRow("largest database") << 2072576 << 2024;
        QTest::newRow("largest cache image") << 120386 << 118;
        QTest::newRow("negative") << -5 << 0;
    }

    void chunkCount()
    {
        QFETCH(qint32, size);
        QFETCH(int, chunks);
        QCOMPARE(chunkCountFor(size), chunks);
    }

    void stageFailureWithoutSession_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QString>("text");
        QTest::newRow("no session") << CTrekLoader::kNoSession << "pgrmFileChunk"
                                    << "pgrmFileChunk -> Unspecified error...";
        QTest::newRow("failed, no status to read") << CTrekLoader::kStageFailed << "pgrmInit"
                                                  << "pgrmInit -> Unspecified error...";
        // QString's comparison treats null and empty alike, so this row accepts either as the text
        // of a success.
        QTest::newRow("success") << CTrekLoader::kStageOk << "pgrmCleanup" << QString();
    }

    void stageFailureWithoutSession()
    {
        QFETCH(int, code);
        QFETCH(QString, stage);
        QFETCH(QString, text);
        const CTrekLoader loader;
        QCOMPARE(stageFailureText(code, stage, loader), text);
    }
};

QTEST_GUILESS_MAIN(TestProgrammingPlan)
#include "tst_programmingplan.moc"
