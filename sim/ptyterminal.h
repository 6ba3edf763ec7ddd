#pragma once

#include <QString>
#include <QtGlobal>

// The pseudo-terminal the simulator serves. A slave descriptor stays open here for the whole
// run, so the master never sees a hang-up while the utility closes and reopens the device.
class PseudoTerminal
{
public:
    PseudoTerminal() = default;
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    // Creates the terminal, raw at the receiver's run-mode rate; on failure error says why.
    bool open(QString *error);
    void close();

    bool isOpen() const { return masterFd >= 0; }
    int master() const { return masterFd; }
    QString devicePath() const { return path; }

    // The rate the utility last set on the slave, or fallback when it cannot be read.
    qint32 hostRate(qint32 fallback) const;

private:
    int masterFd = -1;
    int slaveFd = -1;
    QString path;
};
