#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// The window's modal dialogs go through here, so that tests can answer them in place of a
// user instead of hunting for modal widgets with timers. Each window owns its own.
class Dialogs
{
public:
    enum class MessageKind { Warning, Information, About };

    struct MessageRequest
    {
        QWidget *parent = nullptr;
        MessageKind kind = MessageKind::Warning;
        QString title;
        QString text;
        QString informativeText;   // what the user can do, under the text; empty: none
        QString acceptText;        // a question's button that answers yes; empty: Yes (beside No)
        QString rejectText;        // with acceptText, the button that answers no; empty: Cancel
    };

    struct FileRequest
    {
        QWidget *parent = nullptr;
        QString caption;
        QString directory;
        QString filter;
    };

    // A question answered by one of several buttons, or Cancel.
    struct ChoiceRequest
    {
        QWidget *parent = nullptr;
        QString title;
        QString text;
        QString informativeText;
        QStringList choices;     // the buttons' texts, in order
        int defaultChoice = 0;   // the button Return presses
    };

    using MessageHandler = std::function<void(const MessageRequest &request)>;
    using FileHandler = std::function<QStringList(const FileRequest &request)>;
    // Answers true for Yes.
    using QuestionHandler = std::function<bool(const MessageRequest &request)>;
    // Answers the index of the choice, or -1 for Cancel.
    using ChoiceHandler = std::function<int(const ChoiceRequest &request)>;

    // A modal box with one Ok button (a warning, an information or QMessageBox::about by kind) and
    // the informative text under the text, or the installed handler.
    void showMessage(MessageKind kind, QWidget *parent, const QString &title, const QString &text,
                     const QString &informativeText = QString()) const;

    // QFileDialog::getOpenFileNames without selected-filter output or options, or the installed
    // handler's answer. A cancelled dialog answers no path.
    QStringList getOpenFileNames(QWidget *parent, const QString &caption, const QString &directory,
                                 const QString &filter) const;

    // QFileDialog::getExistingDirectory and ::getSaveFileName, or the installed file handler's
    // first path. Empty when cancelled.
    QString getExistingDirectory(QWidget *parent, const QString &caption,
                                 const QString &directory) const;
    QString getSaveFileName(QWidget *parent, const QString &caption, const QString &directory,
                            const QString &filter) const;

    // A Yes/No box (No by default), or with acceptText a warning with that button and rejectText
    // (Cancel when empty), the latter the default and the answer of Escape; or the installed
    // handler's answer.
    bool ask(QWidget *parent, const QString &title, const QString &text,
             const QString &informativeText = QString(), const QString &acceptText = QString(),
             const QString &rejectText = QString()) const;

    // A question with a button for each choice and Cancel, the answer of Escape; the index of the
    // choice clicked, or -1. Or the installed handler's answer.
    int choose(const ChoiceRequest &request) const;

    // Each installs a handler in place of the real dialog and returns the previous one;
    // an empty handler brings the real dialog back.
    MessageHandler setMessageHandler(MessageHandler handler);
    FileHandler setFileHandler(FileHandler handler);
    QuestionHandler setQuestionHandler(QuestionHandler handler);
    ChoiceHandler setChoiceHandler(ChoiceHandler handler);

private:
    MessageHandler messageHandler;
    FileHandler fileHandler;
    QuestionHandler questionHandler;
    ChoiceHandler choiceHandler;
};
