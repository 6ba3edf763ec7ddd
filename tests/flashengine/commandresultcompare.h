#pragma once

#include "flashengine/flashengine.h"

#include <QByteArray>
#include <QtTest>

// Lets QCOMPARE compare and print the outcome of a flash command.

inline bool operator==(const CommandResult &a, const CommandResult &b)
{
    return a.answered == b.answered && a.status == b.status;
}

inline char *toString(const CommandResult &result)
{
    return QTest::toString(result.answered ? "status " + QByteArray::number(result.status)
                                           : QByteArray("no valid answer"));
}

// The burner answered with this status.
inline CommandResult answered(quint32 status)
{
    return CommandResult{true, status};
}

// The exchange failed.
const CommandResult kNoAnswer{};
