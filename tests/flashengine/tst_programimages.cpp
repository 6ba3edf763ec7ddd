#include "flashengine/programimages.h"

#include <QtTest>

// The images the build embedded: the sizes the chip expects, and a flag that tells stand-ins.
class ProgramImagesTest : public QObject
{
    Q_OBJECT

private slots:
    void imagesHaveTheChipsSizes_data();
    void imagesHaveTheChipsSizes();
};

void ProgramImagesTest::imagesHaveTheChipsSizes_data()
{
    QTest::addColumn<const ProgramImage *>("image");
    QTest::addColumn<quint32>("size");
    QTest::addColumn<QByteArray>("standInTag");
    QTest::newRow("boot stub") << &bootStubImage() << 1200u
                               << QByteArray("TREKORA STAND-IN BOOT STUB");
    QTest::newRow("burner") << &burnerImage() << 18172u << QByteArray("TREKORA STAND-IN BURNER");
}

void ProgramImagesTest::imagesHaveTheChipsSizes()
{
    QFETCH(const ProgramImage *, image);
    QFETCH(quint32, size);
    QFETCH(QByteArray, standInTag);
    QCOMPARE(image->length, size);
    QVERIFY(image->bytes);
    const QByteArray start(reinterpret_cast<const char *>(image->bytes), standInTag.size());
    // A stand-in says so in its first bytes, where a trace of the line shows it.
    QCOMPARE(start == standInTag, image->isStandIn());
    // Past the tag a stand-in is not one repeated byte, so a shifted upload shows.
    const QByteArray rest(reinterpret_cast<const char *>(image->bytes) + standInTag.size(), 64);
    QVERIFY(rest.count(rest.at(0)) < rest.size());
}

QTEST_GUILESS_MAIN(ProgramImagesTest)
#include "tst_programimages.moc"
