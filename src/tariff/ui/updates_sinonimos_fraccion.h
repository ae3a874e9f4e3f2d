#pragma once

#include <memory>

#include <QDialog>

#include "data/background_reader.h"
#include "tariff/ui/tariff_window_context.h"

class QLineEdit;
class QPushButton;

namespace orvek::data {
class DataContext;
class Table;
}  // namespace orvek::data

namespace orvek::platform {
class FieldHistory;
class FieldHistoryRecord;
}  // namespace orvek::platform

namespace orvek::tariff {

// The form "Form sSinonimosFraccion" of the synonym maintenance: adds or changes
// one synonym in the caller's sSinonimosFraccion record buffer, through the
// table's access and relation objects and their numbered messages. The line is
// checked against the tariff when its entry is accepted, on a background
// reader with its own connection; "&Aceptar" saves once the check of the line
// has accepted it. Belongs to the GUI thread and the caller's data context.
class UpdatesSinonimosFraccion : public QDialog {
  Q_OBJECT

 public:
  // Runs the form for `request` on `data`'s sSinonimosFraccion buffer (for a
  // change or delete it holds the row). RequestDelete opens no window: the row
  // is deleted after the data layer's question 11. ResponseCompleted when the
  // row was saved or deleted, ResponseCancelled otherwise. `history` keeps the
  // last saved record between openings (Ctrl+H).
  static int run(const TariffWindowContext& context, data::DataContext& data, int request,
                 std::shared_ptr<platform::FieldHistoryRecord> history, QWidget* parent = nullptr);

  UpdatesSinonimosFraccion(const TariffWindowContext& context, data::DataContext& dataContext, int request,
                           std::shared_ptr<platform::FieldHistoryRecord> history, QWidget* parent = nullptr);
  ~UpdatesSinonimosFraccion() override;

  int response() const { return response_; }
  QLineEdit* fraccionEntry() const { return fraccion_; }
  QLineEdit* sinonimoEntry() const { return sinonimo_; }
  QLineEdit* sysIdField() const { return sysId_; }
  QPushButton* acceptButton() const { return acceptButton_; }
  QPushButton* closeButton() const { return closeButton_; }
  // True while the line is being checked.
  bool busy() const { return reader_->busy(); }

 public slots:
  // "SALIR", Esc and the close box: when the record was changed the data
  // layer asks first (message 5); No keeps the form open.
  void reject() override;

 private:
  // The line entry accepted: checks the line on the reader; lineChecked()
  // concludes when it answers.
  void lineAccepted();
  // Shows the refusal of `line`, if any; a save waiting for the check goes on
  // when the line was accepted and is dropped when it was refused.
  void lineChecked(const QString& line, bool exists);
  // "&Aceptar": a line typed and not yet accepted is checked first; a save
  // already waiting for a check is not asked twice.
  void save();
  void saveChecked();
  bool changed() const;

  TariffWindowContext context_;
  data::DataContext& data_;
  data::Table& synonyms_;
  int request_;
  int response_ = forms::ResponseCancelled;
  QString openedFraccion_;
  QString openedSinonimo_;
  QString openedSysId_;
  bool checking_ = false;
  bool saveAfterCheck_ = false;
  QLineEdit* sysId_ = nullptr;
  QLineEdit* fraccion_ = nullptr;
  QLineEdit* sinonimo_ = nullptr;
  QPushButton* acceptButton_ = nullptr;
  QPushButton* closeButton_ = nullptr;
  platform::FieldHistory* history_ = nullptr;
  std::unique_ptr<data::BackgroundReader> reader_;
};

}  // namespace orvek::tariff
