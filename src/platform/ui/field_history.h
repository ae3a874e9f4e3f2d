#pragma once

#include <memory>
#include <optional>

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class QKeyEvent;
class QWidget;

namespace orvek::platform {

// The values of a form's fields in the last record that form saved, by field
// name. It outlives the form: the window that calls a form keeps one for it
// (shared with every opening of that form), so the next opening can recall
// what was saved last. Empty until the first save. GUI thread only.
class FieldHistoryRecord {
 public:
  bool hasSaved() const { return saved_; }
  // The field's value in the last saved record; nullopt before any save or for
  // a field the form did not save.
  std::optional<QVariant> value(const QString& field) const;
  // Replaces the whole record by `values` (one entry per field).
  void store(const QHash<QString, QVariant>& values);
  void clear();

 private:
  QHash<QString, QVariant> values_;
  bool saved_ = false;
};

// Field history of a data-entry form: Ctrl+H in one of its history fields
// puts back the value that field had in the last record the form saved. The
// form calls save() once a record has been written; until the first save,
// Ctrl+H changes nothing. Ctrl+H is always taken by a history field, so it
// never reaches the control as its own key (a line edit's backspace).
//
// Controls it can read and set: QLineEdit, QPlainTextEdit and QTextEdit (plain
// text), QComboBox (its text when editable, else the item with that text),
// QSpinBox, QDoubleSpinBox, QDateTimeEdit (and QDateEdit, QTimeEdit),
// QAbstractButton that is checkable (check boxes, radio buttons).
// A restored value counts as the user's change: line edits are marked
// modified, and `restored` is emitted so that the form re-checks the field.
//
// Use: create it with the form window (which owns it) and the record kept by
// the caller, addField the controls, then call save() after each successful
// write. Belongs to the form's (GUI) thread.
class FieldHistory : public QObject {
  Q_OBJECT

 public:
  FieldHistory(QWidget* window, std::shared_ptr<FieldHistoryRecord> record);

  // Makes `control` a history field kept under `field` (the record field the
  // control is bound to). A control of a kind above only; once per control.
  void addField(QWidget* control, const QString& field);
  bool isHistoryField(const QWidget* control) const;

  // Puts the saved value back into the history field holding `control` (the
  // control or a widget inside it). False when there is no saved value or the
  // control is not a history field.
  bool restore(QWidget* control);
  // Stores the current values of every history field as the last saved record.
  void save();

  // Current value of a control of a supported kind (invalid otherwise).
  static QVariant valueOf(const QWidget* control);
  // Sets a control of a supported kind; false for another kind.
  static bool setValueOf(QWidget* control, const QVariant& value);

 signals:
  // A history field got its saved value back.
  void restored(QWidget* control);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Field {
    QPointer<QWidget> control;
    QString name;
  };
  const Field* fieldOf(const QWidget* widget) const;
  static bool isHistoryKey(const QKeyEvent* event);

  std::shared_ptr<FieldHistoryRecord> record_;
  QList<Field> fields_;
};

}  // namespace orvek::platform
