/*
 * Opens a serial device, checks that it is a terminal, and holds a lock on it through the open
 * descriptor. Each refusal passes through refuse(), which closes the descriptor and records the
 * reason and the system's error number. The lock lasts exactly as long as the descriptor stays
 * open.
 */
#include "device/portclaim.h"

#include <QFile>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

PortClaim::~PortClaim()
{
    release();
}

bool PortClaim::claim(const QString &path)
{
    // An earlier claim is dropped first: its descriptor would otherwise leak, and its lock would
    // refuse a new claim on the same device.
    release();
    refusal = BackendFailure::Other;
    error = 0;
#ifdef Q_OS_UNIX
    // Non-blocking: a port without carrier would otherwise hold the open forever.
    descriptor =
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return refuse(failureOfOpenError(errno), errno);
    if (!::isatty(descriptor))
        return refuse(BackendFailure::NotSerialPort, errno);
#if defined(Q_OS_LINUX) && defined(TIOCGEXCL)
    int exclusive = 0;
    if (::ioctl(descriptor, TIOCGEXCL, &exclusive) == 0 && exclusive != 0)
        return refuse(BackendFailure::InUse, EBUSY);
#endif
    // A file system without locks takes none: only a lock held by another counts.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return refuse(BackendFailure::InUse, errno);
#else
    Q_UNUSED(path);
#endif
    return true;
}

void PortClaim::release()
{
#ifdef Q_OS_UNIX
    if (descriptor >= 0)
        ::close(descriptor);   // ends the lock with it
#endif
    // The value -1 marks that nothing is held, so a second release does not close a descriptor
    // number since given to something else.
    descriptor = -1;
}

bool PortClaim::refuse(BackendFailure why, int systemErrorNumber)
{
    // The error number was passed by value, so closing the descriptor here cannot change it.
    release();
    refusal = why;
    error = systemErrorNumber;
    return false;
}

BackendFailure failureOfOpenError(int systemErrorNumber)
{
    switch (systemErrorNumber) {
    case EACCES:
    case EPERM:
        return BackendFailure::NoPermission;
    case EBUSY:
        return BackendFailure::InUse;
    case ENOTTY:
        return BackendFailure::NotSerialPort;
    default:
        return BackendFailure::Other;
    }
}
