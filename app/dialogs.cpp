/*
 * Each dialog method first looks for an installed handler and, if there is one, packs its
 * arguments into a request and returns that answer without opening anything. Otherwise it runs a
 * modal Qt dialog and reduces the result to a bool, an index or paths. The two kinds of handler
 * answer alike, so callers need not know which one replied.
 */
#include "app/dialogs.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

void Dialogs::showMessage(MessageKind kind, QWidget *parent, const QString &title,
                          const QString &text, const QString &informativeText) const
{
    if (messageHandler) {
        messageHandler(
            MessageRequest{parent, kind, title, text, informativeText, QString(), QString()});
        return;
    }
    // QMessageBox::about has no place for informativeText, so it is dropped here; a handler still
    // receives it.
    if (kind == MessageKind::About) {
        QMessageBox::about(parent, title, text);
        return;
    }
    QMessageBox box(kind == MessageKind::Warning ? QMessageBox::Warning : QMessageBox::Information,
                    title, text, QMessageBox::Ok, parent);
    box.setInformativeText(informativeText);
    box.exec();
}

bool Dialogs::ask(QWidget *parent, const QString &title, const QString &text,
                  const QString &informativeText, const QString &acceptText,
                  const QString &rejectText) const
{
    // A handler sees the kind Warning even for a plain Yes/No question; an empty acceptText tells
    // the two apart.
    if (questionHandler)
        return questionHandler(MessageRequest{parent, MessageKind::Warning, title, text,
                                              informativeText, acceptText, rejectText});
    QMessageBox box(acceptText.isEmpty() ? QMessageBox::Question : QMessageBox::Warning, title,
                    text, QMessageBox::NoButton, parent);
    box.setInformativeText(informativeText);
    if (acceptText.isEmpty()) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Return then answers No, so agreeing takes a deliberate choice.
        box.setDefaultButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    }
    QPushButton *accept = box.addButton(acceptText, QMessageBox::AcceptRole);
    // A verb with its access letter, as the question's other button has.
    QPushButton *reject = box.addButton(
        rejectText.isEmpty() ? QCoreApplication::translate("Dialogs", "&Cancel") : rejectText,
        QMessageBox::RejectRole);
    box.setDefaultButton(reject);
    // Both buttons are custom ones, so the one for Escape and for closing the box is named
    // outright.
    box.setEscapeButton(reject);
    box.exec();
    // Custom buttons have no standard result to compare with exec(), so the clicked button itself
    // is checked.
    return box.clickedButton() == accept;
}

int Dialogs::choose(const ChoiceRequest &request) const
{
    if (choiceHandler)
        return choiceHandler(request);
    QMessageBox box(QMessageBox::Question, request.title, request.text, QMessageBox::NoButton,
                    request.parent);
    box.setInformativeText(request.informativeText);
    // Holds the choices alone, in request order, so that a position in it is the answer.
    QList<QAbstractButton *> buttons;
    for (const QString &choice : request.choices)
        buttons.append(box.addButton(choice, QMessageBox::AcceptRole));
    QPushButton *cancel =
        box.addButton(QCoreApplication::translate("Dialogs", "&Cancel"), QMessageBox::RejectRole);
    // value() gives null for a defaultChoice out of range, and the cast passes that on; no default
    // is then set here.
    if (auto *preferred = qobject_cast<QPushButton *>(buttons.value(request.defaultChoice)))
        box.setDefaultButton(preferred);
    box.setEscapeButton(cancel);
    box.exec();
    // Cancel is not in the list, so indexOf gives -1 for it; the second of three choices gives 1.
    return int(buttons.indexOf(box.clickedButton()));
}

QStringList Dialogs::getOpenFileNames(QWidget *parent, const QString &caption,
                                      const QString &directory, const QString &filter) const
{
    if (fileHandler)
        return fileHandler(FileRequest{parent, caption, directory, filter});
    return QFileDialog::getOpenFileNames(parent, caption, directory, filter);
}

QString Dialogs::getExistingDirectory(QWidget *parent, const QString &caption,
                                      const QString &directory) const
{
    // The one file handler serves all three path dialogs. A folder request has an empty filter,
    // and value(0) turns an empty answer into an empty path, as a cancelled dialog would.
    if (fileHandler)
        return fileHandler(FileRequest{parent, caption, directory, QString()}).value(0);
    return QFileDialog::getExistingDirectory(parent, caption, directory);
}

QString Dialogs::getSaveFileName(QWidget *parent, const QString &caption, const QString &directory,
                                 const QString &filter) const
{
    if (fileHandler)
        return fileHandler(FileRequest{parent, caption, directory, filter}).value(0);
    return QFileDialog::getSaveFileName(parent, caption, directory, filter);
}

Dialogs::MessageHandler Dialogs::setMessageHandler(MessageHandler handler)
{
    // Handing back the old handler lets a caller put it back afterwards.
    return std::exchange(messageHandler, std::move(handler));
}

Dialogs::FileHandler Dialogs::setFileHandler(FileHandler handler)
{
    return std::exchange(fileHandler, std::move(handler));
}

Dialogs::QuestionHandler Dialogs::setQuestionHandler(QuestionHandler handler)
{
    return std::exchange(questionHandler, std::move(handler));
}

Dialogs::ChoiceHandler Dialogs::setChoiceHandler(ChoiceHandler handler)
{
    return std::exchange(choiceHandler, std::move(handler));
}
