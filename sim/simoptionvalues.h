#pragma once

#include "sim/receivermodel.h"

#include <QString>
#include <QStringList>

// Values of trekora-sim's options that need more than a flag.

// Decimal or 0x-prefixed hexadecimal, within [0, maximum].
bool parseNumber(const QString &text, quint32 maximum, quint32 *value);

// KIND[:OPCODE[:N[:STATUS]]]; OPCODE may be "any". On failure error says why.
bool parseFault(const QString &text, FaultInjection *fault, QString *error);

// The fault kinds parseFault knows, for the help text.
QStringList faultKindNames();
