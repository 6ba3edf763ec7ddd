#pragma once

#include <QStatusBar>

// A status bar whose message is elided at its right end when the bar is too narrow, with the
// whole message in the bar's tool tip, instead of being cut off in the middle of a word.
class ElidingStatusBar : public QStatusBar
{
    Q_OBJECT

public:
    explicit ElidingStatusBar(QWidget *parent = nullptr);

    // The message as painted at the bar's present width.
    QString shownMessage() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect messageRect() const;
};
