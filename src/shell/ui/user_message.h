#pragma once

#include <functional>

#include <QMessageBox>
#include <QString>

class QWidget;

namespace orvek::shell {

// Shows a message with one OK button and returns when the user closed it.
// For runs without a user: when a sink is installed the message goes to the
// sink instead; else when the environment variable ORVEK_MESSAGES_TO_STDERR is
// set, it is written to standard error as "title: text" and the call returns at
// once. GUI thread only.
void showUserMessage(QWidget* parent, const QString& title, const QString& text,
                     QMessageBox::Icon icon = QMessageBox::Information);

// Asks a Yes/No question; true for Yes. Without a user (sink or
// ORVEK_MESSAGES_TO_STDERR) the question is passed on as a message and answered No.
bool askUser(QWidget* parent, const QString& title, const QString& text);

using UserMessageSink = std::function<void(const QString& title, const QString& text)>;
// Installs (or, with an empty sink, removes) the sink; returns the previous one.
UserMessageSink setUserMessageSink(UserMessageSink sink);

// Answers askUser's questions instead of the user while installed (true: Yes);
// takes precedence over the message sink. Returns the previous one.
using UserQuestionSink = std::function<bool(const QString& title, const QString& text)>;
UserQuestionSink setUserQuestionSink(UserQuestionSink sink);

}  // namespace orvek::shell
