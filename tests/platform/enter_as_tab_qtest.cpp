/*
 * Sends key presses to real Qt widgets to check that Enter and the arrow keys move the focus
 * between controls, with rules that depend on the kind of control. Form builds a window and
 * attaches the helper but leaves Setup to each test, because the helper acts only after that call.
 * The tests set the focus, press a key, then compare the focused widget and side effects such as
 * clicks, toggles or inserted text. Dialogs and MDI subwindows get tests with their own windows,
 * since Qt handles keys and focus differently there.
 */
#include <memory>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtTest>

#include "platform/ui/enter_as_tab.h"

using orvek::platform::EnterAsTab;

// A data-entry window with one control of each kind, in tab order.
struct Form {
  // Held by value and parent of the controls, so they are deleted with it; the pointers below are
  // valid only as long as the form lives.
  QWidget window;
  QLineEdit* first;
  QLineEdit* second;
  QPlainTextEdit* notes;
  QTextEdit* singleText;
  QSpinBox* spin;
  QComboBox* combo;
  QComboBox* editableCombo;
  QListWidget* list;
  QCheckBox* check;
  QRadioButton* radioA;
  QRadioButton* radioB;
  QPushButton* accept;
  QLineEdit* excludedField;
  QPushButton* close;
  int accepted = 0;
  int closed = 0;
  EnterAsTab* helper;

  Form() {
    // Each control is created and added in turn, so the focus chain follows this order. The
    // neighbours expected by the tests depend on it: inserting a control here changes what Enter
    // and the arrows reach.
    auto* l = new QVBoxLayout(&window);
    l->addWidget(first = new QLineEdit);
    l->addWidget(second = new QLineEdit);
    l->addWidget(notes = new QPlainTextEdit);
    l->addWidget(singleText = new QTextEdit);
    // This property alone makes the helper treat a QTextEdit as an entry field; the notes control
    // has no such mark and keeps Enter for line breaks.
    singleText->setProperty("singleLine", true);
    l->addWidget(spin = new QSpinBox);
    l->addWidget(combo = new QComboBox);
    combo->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    l->addWidget(editableCombo = new QComboBox);
    editableCombo->setEditable(true);
    l->addWidget(list = new QListWidget);
    list->addItems({QStringLiteral("uno"), QStringLiteral("dos"), QStringLiteral("tres")});
    list->setCurrentRow(0);
    l->addWidget(check = new QCheckBox(QStringLiteral("Marca")));
    l->addWidget(radioA = new QRadioButton(QStringLiteral("A")));
    l->addWidget(radioB = new QRadioButton(QStringLiteral("B")));
    // With one radio button checked from the start, a test can tell whether a key changed the
    // choice.
    radioA->setChecked(true);
    l->addWidget(accept = new QPushButton(QStringLiteral("&Aceptar")));
    l->addWidget(excludedField = new QLineEdit);
    l->addWidget(close = new QPushButton(QStringLiteral("Salir")));
    QObject::connect(accept, &QPushButton::clicked, [this] { ++accepted; });
    QObject::connect(close, &QPushButton::clicked, [this] { ++closed; });
    helper = new EnterAsTab(&window);
    helper->AddExcluded(excludedField);
    helper->AddExcluded(close);
    helper->AddExcluded(close);  // once only
    window.show();
    window.activateWindow();
    active = QTest::qWaitForWindowActive(&window);
  }
  bool active = false;

  // Asks the window for its focused child instead of asking the application, so the answer does
  // not need the window to be active.
  QWidget* focus() const { return window.focusWidget(); }
};

// Qt Test runs each private slot as a test; the slot ending in _data fills the table for the slot
// with the same name.
class EnterAsTabTest : public QObject {
  Q_OBJECT

 private slots:
  void movesFocusByKind_data();
  void movesFocusByKind();
  void multiLineEnterStartsNewLine();
  void checkBoxEnterDoesNotToggle();
  void buttonEnterPressesIt();
  void excludedControlsKeepTheirKeys();
  void excludedCancelButtonIsPressedByEnterInADialog();
  void nothingChangesBeforeSetup();
  void modifiedKeysAndLateControlsAreLeftAlone();
  void handleKeyUsesTheFocusedControl();
  void dialogButtonIsPressedOnce();
  void worksInsideMdiSubWindow();
};

void EnterAsTabTest::movesFocusByKind_data() {
  QTest::addColumn<QString>("from");
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("to");  // empty: focus stays
  const auto row = [](const char* name, const char* from, int key, const char* to) {
    QTest::newRow(name) << QString::fromLatin1(from) << key << QString::fromLatin1(to);
  };
  // Return and the keypad's Enter have different Qt key codes, so each needs its own row.
  row("entry Enter", "first", Qt::Key_Return, "second");
  row("entry keypad Enter", "first", Qt::Key_Enter, "second");
  row("entry Down", "first", Qt::Key_Down, "second");
  row("entry Up", "second", Qt::Key_Up, "first");
  // Left and Right move the cursor in an entry field, so they must not change the focus.
  row("entry Right stays", "first", Qt::Key_Right, "");
  row("multi-line Down stays", "notes", Qt::Key_Down, "");
  row("single-line text Enter", "singleText", Qt::Key_Return, "spin");
  row("single-line text Up", "singleText", Qt::Key_Up, "notes");
  row("spin Enter", "spin", Qt::Key_Return, "combo");
  // A spin box uses Up and Down to step its value, so only Enter leaves it.
  row("spin Up stays", "spin", Qt::Key_Up, "");
  row("combo Enter", "combo", Qt::Key_Return, "editableCombo");
  row("editable combo Enter", "editableCombo", Qt::Key_Return, "list");
  row("list Enter", "list", Qt::Key_Return, "check");
  // Up and Down already move the list's current row; Left and Right take over the step to the
  // previous or next control.
  row("list Right", "list", Qt::Key_Right, "check");
  row("list Left", "list", Qt::Key_Left, "editableCombo");
  row("list Down stays", "list", Qt::Key_Down, "");
  row("check Down", "check", Qt::Key_Down, "radioA");
  row("check Left", "check", Qt::Key_Left, "list");
  row("radio Down moves among radios", "radioA", Qt::Key_Down, "radioB");  // Qt's own arrow keys
  row("button Down", "accept", Qt::Key_Down, "excludedField");
  // Up goes to the control just before the button, radioB, although radioA is the checked one.
  row("button Up", "accept", Qt::Key_Up, "radioB");
}

// Builds a new form for each row, so no focus, value or selection carries over from the row
// before.
void EnterAsTabTest::movesFocusByKind() {
  QFETCH(QString, from);
  QFETCH(int, key);
  QFETCH(QString, to);
  Form f;
  f.helper->Setup();
  const QHash<QString, QWidget*> w{
      {QStringLiteral("first"), f.first},
      {QStringLiteral("second"), f.second},
      {QStringLiteral("notes"), f.notes},
      {QStringLiteral("singleText"), f.singleText},
      {QStringLiteral("spin"), f.spin},
      {QStringLiteral("combo"), f.combo},
      {QStringLiteral("editableCombo"), f.editableCombo},
      {QStringLiteral("list"), f.list},
      {QStringLiteral("check"), f.check},
      {QStringLiteral("radioA"), f.radioA},
      {QStringLiteral("radioB"), f.radioB},
      {QStringLiteral("accept"), f.accept},
      {QStringLiteral("excludedField"), f.excludedField},
  };
  QWidget* start = w.value(from);
  // A control name in the table that is missing from the map gives a null pointer; this stops the
  // row before it is used.
  QVERIFY(start);
  start->setFocus();
  QCOMPARE(f.focus(), start);
  // Taken before the key press, to show that a key which leaves the focus alone still reached the
  // control.
  const int listRow = f.list->currentRow();
  const int spinValue = f.spin->value();
  QTest::keyClick(f.focus(), static_cast<Qt::Key>(key));
  QWidget* expected = to.isEmpty() ? start : w.value(to);
  QVERIFY(expected);
  QWidget* now = f.focus();
  // An editable combo box's focus may rest on its own line edit.
  if (now && now->parentWidget() == f.editableCombo) now = f.editableCombo;
  QCOMPARE(now, expected);
  // Unmoved focus would also result from a swallowed key, so the list row must go from 0 to 1 and
  // the spin value must rise by one.
  if (from == QLatin1String("list") && key == Qt::Key_Down) QCOMPARE(f.list->currentRow(), listRow + 1);
  if (from == QLatin1String("spin") && key == Qt::Key_Up) QCOMPARE(f.spin->value(), spinValue + 1);
}

// Enter in multi-line text must reach the widget itself: the line break shows it did, and the
// later letters show the focus stayed.
void EnterAsTabTest::multiLineEnterStartsNewLine() {
  Form f;
  f.helper->Setup();
  f.notes->setFocus();
  QTest::keyClicks(f.notes, QStringLiteral("ab"));
  QTest::keyClick(f.notes, Qt::Key_Return);
  QTest::keyClicks(f.notes, QStringLiteral("cd"));
  QCOMPARE(f.focus(), f.notes);
  QCOMPARE(f.notes->toPlainText(), QStringLiteral("ab\ncd"));
  // A single-line entry field does not get the line break.
  f.first->setFocus();
  QTest::keyClicks(f.first, QStringLiteral("x"));
  QTest::keyClick(f.first, Qt::Key_Return);
  QCOMPARE(f.first->text(), QStringLiteral("x"));
}

void EnterAsTabTest::checkBoxEnterDoesNotToggle() {
  Form f;
  f.helper->Setup();
  f.check->setFocus();
  QTest::keyClick(f.check, Qt::Key_Return);
  QVERIFY(!f.check->isChecked());
  QCOMPARE(f.focus(), f.radioA);
  // Enter on a radio button moves on without changing the choice.
  f.radioB->setFocus();
  // Giving radioB the focus from code does not check it, so radioA must still be the choice after
  // Enter.
  QTest::keyClick(f.radioB, Qt::Key_Return);
  QVERIFY(f.radioA->isChecked());
  QVERIFY(f.focus() != f.radioB);
}

// Outside a dialog a QPushButton is not auto-default and ignores Enter, so the single click comes
// from the helper. The focus stays on the button.
void EnterAsTabTest::buttonEnterPressesIt() {
  Form f;
  f.helper->Setup();
  f.accept->setFocus();
  QTest::keyClick(f.accept, Qt::Key_Return);
  QCOMPARE(f.accepted, 1);
  QCOMPARE(f.focus(), f.accept);
}

// Exclusion keeps the focus in place for both Enter and the arrows, but does not stop Enter from
// pressing an excluded button.
void EnterAsTabTest::excludedControlsKeepTheirKeys() {
  Form f;
  f.helper->Setup();
  QVERIFY(f.helper->isExcluded(f.close));
  f.excludedField->setFocus();
  QTest::keyClick(f.excludedField, Qt::Key_Return);
  QCOMPARE(f.focus(), f.excludedField);
  QTest::keyClick(f.excludedField, Qt::Key_Down);
  QCOMPARE(f.focus(), f.excludedField);
  // an excluded button is pressed by Enter like any button
  f.close->setFocus();
  QTest::keyClick(f.close, Qt::Key_Return);
  QCOMPARE(f.closed, 1);
  QCOMPARE(f.accepted, 0);
}

// The dialog has another button as default and Cancelar is not auto-default, so Qt alone would
// send Enter to Conectar. The counters show that the focused button gets the press, even though it
// is excluded.
void EnterAsTabTest::excludedCancelButtonIsPressedByEnterInADialog() {
  QDialog dialog;
  auto* l = new QVBoxLayout(&dialog);
  auto* field = new QLineEdit;
  auto* connectButton = new QPushButton(QStringLiteral("Conectar"));
  auto* cancel = new QPushButton(QStringLiteral("Cancelar"));
  l->addWidget(field);
  l->addWidget(connectButton);
  l->addWidget(cancel);
  connectButton->setDefault(true);
  cancel->setAutoDefault(false);
  int connects = 0;
  int cancels = 0;
  connect(connectButton, &QPushButton::clicked, [&] { ++connects; });
  connect(cancel, &QPushButton::clicked, [&] { ++cancels; });
  auto* helper = new EnterAsTab(&dialog);
  helper->AddExcluded(cancel);
  dialog.show();
  helper->Setup();
  cancel->setFocus();
  QTest::keyClick(cancel, Qt::Key_Return);
  QCOMPARE(cancels, 1);
  QCOMPARE(connects, 0);
}

// Constructing the helper and adding exclusions must not affect any key; this is the behaviour the
// other tests are measured against.
void EnterAsTabTest::nothingChangesBeforeSetup() {
  Form f;
  QVERIFY(!f.helper->isSetUp());
  f.first->setFocus();
  QTest::keyClick(f.first, Qt::Key_Return);
  QCOMPARE(f.focus(), f.first);
  QTest::keyClick(f.first, Qt::Key_Down);
  QCOMPARE(f.focus(), f.first);
  f.check->setFocus();
  QTest::keyClick(f.check, Qt::Key_Return);
  QCOMPARE(f.focus(), f.check);
}

void EnterAsTabTest::modifiedKeysAndLateControlsAreLeftAlone() {
  Form f;
  f.helper->Setup();
  f.first->setFocus();
  // Enter with a modifier is not treated as a move, so it stays free for other uses.
  QTest::keyClick(f.first, Qt::Key_Return, Qt::ControlModifier);
  QCOMPARE(f.focus(), f.first);
  // Setup covers only the controls present when it runs; one added afterwards keeps its own
  // handling of Enter.
  auto* late = new QLineEdit(&f.window);
  f.window.layout()->addWidget(late);
  late->show();
  late->setFocus();
  QTest::keyClick(late, Qt::Key_Return);
  QCOMPARE(f.focus(), late);
}

// HandleKey takes no widget: it works on whatever has the focus and returns whether it used the
// key. False tells the caller to pass the key on, as before Setup, for a letter, or on an excluded
// control.
void EnterAsTabTest::handleKeyUsesTheFocusedControl() {
  Form f;
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  f.first->setFocus();
  QVERIFY(!f.helper->HandleKey(&enter));  // not set up
  f.helper->Setup();
  QVERIFY(f.helper->HandleKey(&enter));
  QCOMPARE(f.focus(), f.second);
  QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QVERIFY(!f.helper->HandleKey(&letter));
  f.excludedField->setFocus();
  QVERIFY(!f.helper->HandleKey(&enter));
  QCOMPARE(EnterAsTab::kindOf(f.notes), EnterAsTab::Kind::MultiLineText);
  QCOMPARE(EnterAsTab::kindOf(f.singleText), EnterAsTab::Kind::SingleLineText);
  QCOMPARE(EnterAsTab::kindOf(&f.window), EnterAsTab::Kind::None);
}

// In a dialog both the helper and Qt's auto-default handling could press the button on one Enter,
// so the count must be exactly 1.
void EnterAsTabTest::dialogButtonIsPressedOnce() {
  QDialog dialog;
  auto* l = new QVBoxLayout(&dialog);
  auto* field = new QLineEdit;
  auto* button = new QPushButton(QStringLiteral("Buscar"));
  l->addWidget(field);
  l->addWidget(button);
  int clicks = 0;
  connect(button, &QPushButton::clicked, [&] { ++clicks; });
  auto* helper = new EnterAsTab(&dialog);
  dialog.show();
  helper->Setup();
  button->setFocus();
  QTest::keyClick(button, Qt::Key_Return);
  QCOMPARE(clicks, 1);
  // In a dialog Enter in a field moves on instead of pressing the default button.
  field->setFocus();
  QTest::keyClick(field, Qt::Key_Return);
  // Still 1: Enter in the field must not also reach the dialog's default button while the focus
  // moves to it.
  QCOMPARE(clicks, 1);
  QCOMPARE(dialog.focusWidget(), button);
}

// The helper is attached before addSubWindow gives the form a new parent, so it must keep working
// with the form inside the area. Focus is read from the form, not from the area.
void EnterAsTabTest::worksInsideMdiSubWindow() {
  QMdiArea area;
  auto* form = new QWidget;
  auto* l = new QVBoxLayout(form);
  auto* a = new QLineEdit;
  auto* b = new QLineEdit;
  l->addWidget(a);
  l->addWidget(b);
  auto* helper = new EnterAsTab(form);
  area.addSubWindow(form);
  area.show();
  form->show();
  helper->Setup();
  a->setFocus();
  QTest::keyClick(a, Qt::Key_Return);
  QCOMPARE(form->focusWidget(), b);
  QTest::keyClick(b, Qt::Key_Up);
  QCOMPARE(form->focusWidget(), a);
}

QTEST_MAIN(EnterAsTabTest)
#include "enter_as_tab_qtest.moc"
