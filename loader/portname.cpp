/*
 * Encodes a port name into bytes, refusing an empty or too long result.
 */
#include "loader/portname.h"

#include <QFile>

bool portNameForSerialLayer(const QString &portName, QByteArray &name)
{
    const QByteArray encoded = QFile::encodeName(portName);
    if (encoded.isEmpty() || encoded.size() > kMaxPortNameBytes)
        return false;
    // Assigned after the checks, so a refusal leaves the caller's name unchanged.
    name = encoded;
    return true;
}
