/*
 * Measures whether a widget's text fits the room the widget has now and describes any shortfall in
 * a short string. The widget's class picks the measure: shown against full text for an elided
 * label, wrapped height or line width for other labels, the size hint for a button, the title's
 * width for a group box.
 */
#include "textoverflow.h"

#include "app/elidedlabel.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>

QString textOverflow(QWidget *widget, bool elisionAllowed)
{
    // A widget hidden, or inside a hidden part of the window, shows no text to cut.
    if (!widget->isVisibleTo(widget->window()))
        return QString();
    if (auto *elided = qobject_cast<ElidedLabel *>(widget)) {
        if (elided->shownText() == elided->text())
            return QString();
        return elisionAllowed && elided->toolTip().contains(elided->text())
                   ? QString()
                   : QStringLiteral("elided to \"%1\"").arg(elided->shownText());
    }
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        if (label->text().isEmpty())
            return QString();
        // A wrapping label breaks its lines to fit its present width, so the height those lines
        // take is what can fall short.
        if (label->wordWrap()) {
            const int needed = label->heightForWidth(label->width());
            return needed <= label->height()
                       ? QString()
                       : QStringLiteral("height %1 > %2").arg(needed).arg(label->height());
        }
        // QLabel's indent is -1 until one is set; qMax keeps that from taking a pixel off the
        // width needed.
        const int needed =
            label->fontMetrics().horizontalAdvance(label->text()) + qMax(label->indent(), 0);
        const int room = label->contentsRect().width();
        return needed <= room ? QString() : QStringLiteral("width %1 > %2").arg(needed).arg(room);
    }
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        const QSize needed = button->sizeHint();
        return needed.width() <= button->width() && needed.height() <= button->height()
                   ? QString()
                   : QStringLiteral("%1x%2 > %3x%4")
                         .arg(needed.width())
                         .arg(needed.height())
                         .arg(button->width())
                         .arg(button->height());
    }
    if (auto *group = qobject_cast<QGroupBox *>(widget)) {
        const int needed = group->fontMetrics().horizontalAdvance(group->title());
        return needed <= group->width()
                   ? QString()
                   : QStringLiteral("title %1 > %2").arg(needed).arg(group->width());
    }
    // Widgets of other classes are not measured and count as whole.
    return QString();
}
