#include "app/elidedlabel.h"

#include <QPainter>
#include <QStyle>

namespace {
// Room asked for when the layout wants a size: about a short file name.
constexpr int kHintCharacters = 24;
// Room kept at the least: enough for the start and the end of a file name.
constexpr int kLeastCharacters = 14;
}   // namespace

ElidedLabel::ElidedLabel(QWidget *parent) : QLabel(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ElidedLabel::setElideMode(Qt::TextElideMode mode)
{
    elideMode = mode;
    update();
}

QRect ElidedLabel::textRect() const
{
    // As QLabel places its text: margin, then an indent on the side the text is aligned to.
    QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    int shift = indent();
    if (shift < 0)
        shift = frameWidth() > 0 ? fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    if (QStyle::visualAlignment(layoutDirection(), alignment()) & Qt::AlignRight)
        area.setRight(area.right() - shift);
    else
        area.setLeft(area.left() + shift);
    return area;
}

QString ElidedLabel::shownText() const
{
    return fontMetrics().elidedText(text(), elideMode, textRect().width());
}

QSize ElidedLabel::sizeHint() const
{
    const QSize whole = QLabel::sizeHint();
    const int hinted =
        fontMetrics().averageCharWidth() * kHintCharacters + width() - textRect().width();
    return {qMin(whole.width(), qMax(hinted, minimumSizeHint().width())), whole.height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    // Room for the start and the end of a name around the ellipsis, besides frame, margins and
    // indent.
    const int chrome = width() - textRect().width();
    const int least = fontMetrics().averageCharWidth() * kLeastCharacters
                      + fontMetrics().horizontalAdvance(QString(QChar(0x2026)));
    return {qMax(chrome, 0) + least, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, textRect(),
                          int(QStyle::visualAlignment(layoutDirection(), alignment()))
                              | Qt::TextSingleLine,
                          palette(), isEnabled(), shownText(), foregroundRole());
}
