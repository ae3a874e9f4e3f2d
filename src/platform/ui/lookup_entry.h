#pragma once

#include <functional>

#include <QString>

class QLineEdit;
class QPushButton;
class QWidget;

namespace orvek::platform {

// An entry field with its lookup ("...") button, as one row for a form layout:
// the entry takes the room, the button sits after it (before it with
// `buttonFirst`). The row is a child of `parent`.
QWidget* entryWithButton(QWidget* parent, QWidget* entry, QPushButton* button, bool buttonFirst = false);

// Accepts the code typed in `entry` when the user leaves it: an empty entry, or
// a code that `exists` finds (given the text without trailing blanks), is
// accepted; otherwise `pick` offers the catalogue and returns true when the user
// chose a row (having put its code in the entry). When nothing is chosen the
// entry gets the focus back and the result is false. The entry is marked
// unmodified first, so leaving it again does not ask twice.
bool acceptTypedCode(QLineEdit* entry, const std::function<bool(const QString&)>& exists,
                     const std::function<bool()>& pick);

}  // namespace orvek::platform
