#pragma once

class QPushButton;
class QWidget;

namespace orvek::platform {

// An entry field with its lookup ("...") button, as one row for a form layout:
// the entry takes the room, the button sits after it (before it with
// `buttonFirst`). The row is a child of `parent`.
QWidget* entryWithButton(QWidget* parent, QWidget* entry, QPushButton* button, bool buttonFirst = false);

}  // namespace orvek::platform
