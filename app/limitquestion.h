#pragma once

#include "app/dialogs.h"
#include "pocketquery/selection.h"

#include <QString>

#include <optional>

class QWidget;

// What the question before a load knows: how many caches are left by the filters and ticks,
// how many the receiver takes, and whether the nearest can be chosen.
struct LimitQuestion
{
    qsizetype remaining = 0;
    int limit = 0;
    bool homeSet = false;
    ChoiceOrder preferred = ChoiceOrder::FileOrder;   // the default answer
};

// Asks which caches to load when more remain than the receiver takes: without a home point the
// load's own question (the first in file order, or Cancel); with one, the first in file order or
// the nearest to it. None when the user cancels.
std::optional<ChoiceOrder> askWhichCachesFit(const Dialogs &dialogs, QWidget *parent,
                                             const QString &title, const LimitQuestion &question);
