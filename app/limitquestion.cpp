/*
 * Puts the over-limit question in one of two forms and turns the answer into an order of choice.
 * Without a home point it is a plain yes or no; with one, the two orders are offered and the
 * button's index picks the result.
 */
#include "app/limitquestion.h"

#include "app/windowadvice.h"

#include <QCoreApplication>

std::optional<ChoiceOrder> askWhichCachesFit(const Dialogs &dialogs, QWidget *parent,
                                             const QString &title, const LimitQuestion &question)
{
    // The same question as when the files are loaded as they are, with the same counts: the
    // caches that fit of those the choices leave.
    const QString text = overLimitQuestion(question.limit, question.remaining);
    // Nearest needs a point to measure from, so only the file order is offered here, whatever
    // order is preferred.
    if (!question.homeSet) {
        const bool load = dialogs.ask(
            parent, title, text, overLimitDetail(),
            QCoreApplication::translate("MainWindow", "&Load %n Caches", nullptr, question.limit),
            QString());
        return load ? std::optional(ChoiceOrder::FileOrder) : std::nullopt;
    }
    Dialogs::ChoiceRequest request;
    request.parent = parent;
    request.title = title;
    request.text = text;
    request.informativeText = overLimitDetail() + QLatin1Char(' ')
                              + QCoreApplication::translate(
                                  "LimitQuestion", "Load the first ones in the order of the files, "
                                                   "or the ones nearest to the home point?");
    // Must run parallel to request.choices: answer 0 is FileOrder and 1 is Nearest, and a
    // preferred Nearest makes choice 1 the default.
    const QList<ChoiceOrder> orders{ChoiceOrder::FileOrder, ChoiceOrder::Nearest};
    request.choices = {
        QCoreApplication::translate("LimitQuestion", "Load the &First %n", nullptr, question.limit),
        QCoreApplication::translate("LimitQuestion", "Load the &Nearest %n", nullptr,
                                    question.limit)};
    request.defaultChoice = int(orders.indexOf(question.preferred));
    const int answer = dialogs.choose(request);
    // An index outside the list chooses nothing and counts as cancelled.
    if (answer < 0 || answer >= orders.size())
        return std::nullopt;
    return orders.at(answer);
}
