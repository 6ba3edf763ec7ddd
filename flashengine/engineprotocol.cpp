/*
 * Holds the names and refusal sentences of the engine protocol's requests and burner statuses, and
 * looks them up by number or by name. Two constant tables carry the data, and the four lookups are
 * linear searches through one shared helper that returns a pointer into the table, or null when
 * nothing matches. Those pointers stay valid for the whole run and must not be freed. Nothing here
 * changes state, so calls may come in any order.
 */
#include "flashengine/engineprotocol.h"

#include <QCoreApplication>   // QT_TRANSLATE_NOOP

#include <algorithm>
#include <iterator>

namespace {
// The names are lookup keys as well as labels, so a changed name is no longer found under its old
// spelling. The sentences are only marked for translation and stay in the source language here;
// whoever shows one has to translate it in the "EngineProtocol" context. A null sentence, as for
// the boot stub's requests and the end of the session, must be checked for before use.
constexpr EngineRequestEntry kRequests[] = {
    {EngineOpcode::RateChange, "rate-change", nullptr},
    {EngineOpcode::BurnerPiece, "burner-piece", nullptr},
    {EngineOpcode::BurnerStart, "burner-start", nullptr},
    {EngineOpcode::BootPacket, "boot-packet", nullptr},
    {EngineOpcode::ShortPathSetup, "short-path-setup", nullptr},
    {EngineOpcode::ClockConfiguration, "clock-configuration", nullptr},
    {EngineOpcode::KindRequest, "kind-request", nullptr},
    {EngineOpcode::VariantRequest, "variant-request", nullptr},
    {EngineOpcode::IdentificationA, "identification-a", nullptr},
    {EngineOpcode::IdentificationB, "identification-b", nullptr},
    {EngineOpcode::OpenArea, "open-area",
     QT_TRANSLATE_NOOP("EngineProtocol", "the burner refused to open the flash area")},
    {EngineOpcode::Program, "program",
     QT_TRANSLATE_NOOP("EngineProtocol", "the burner refused the write")},
    {EngineOpcode::EraseSectorSet, "erase-sector-set",
     QT_TRANSLATE_NOOP("EngineProtocol", "the burner refused the erase")},
    {EngineOpcode::CloseArea, "close-area",
     QT_TRANSLATE_NOOP("EngineProtocol", "the burner refused to close the flash area")},
    {EngineOpcode::SectorSetInfo, "sector-set-info",
     QT_TRANSLATE_NOOP("EngineProtocol", "the burner refused to describe a sector set")},
    {EngineOpcode::CheckBlank, "check-blank",
     QT_TRANSLATE_NOOP("EngineProtocol", "the burner refused the blank check")},
    {EngineOpcode::OpenConfirmation, "open-confirmation",
     QT_TRANSLATE_NOOP("EngineProtocol", "the burner refused to confirm the open flash area")},
    {EngineOpcode::ComputeCrc, "compute-crc",
     QT_TRANSLATE_NOOP("EngineProtocol", "the burner refused the CRC")},
    {EngineOpcode::EndSession, "end-session", nullptr},
};

// A status without a row here is looked up as null, so a new status needs its row before it can be
// named or explained.
constexpr BurnerStatusEntry kStatuses[] = {
    {BurnerStatus::Done, "done", nullptr},   // success: never a refusal
    {BurnerStatus::NoSuchArea, "no-such-area",
     QT_TRANSLATE_NOOP("EngineProtocol", "the flash has no such area")},
    {BurnerStatus::AreaNotOpen, "area-not-open",
     QT_TRANSLATE_NOOP("EngineProtocol", "no flash area is open")},
    {BurnerStatus::OutOfRange, "out-of-range",
     QT_TRANSLATE_NOOP("EngineProtocol", "the range lies outside the flash area")},
    {BurnerStatus::BadArgument, "bad-argument",
     QT_TRANSLATE_NOOP("EngineProtocol", "a value of the request was refused")},
    {BurnerStatus::OutOfOrder, "out-of-order",
     QT_TRANSLATE_NOOP("EngineProtocol", "the flash area's state does not allow it")},
    {BurnerStatus::NotErased, "not-erased",
     QT_TRANSLATE_NOOP("EngineProtocol", "the cells are not erased")},
    {BurnerStatus::NotBlank, "not-blank",
     QT_TRANSLATE_NOOP("EngineProtocol", "the range is not blank")},
};

// Works on built-in arrays, whose iterators are plain pointers; a container with class iterators
// would not fit the return type. The first match wins, so a row that repeats an earlier key would
// never be found by it.
template <typename Table, typename Test>
auto findIn(const Table &table, Test test) -> decltype(&table[0])
{
    const auto found = std::find_if(std::cbegin(table), std::cend(table), test);
    return found == std::cend(table) ? nullptr : found;
}
}   // namespace

const EngineRequestEntry *engineRequest(quint8 opcode)
{
    return findIn(kRequests, [opcode](const EngineRequestEntry &e) { return e.opcode == opcode; });
}

const BurnerStatusEntry *burnerStatus(quint32 status)
{
    return findIn(kStatuses, [status](const BurnerStatusEntry &e) { return e.status == status; });
}

// The match is exact and case-sensitive: "open-area" is found, "Open-Area" and an empty name give
// null.
const EngineRequestEntry *engineRequestNamed(const QString &name)
{
    return findIn(kRequests,
                  [&name](const EngineRequestEntry &e) { return name == QLatin1String(e.name); });
}

// Takes the short name such as "not-blank", not the sentence meant for people.
const BurnerStatusEntry *burnerStatusNamed(const QString &name)
{
    return findIn(kStatuses,
                  [&name](const BurnerStatusEntry &e) { return name == QLatin1String(e.name); });
}

// Unlike engineRequest(), this yields a text for every opcode, so it can go straight into a
// message. The table lists requests, so the reply opcode 0x0F comes out as "opcode 0x0f", padded
// to two digits; engineRequestNamed() does not turn such a text back into an entry.
QString engineRequestName(quint8 opcode)
{
    if (const EngineRequestEntry *entry = engineRequest(opcode))
        return QLatin1String(entry->name);
    return QStringLiteral("opcode 0x%1").arg(opcode, 2, 16, QLatin1Char('0'));
}
