#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

namespace orvek::platform {

// What a window context shows when no one has replaced its message and
// question boxes. Both are modal over `parent` and return when the user has
// answered. GUI thread only.

// A message with one OK button: `icon` when the message has a title, no icon
// when it has none.
void showMessageBox(QWidget* parent, const QString& title, const QString& text, QMessageBox::Icon icon);

// Widens a message box so that its title can be read whole in the title bar
// (the window system does not widen a box for its title). Call before exec().
void fitTitle(QMessageBox& box);

// A Yes/No question with the question icon; true for Yes.
bool askYesNo(QWidget* parent, const QString& title, const QString& text);

}  // namespace orvek::platform
