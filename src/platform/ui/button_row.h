#pragma once

#include <initializer_list>

class QHBoxLayout;
class QPushButton;

namespace orvek::platform {

// A row of buttons on the right of a form (a stretch, then the buttons in the
// order given). None of them is an auto-default button, so Enter in a field
// never presses one. The caller adds the returned layout to its own.
QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons);

}  // namespace orvek::platform
