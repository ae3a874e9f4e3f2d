/*
 * Checks that Ctrl+H in a registered field puts back the value that field had at the last save.
 * The values live in a shared FieldHistoryRecord, not in the form: addField ties a widget to a
 * name, save stores the values under those names, and a later form over the same record looks them
 * up again. Form also has a window action on the same key that counts its triggers, which shows
 * whether a history field took the key or the window got it.
 */
#include <memory>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>

#include "platform/ui/field_history.h"

using orvek::platform::FieldHistory;
using orvek::platform::FieldHistoryRecord;

// A form with one history field of each common kind and one field without
// history. Each opening is a new window over the same record, as a caller
// keeps it between openings of its form.
struct Form {
  QWidget window;
  QLineEdit* line;
  QPlainTextEdit* text;
  QSpinBox* number;
  QComboBox* choice;
  QComboBox* editable;
  QCheckBox* check;
  QDateEdit* date;
  QLineEdit* plain;
  FieldHistory* history;
  int windowShortcuts = 0;
  bool active = false;

  explicit Form(std::shared_ptr<FieldHistoryRecord> record) {
    auto* l = new QVBoxLayout(&window);
    l->addWidget(line = new QLineEdit);
    l->addWidget(text = new QPlainTextEdit);
    l->addWidget(number = new QSpinBox);
    number->setRange(0, 99999);
    l->addWidget(choice = new QComboBox);
    choice->addItems({QStringLiteral("Pesos"), QStringLiteral("Dolares"), QStringLiteral("Euros")});
    l->addWidget(editable = new QComboBox);
    editable->setEditable(true);
    l->addWidget(check = new QCheckBox(QStringLiteral("Marca")));
    l->addWidget(date = new QDateEdit(QDate(2024, 1, 1)));
    // Not registered with the history below, so Ctrl+H here is left to the window.
    l->addWidget(plain = new QLineEdit);
    // A window shortcut on the same key must not fire inside a history field.
    auto* shortcut = new QAction(&window);
    shortcut->setShortcut(QKeySequence(QStringLiteral("Ctrl+H")));
    window.addAction(shortcut);
    QObject::connect(shortcut, &QAction::triggered, [this] { ++windowShortcuts; });
    history = new FieldHistory(&window, std::move(record));
    history->addField(line, QStringLiteral("FRACCION"));
    history->addField(text, QStringLiteral("SINONIMO"));
    history->addField(number, QStringLiteral("SYSID"));
    history->addField(choice, QStringLiteral("MONEDA"));
    history->addField(editable, QStringLiteral("PAIS"));
    history->addField(check, QStringLiteral("ACTIVO"));
    history->addField(date, QStringLiteral("FECHA"));
    window.show();
    window.activateWindow();
    // Window shortcuts act only in an active window, so the tests check this flag first; otherwise
    // a count of zero would prove nothing.
    active = QTest::qWaitForWindowActive(&window);
  }

  // The focus is set first because only the focused field is restored.
  void ctrlH(QWidget* w) {
    w->setFocus();
    QTest::keyClick(w, Qt::Key_H, Qt::ControlModifier);
  }
};

class FieldHistoryTest : public QObject {
  Q_OBJECT

 private slots:
  void beforeAnySaveCtrlHChangesNothingAndDoesNotErase() {
    auto record = std::make_shared<FieldHistoryRecord>();
    Form form(record);
    QVERIFY(form.active);
    form.line->setText(QStringLiteral("0101"));
    // With the cursor at the end, a Ctrl+H handled as backspace would leave "010", so unchanged
    // text shows the key was taken even with nothing to restore.
    form.line->setCursorPosition(4);
    form.ctrlH(form.line);
    QCOMPARE(form.line->text(), QStringLiteral("0101"));
    QCOMPARE(form.windowShortcuts, 0);
  }

  void ctrlHPutsBackEachFieldOfTheLastSavedRecord() {
    auto record = std::make_shared<FieldHistoryRecord>();
    {
      Form first(record);
      QVERIFY(first.active);
      first.line->setText(QStringLiteral("01012101"));
      first.text->setPlainText(QStringLiteral("Caballo\nde carreras"));
      first.number->setValue(41);
      first.choice->setCurrentIndex(2);
      first.editable->setEditText(QStringLiteral("USA"));
      first.check->setChecked(true);
      first.date->setDate(QDate(2025, 3, 9));
      first.history->save();
      // What is typed after the save is not history.
      first.line->setText(QStringLiteral("99999999"));
    }
    Form second(record);
    QVERIFY(second.active);
    QSignalSpy restored(second.history, &FieldHistory::restored);
    for (QWidget* w : std::initializer_list<QWidget*>{second.line, second.text, second.number, second.choice,
                                                      second.editable, second.check, second.date})
      second.ctrlH(w);
    QCOMPARE(second.line->text(), QStringLiteral("01012101"));
    // QLineEdit::setText clears the modified flag, so a restore has to set it again for the value
    // to count as an edit.
    QVERIFY(second.line->isModified());
    QCOMPARE(second.text->toPlainText(), QStringLiteral("Caballo\nde carreras"));
    QCOMPARE(second.number->value(), 41);
    QCOMPARE(second.choice->currentText(), QStringLiteral("Euros"));
    QCOMPARE(second.editable->currentText(), QStringLiteral("USA"));
    QVERIFY(second.check->isChecked());
    QCOMPARE(second.date->date(), QDate(2025, 3, 9));
    // One signal for each registered field, in the order the keys were pressed, with the widget as
    // its argument.
    QCOMPARE(restored.count(), 7);
    QCOMPARE(restored.at(0).at(0).value<QWidget*>(), static_cast<QWidget*>(second.line));
    QCOMPARE(second.windowShortcuts, 0);
  }

  void onlyTheFocusedFieldAndOnlyHistoryFieldsAreRestored() {
    auto record = std::make_shared<FieldHistoryRecord>();
    // Fills the record directly with two names only, so the other registered fields have nothing
    // to restore.
    record->store({{QStringLiteral("FRACCION"), QStringLiteral("01012101")},
                   {QStringLiteral("SINONIMO"), QStringLiteral("Caballo")}});
    Form form(record);
    QVERIFY(form.active);
    form.plain->setText(QStringLiteral("abc"));
    form.ctrlH(form.plain);
    QVERIFY(form.line->text().isEmpty());
    QVERIFY(form.text->toPlainText().isEmpty());
    // Outside history fields the window's shortcut acts.
    QCOMPARE(form.windowShortcuts, 1);
    form.ctrlH(form.text);
    QCOMPARE(form.text->toPlainText(), QStringLiteral("Caballo"));
    QVERIFY(form.line->text().isEmpty());
    // A field the saved record does not hold keeps its value.
    form.number->setValue(7);
    // SYSID is not in the record, so the value 7 must stay instead of being reset to zero or
    // blank.
    form.ctrlH(form.number);
    QCOMPARE(form.number->value(), 7);
  }

  // There is only one level of history: after saving A and then B, Ctrl+H gives B, and pressing it
  // cannot reach A.
  void eachSaveReplacesTheWholeRecord() {
    auto record = std::make_shared<FieldHistoryRecord>();
    Form form(record);
    QVERIFY(form.active);
    form.line->setText(QStringLiteral("A"));
    form.history->save();
    form.line->setText(QStringLiteral("B"));
    form.history->save();
    form.line->clear();
    form.ctrlH(form.line);
    QCOMPARE(form.line->text(), QStringLiteral("B"));
    // SINONIMO was saved while its field was empty, so the record holds an entry with empty text.
    // A name that was not saved has no entry at all.
    QCOMPARE(record->value(QStringLiteral("SINONIMO"))->toString(), QString());
    QVERIFY(!record->value(QStringLiteral("NOSUCH")).has_value());
  }
};

// Supplies main for this test program; the moc output is included after it because the Q_OBJECT
// class is defined in a source file.
QTEST_MAIN(FieldHistoryTest)
#include "field_history_qtest.moc"
