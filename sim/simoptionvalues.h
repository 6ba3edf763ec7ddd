#pragma once

#include "sim/receivermodel.h"

#include <QString>
#include <QStringList>

// Values of trekora-sim's options that need more than a flag.

// Decimal or 0x-prefixed hexadecimal, within [0, maximum].
bool parseNumber(const QString &text, quint32 maximum, quint32 *value);

// A probability: a decimal number from 0 to 1.
bool parseProbability(const QString &text, double *value);

// KIND[:OPCODE[:N[:STATUS]]]; OPCODE may be "any" or a request's name ("program"), N an
// occurrence or a run of them (2-4), STATUS a status word's name ("not-erased"). On failure error
// says why.
bool parseFault(const QString &text, FaultInjection *fault, QString *error);

// The fault kinds parseFault knows, for the help text.
QStringList faultKindNames();
