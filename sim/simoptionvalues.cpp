/*
 * Turns the text of option values into numbers, probabilities and fault injections. Failure is a
 * false return, on which the number and probability parsers leave their output untouched.
 * parseFault splits its text at colons, looks the kind up in a table shared with faultKindNames,
 * and falls back on parseNumber where an opcode or status is not a known name.
 */
#include "sim/simoptionvalues.h"

#include "flashengine/engineprotocol.h"

#include <QMap>

namespace {

const QMap<QString, ReceiverFault> &faultNames()
{
    static const QMap<QString, ReceiverFault> names = {
        {"query-no-reply", ReceiverFault::QueryNoReply},
        {"query-short-reply", ReceiverFault::QueryShortReply},
        {"query-bad-checksum", ReceiverFault::QueryBadChecksum},
        {"query-oversized-length", ReceiverFault::QueryOversizedLength},
        {"no-ack", ReceiverFault::NoAck},
        {"nak", ReceiverFault::Nak},
        {"no-reply", ReceiverFault::NoReply},
        {"bad-check-byte", ReceiverFault::BadCheckByte},
        {"wrong-reply-opcode", ReceiverFault::WrongReplyOpcode},
        {"extra-reply-byte", ReceiverFault::ExtraReplyByte},
        {"missing-reply-byte", ReceiverFault::MissingReplyByte},
        {"non-zero-status", ReceiverFault::NonZeroStatus},
        {"wrong-crc", ReceiverFault::WrongCrc},
        {"port-vanishes", ReceiverFault::PortVanishes},
    };
    return names;
}

}   // namespace

bool parseNumber(const QString &text, quint32 maximum, quint32 *value)
{
    bool ok = false;
    // Base 0 makes the prefix choose the base, so 0x10 gives 16. Parsing in 64 bits lets a value
    // above 32 bits fail the maximum test instead of being cut down to fit.
    const qulonglong parsed = text.toULongLong(&ok, 0);
    if (!ok || parsed > maximum)
        return false;
    *value = quint32(parsed);
    return true;
}

bool parseProbability(const QString &text, double *value)
{
    bool ok = false;
    const double parsed = text.toDouble(&ok);
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!ok || !(parsed >= 0.0 && parsed <= 1.0))
        return false;
    *value = parsed;
    return true;
}

namespace {
constexpr quint32 kMaxOccurrence = 1000000;

// N or FIRST-LAST, counting from 1.
bool parseOccurrences(const QString &text, FaultInjection *fault)
{
    const QStringList bounds = text.split('-');
    quint32 first = 0;
    quint32 last = 0;
    // A single number is both first and last, so 3 means one occurrence; an empty side, as in 2-,
    // fails in parseNumber.
    if (bounds.size() > 2 || !parseNumber(bounds.first(), kMaxOccurrence, &first)
        || !parseNumber(bounds.last(), kMaxOccurrence, &last) || first == 0 || last < first)
        return false;
    fault->occurrence = int(first);
    // Both ends count: 2-4 gives occurrence 2 and times 3.
    fault->times = int(last - first + 1);
    return true;
}
}   // namespace

bool parseFault(const QString &text, FaultInjection *fault, QString *error)
{
    const QStringList fields = text.split(':');
    if (!faultNames().contains(fields[0])) {
        *error = QStringLiteral("unknown fault \"%1\"").arg(fields[0]);
        return false;
    }
    if (fields.size() > 4) {
        *error = QStringLiteral("too many fields in fault \"%1\"").arg(text);
        return false;
    }
    // From here fault is filled in field by field, so a later failure leaves the earlier fields
    // set, and fields not given keep the caller's values.
    fault->fault = faultNames().value(fields[0]);
    quint32 number = 0;
    if (fields.size() > 1 && fields[1] != QLatin1String("any")) {
        if (const EngineRequestEntry *request = engineRequestNamed(fields[1]))
            number = request->opcode;
        else if (!parseNumber(fields[1], 0xFF, &number)) {
            *error = QStringLiteral("bad opcode in fault \"%1\"").arg(text);
            return false;
        }
        fault->opcode = int(number);
    }
    if (fields.size() > 2 && !parseOccurrences(fields[2], fault)) {
        *error = QStringLiteral("bad occurrence in fault \"%1\"").arg(text);
        return false;
    }
    if (fields.size() > 3) {
        if (const BurnerStatusEntry *status = burnerStatusNamed(fields[3]))
            number = status->status;
        else if (!parseNumber(fields[3], 0xFFFFFFFFu, &number)) {
            *error = QStringLiteral("bad status in fault \"%1\"").arg(text);
            return false;
        }
        fault->status = number;
    }
    return true;
}

QStringList faultKindNames()
{
    // QMap keeps its keys sorted, so the names come out alphabetically and not in the table's
    // order.
    return faultNames().keys();
}
