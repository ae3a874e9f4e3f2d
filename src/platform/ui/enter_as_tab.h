#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class QKeyEvent;
class QWidget;

namespace orvek::platform {

// Makes the keyboard of a data-entry window work like a terminal form: Enter
// moves to the next field like Tab, Down and Right move forward, Up and Left
// move back, on every kind of control where those keys have no better use.
//
// Keys taken over per kind of control (others keep their own behaviour):
//   entry field (QLineEdit)                      Enter, Down, Up
//   single-line text box (QTextEdit or QPlainTextEdit with the dynamic property
//     "singleLine" set to true)                  Enter, Down, Up
//   multi-line text box (QTextEdit, QPlainTextEdit) Enter (starts a new line)
//   spin box (QAbstractSpinBox: QSpinBox, date edits...) Enter
//   combo box (QComboBox)                        Enter
//   list (QAbstractItemView: QListView, QTableView, QTreeView) Enter, Right, Left
//   button (QPushButton, QToolButton)            Up, Down, Right, Left; Enter presses
//     it (by itself in dialogs, by this helper elsewhere)
//   check box (QCheckBox)                        Enter, Up, Down, Right, Left
//   radio button (QRadioButton)                  Enter (arrows move between the radios)
//   any other kind                               none
// Enter counts with or without the keypad; a key pressed with Shift, Ctrl, Alt or
// Meta is left alone. Forward and back follow the window's tab order.
//
// Use: create it with the window (the window owns it), AddExcluded the controls to
// leave alone (as a rule the Close or Cancel button), then Setup once the
// controls exist. An excluded push button keeps a button's own behaviour for
// every key: Enter while it has the focus presses it (never the window's
// default button instead). Setup installs an event filter on each control, so every key
// press reaches HandleKey before the control and the window; controls created
// after Setup are not handled. Belongs to the window's (GUI) thread.
class EnterAsTab : public QObject {
  Q_OBJECT

 public:
  enum class Kind {
    None,
    Entry,
    SingleLineText,
    MultiLineText,
    SpinBox,
    ComboBox,
    List,
    Button,
    CheckBox,
    RadioButton
  };

  explicit EnterAsTab(QWidget* window);

  // Leaves the control (and the widgets inside it) alone; once per control.
  void AddExcluded(QWidget* control);
  bool isExcluded(const QWidget* control) const;

  // Takes over the keys of every control of the window that is not excluded,
  // according to its kind. Calling it again picks up controls added since.
  void Setup();
  bool isSetUp() const { return inited_; }

  // Handles a key press for the window's focused control: true when it was one
  // of the taken-over keys and has been acted on (the caller then skips it).
  // False before Setup, with no focused control, for an excluded control, or for
  // any other key.
  bool HandleKey(QKeyEvent* event);

  // The kind a control counts as (None for controls that take no keys).
  static Kind kindOf(const QWidget* control);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool handleFor(QWidget* control, QKeyEvent* event);
  QWidget* controlOf(QWidget* widget) const;
  void pressTab(bool forward);
  void pressNewLine(QWidget* control);

  QPointer<QWidget> window_;
  QList<QPointer<QWidget>> excluded_;
  QHash<QWidget*, Kind> controls_;
  bool inited_ = false;
  bool pressing_ = false;  // a key this helper produces passes through untouched
};

}  // namespace orvek::platform
