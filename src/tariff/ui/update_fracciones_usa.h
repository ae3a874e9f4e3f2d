#pragma once

#include <memory>

#include <QDialog>

#include "tariff/ui/tariff_window_context.h"

class QLineEdit;
class QPlainTextEdit;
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

// The form "Form sFracciones_USA" ("Fracción USA"): shows and changes the US
// line held in the caller's sFracciones_USA record buffer and writes it back
// through the table's relation object. Ctrl+H in any of its eight fields puts
// back that field's value in the last line the form saved. Belongs to the GUI
// thread and the caller's data context.
class UpdateFracciones_USA : public QDialog {
  Q_OBJECT

 public:
  // Runs the form on `data`'s sFracciones_USA buffer, which holds the row.
  // ResponseCompleted when the changes were saved, ResponseCancelled otherwise.
  static int run(const TariffWindowContext& context, data::DataContext& data,
                 std::shared_ptr<platform::FieldHistoryRecord> history, QWidget* parent = nullptr);

  UpdateFracciones_USA(const TariffWindowContext& context, data::DataContext& dataContext,
                       std::shared_ptr<platform::FieldHistoryRecord> history, QWidget* parent = nullptr);
  ~UpdateFracciones_USA() override;

  int response() const { return response_; }
  QLineEdit* fraccionEntry() const { return fraccion_; }
  QLineEdit* especificoEntry() const { return especifico_; }
  QPlainTextEdit* descripcionBox() const { return descripcion_; }
  QLineEdit* unidadEntry() const { return unidad_; }
  QLineEdit* tarifa1Entry() const { return tarifa1_; }
  QLineEdit* tarifa2Entry() const { return tarifa2_; }
  QPlainTextEdit* tlcBox() const { return tlc_; }
  QPlainTextEdit* notasBox() const { return notas_; }
  QPushButton* acceptButton() const { return acceptButton_; }
  QPushButton* closeButton() const { return closeButton_; }

 private:
  void save();

  TariffWindowContext context_;
  data::Table& lines_;
  int response_ = forms::ResponseCancelled;
  QLineEdit* fraccion_ = nullptr;
  QLineEdit* especifico_ = nullptr;
  QPlainTextEdit* descripcion_ = nullptr;
  QLineEdit* unidad_ = nullptr;
  QLineEdit* tarifa1_ = nullptr;
  QLineEdit* tarifa2_ = nullptr;
  QPlainTextEdit* tlc_ = nullptr;
  QPlainTextEdit* notas_ = nullptr;
  QPushButton* acceptButton_ = nullptr;
  QPushButton* closeButton_ = nullptr;
  platform::FieldHistory* history_ = nullptr;
};

}  // namespace orvek::tariff
