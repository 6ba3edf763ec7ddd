/*
 * Checks what a refused claim on a port reports: a typed failure for the program and the system's
 * error number beside it. The mapping from error numbers is tested by itself first, then through
 * real claims on paths that cannot be a port, and last on a pseudo-terminal whose permissions are
 * taken away.
 */
#include "device/portclaim.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

// Lets the test tables hold the failure as a column.
Q_DECLARE_METATYPE(BackendFailure)

// The claim a port is opened under: the system's reason for a refusal, as a typed value.
class PortClaimTest : public QObject
{
    Q_OBJECT

private slots:
    void reasonOfAnOpenError_data();
    void reasonOfAnOpenError();
    void refusals_data();
    void refusals();
    void portWithoutPermission();
};

void PortClaimTest::reasonOfAnOpenError_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<BackendFailure>("failure");
    QTest::newRow("EACCES") << EACCES << BackendFailure::NoPermission;
    QTest::newRow("EPERM") << EPERM << BackendFailure::NoPermission;
    QTest::newRow("EBUSY") << EBUSY << BackendFailure::InUse;
    QTest::newRow("ENOTTY") << ENOTTY << BackendFailure::NotSerialPort;
    // Errors without a failure of their own end up as Other, so systemError() is what still tells
    // them apart.
    QTest::newRow("ENOENT") << ENOENT << BackendFailure::Other;
    QTest::newRow("ENXIO") << ENXIO << BackendFailure::Other;
}

void PortClaimTest::reasonOfAnOpenError()
{
    QFETCH(int, error);
    QFETCH(BackendFailure, failure);
    QCOMPARE(failureOfOpenError(error), failure);
}

void PortClaimTest::refusals_data()
{
    QTest::addColumn<QString>("path");   // empty: a regular file of the test's own
    QTest::addColumn<BackendFailure>("failure");
    QTest::addColumn<int>("error");
    QTest::newRow("missing") << "/dev/trekora-no-such-port" << BackendFailure::Other << ENOENT;
    // A file that opens well but is no terminal is refused too, with ENOTTY as the error.
    QTest::newRow("regular file") << QString() << BackendFailure::NotSerialPort << ENOTTY;
    QTest::newRow("null device") << "/dev/null" << BackendFailure::NotSerialPort << ENOTTY;
}

void PortClaimTest::refusals()
{
    QFETCH(QString, path);
    QFETCH(BackendFailure, failure);
    QFETCH(int, error);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The file has to exist before the claim; otherwise the result would be ENOENT, as in the
    // "missing" row.
    if (path.isEmpty()) {
        path = folder.filePath(QStringLiteral("port"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    PortClaim claim;
    QVERIFY(!claim.claim(path));
    QCOMPARE(claim.failure(), failure);
    QCOMPARE(claim.systemError(), error);
}

// Only a user the system keeps out meets it: root passes every permission.
void PortClaimTest::portWithoutPermission()
{
    // The effective user is what permission checks go by.
    if (geteuid() == 0)
        QSKIP("Not for root: root may open any device");
    // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test process.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(master >= 0);
    QVERIFY(grantpt(master) == 0 && unlockpt(master) == 0);
    // Copied at once, because ptsname returns a buffer that a later call may overwrite.
    const QByteArray slave = ptsname(master);
    // Comes after grantpt, which sets the permissions itself. With mode 0 even the owner is kept
    // out. The master stays open until the checks are done, since the slave's device goes away
    // with it.
    QCOMPARE(::chmod(slave.constData(), 0), 0);
    PortClaim claim;
    QVERIFY(!claim.claim(QString::fromLocal8Bit(slave)));
    QCOMPARE(claim.failure(), BackendFailure::NoPermission);
    QCOMPARE(claim.systemError(), EACCES);
    ::close(master);
}

QTEST_GUILESS_MAIN(PortClaimTest)
#include "tst_portclaim.moc"
