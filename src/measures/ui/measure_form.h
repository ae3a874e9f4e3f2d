#pragma once

#include <vector>

#include <QDialog>
#include <QString>
#include <QStringList>

#include "measures/ui/measure_form_context.h"
#include "measures/ui/panel_documento.h"

class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace orvek::platform {
class EnterAsTab;
}

namespace orvek::measures {

// The pattern every read-only measure form follows: a title by request, one
// row shown read-only on every request (only data updates write these
// tables), "&Aceptar" that completes the form (on a view request it only
// closes) and writes nothing, a cancel button, Enter moving as Tab, modal
// over the caller, its position kept under its procedure name.
//
// Fields are read-only widgets whose object name is the field's name, so
// that a field can be found by it. GUI thread; the data context is the
// caller's.
class MeasureForm : public QDialog {
  Q_OBJECT

 public:
  // Shows the form modal over the caller until it closes; returns the response
  // (tariff/window_codes.h).
  int showModal();
  int request() const { return request_; }
  int response() const { return response_; }
  QPushButton* acceptButton() const { return accept_; }
  QPushButton* cancelButton() const { return cancel_; }
  // Esc and the title bar come here.
  void reject() override;

 protected:
  MeasureForm(const MeasureFormContext& context, int request, QString procedure);

  data::DataContext& data() const { return *context_.data; }
  const MeasureFormContext& context() const { return context_; }

  // A read-only one-line field named `name` showing `text`.
  QLineEdit* lineField(const QString& name, const QString& text, const QString& tip = {});
  // A read-only text box named `name` showing `text`.
  QPlainTextEdit* textField(const QString& name, const QString& text, const QString& tip = {});
  // Adds a row "<caption> <field>" to a form layout.
  void addRow(QFormLayout* layout, const QString& caption, QWidget* field);
  QLabel* heading(const QString& text);
  // A read-only list named `name` with these column headings; rows are chosen whole.
  QTableView* list(const QString& name, const QStringList& headings);
  // Replaces the rows of a list made by list(); each row's texts in column order.
  static void setRows(QTableView* list, const std::vector<QStringList>& rows);
  // The "&Aceptar" button (unless `withAccept` is false) and the cancel
  // button ("SALIR" unless told).
  QHBoxLayout* buttonRow(const QString& cancelCaption = QStringLiteral("SALIR"),
                         const QString& cancelTip = QString(), bool withAccept = true);
  // A form that opens where its layout places it keeps no position.
  void setKeepsPlacement(bool keeps) { keepsPlacement_ = keeps; }
  // A document panel named `name` with the buttons the form offers.
  PanelDocumento* panel(const QString& name, bool search, bool openAndSave,
                        const QString& searchCaption = QString());

  // Shows <program folder>/Documentos/<area>/<file> in the panel; a blank
  // file name leaves it empty. `file` comes from data and stays confined to
  // the area. Nothing is reported: a document that is missing or cannot be
  // shown leaves the panel empty.
  static ShowOutcome showDocument(PanelDocumento* panel, const QString& area, const QString& file);

  // Ends the form with `response`.
  void finish(int response);
  // "&Aceptar": completes, or only closes on a view request.
  virtual void acceptForm();
  // The response when the user closes the window by its title bar, and by
  // its cancel button.
  virtual int responseOnClose() const;
  virtual int responseOnCancel() const;
  // Makes Enter move between fields; call once every control exists. Controls
  // named in `ownEnter` keep Enter for themselves (a list that takes a choice).
  void finishSetup(const QList<QWidget*>& ownEnter = {});

  void closeEvent(QCloseEvent* event) override;

 private:
  MeasureFormContext context_;
  int request_;
  int response_;
  QString procedure_;
  QPushButton* accept_ = nullptr;
  QPushButton* cancel_ = nullptr;
  platform::EnterAsTab* enterAsTab_ = nullptr;
  bool closing_ = false;
  bool keepsPlacement_ = true;
};

}  // namespace orvek::measures
