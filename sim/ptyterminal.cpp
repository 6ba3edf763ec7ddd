#include "sim/ptyterminal.h"

#include <QMap>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

qint32 rateOfSpeed(speed_t speed)
{
    static const QMap<speed_t, qint32> rates = {
        {B1200, 1200},     {B2400, 2400},       {B4800, 4800},     {B9600, 9600},
        {B19200, 19200},   {B38400, 38400},     {B57600, 57600},   {B115200, 115200},
        {B230400, 230400}, {B460800, 460800},   {B500000, 500000}, {B576000, 576000},
        {B921600, 921600}, {B1000000, 1000000},
    };
    return rates.value(speed, 0);
}

QString lastError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

}   // namespace

PseudoTerminal::~PseudoTerminal()
{
    close();
}

bool PseudoTerminal::open(QString *error)
{
    masterFd = posix_openpt(O_RDWR | O_NOCTTY);
    if (masterFd < 0 || grantpt(masterFd) != 0 || unlockpt(masterFd) != 0) {
        *error = lastError();
        return false;
    }
    const char *name = ptsname(masterFd);
    if (!name) {
        *error = lastError();
        return false;
    }
    path = QString::fromLocal8Bit(name);
    slaveFd = ::open(name, O_RDWR | O_NOCTTY);
    if (slaveFd < 0) {
        *error = lastError();
        return false;
    }
    // Raw from the start: no echo of the receiver's bytes, no line editing.
    termios settings{};
    tcgetattr(slaveFd, &settings);
    cfmakeraw(&settings);
    cfsetspeed(&settings, B57600);
    tcsetattr(slaveFd, TCSANOW, &settings);
    fcntl(masterFd, F_SETFL, fcntl(masterFd, F_GETFL) | O_NONBLOCK);
    return true;
}

void PseudoTerminal::close()
{
    if (slaveFd >= 0)
        ::close(slaveFd);
    if (masterFd >= 0)
        ::close(masterFd);
    slaveFd = masterFd = -1;
}

// On Linux the master reports the slave's settings.
qint32 PseudoTerminal::hostRate(qint32 fallback) const
{
    termios settings{};
    if (tcgetattr(masterFd, &settings) != 0)
        return fallback;
    const qint32 rate = rateOfSpeed(cfgetospeed(&settings));
    return rate > 0 ? rate : fallback;
}
