#include "app/dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace Dialogs {

namespace {
MessageHandler &installedMessageHandler()
{
    static MessageHandler handler;
    return handler;
}

FileHandler &installedFileHandler()
{
    static FileHandler handler;
    return handler;
}
} // namespace

void showMessage(MessageKind kind, QWidget *parent, const QString &title, const QString &text)
{
    if (const MessageHandler &handler = installedMessageHandler()) {
        handler(MessageRequest{parent, kind, title, text});
        return;
    }
    if (kind == MessageKind::Warning)
        QMessageBox::warning(parent, title, text, QMessageBox::Ok);
    else
        QMessageBox::information(parent, title, text, QMessageBox::Ok);
}

QString getOpenFileName(QWidget *parent, const QString &caption, const QString &directory, const QString &filter)
{
    if (const FileHandler &handler = installedFileHandler())
        return handler(FileRequest{parent, caption, directory, filter});
    return QFileDialog::getOpenFileName(parent, caption, directory, filter);
}

MessageHandler setMessageHandler(MessageHandler handler)
{
    MessageHandler previous = std::move(installedMessageHandler());
    installedMessageHandler() = std::move(handler);
    return previous;
}

FileHandler setFileHandler(FileHandler handler)
{
    FileHandler previous = std::move(installedFileHandler());
    installedFileHandler() = std::move(handler);
    return previous;
}

} // namespace Dialogs
