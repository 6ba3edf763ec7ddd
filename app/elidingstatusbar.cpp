#include "app/elidingstatusbar.h"

#include <QPainter>
#include <QSizeGrip>
#include <QStyle>
#include <QStyleOption>

namespace {
// Where QStatusBar puts its message: 6 px from the left, 12 px from the right or the size grip.
constexpr int kMessageLeft = 6;
constexpr int kMessageRightGap = 12;
}   // namespace

ElidingStatusBar::ElidingStatusBar(QWidget *parent) : QStatusBar(parent)
{
    connect(this, &QStatusBar::messageChanged, this,
            [this](const QString &message) { setToolTip(message); });
}

QRect ElidingStatusBar::messageRect() const
{
    int right = width() - kMessageRightGap;
    const auto *grip = findChild<QSizeGrip *>(QString(), Qt::FindDirectChildrenOnly);
    if (grip && grip->isVisible())
        right = grip->x();
    return QStyle::visualRect(layoutDirection(), rect(),
                              QRect(kMessageLeft, 0, qMax(right - kMessageLeft, 0), height()));
}

QString ElidingStatusBar::shownMessage() const
{
    return fontMetrics().elidedText(currentMessage(), Qt::ElideRight, messageRect().width());
}

void ElidingStatusBar::paintEvent(QPaintEvent *event)
{
    if (currentMessage().isEmpty()) {
        QStatusBar::paintEvent(event);
        return;
    }
    // The bar has no permanent widgets, so a message leaves only the panel to draw beside it.
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_PanelStatusBar, &option, &painter, this);
    painter.setPen(palette().windowText().color());
    painter.drawText(messageRect(), Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
                     shownMessage());
}
