#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <initializer_list>

// Big-endian fields of the receiver's packets.
namespace simfields {

QByteArray fromBytes(std::initializer_list<quint8> bytes);
void appendU16(QByteArray &bytes, quint16 value);
void appendU32(QByteArray &bytes, quint32 value);
quint16 readU16(const QByteArray &bytes, int at);
quint32 readU32(const QByteArray &bytes, int at);
// Two's complement of the 8-bit sum: what makes a packet add up to 0.
quint8 checkByte(const char *bytes, int count);

}   // namespace simfields
