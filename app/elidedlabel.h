#pragma once

#include <QLabel>

// A one-line label that never asks for the room of its whole text: what does not fit is elided
// (in the middle for file names), so that a long text never widens the window. text() stays whole;
// the owner says in the tool tip what the elided part held.
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    void setElideMode(Qt::TextElideMode mode);
    // The text as painted at the label's present width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect textRect() const;

    Qt::TextElideMode elideMode = Qt::ElideMiddle;
};
