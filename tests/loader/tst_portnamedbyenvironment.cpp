// What each program's main() takes from TREKORA_PORT and hands down to the worker.

#include "loader/receiverport.h"

#include <QtTest>

class TestPortNamedByEnvironment : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { qunsetenv(kPortEnvironmentVariable); }

    void nameAndOrigin_data()
    {
        QTest::addColumn<bool>("set");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("expectedName");   // empty: the ports are searched

        QTest::newRow("unset") << false << QByteArray() << QString();
        QTest::newRow("empty") << true << QByteArray() << QString();
        QTest::newRow("a port name") << true << QByteArray("ttyUSB7") << QStringLiteral("ttyUSB7");
        QTest::newRow("a device path")
            << true << QByteArray("/dev/pts/4") << QStringLiteral("/dev/pts/4");
    }

    void nameAndOrigin()
    {
        QFETCH(bool, set);
        QFETCH(QByteArray, value);
        QFETCH(QString, expectedName);
        if (set)
            qputenv(kPortEnvironmentVariable, value);
        else
            qunsetenv(kPortEnvironmentVariable);
        const NamedPort named = portNamedByEnvironment();
        QCOMPARE(named.name, expectedName);
        // The texts that refuse the port say what named it.
        QCOMPARE(named.origin, QStringLiteral("TREKORA_PORT"));
    }
};

QTEST_GUILESS_MAIN(TestPortNamedByEnvironment)
#include "tst_portnamedbyenvironment.moc"
