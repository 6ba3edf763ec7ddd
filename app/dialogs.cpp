#include "app/dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

#include <utility>

void Dialogs::showMessage(MessageKind kind, QWidget *parent, const QString &title, const QString &text) const
{
    if (messageHandler) {
        messageHandler(MessageRequest{parent, kind, title, text});
        return;
    }
    switch (kind) {
    case MessageKind::Warning:
        QMessageBox::warning(parent, title, text, QMessageBox::Ok);
        break;
    case MessageKind::Information:
        QMessageBox::information(parent, title, text, QMessageBox::Ok);
        break;
    case MessageKind::About:
        QMessageBox::about(parent, title, text);
        break;
    }
}

bool Dialogs::ask(QWidget *parent, const QString &title, const QString &text) const
{
    if (questionHandler)
        return questionHandler(MessageRequest{parent, MessageKind::Warning, title, text});
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

QStringList Dialogs::getOpenFileNames(QWidget *parent, const QString &caption, const QString &directory,
                                      const QString &filter) const
{
    if (fileHandler)
        return fileHandler(FileRequest{parent, caption, directory, filter});
    return QFileDialog::getOpenFileNames(parent, caption, directory, filter);
}

QString Dialogs::getExistingDirectory(QWidget *parent, const QString &caption, const QString &directory) const
{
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
