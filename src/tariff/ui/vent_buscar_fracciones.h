#pragma once

#include <memory>

#include <QDialog>

#include "data/background_reader.h"
#include "data/data_context.h"
#include "kits/statements/sql_file_statement_runner.h"
#include "kits/statements/text_rows_model.h"
#include "tariff/ui/tariff_window_context.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace orvek::tariff {

// Quick search through the short list of tariff lines by short description.
// Choosing a row hands its line over in the selected-line object, or its
// 4-digit heading when the line is no longer in the tariff; "Salir" and the
// close box hand nothing over. Opens on the row with CONSECUTIVO 107 (or the
// first after it). The list is read in the background. Belongs to the GUI thread.
class VentBuscarFracciones : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kStartConsecutivo = 107;

  explicit VentBuscarFracciones(const TariffWindowContext& context, QWidget* parent = nullptr);
  ~VentBuscarFracciones() override;

  QLineEdit* searchEntry() const { return search_; }
  QTableView* list() const { return list_; }
  QPlainTextEdit* longDescription() const { return long_; }
  QPushButton* chooseButton() const { return chooseButton_; }
  QPushButton* closeButton() const { return closeButton_; }
  // The row of the list whose short description is at or after `text` in the
  // list's order (the program's Spanish order, letter case ignored); the last
  // row when none is.
  int locate(const QString& text) const;
  // True while the list or a chosen line is being read.
  bool busy() const { return reader_->busy(); }

 private:
  void showList(const Result<statements::TextRows>& rows);
  void choose();
  void showLongDescription();

  TariffWindowContext context_;
  std::unique_ptr<data::DataContext> data_;
  std::unique_ptr<data::BackgroundReader> reader_;
  data::SqlForms forms_;
  statements::TextRowsModel* model_ = nullptr;
  QLineEdit* search_ = nullptr;
  QTableView* list_ = nullptr;
  QPlainTextEdit* long_ = nullptr;
  QPushButton* chooseButton_ = nullptr;
  QPushButton* closeButton_ = nullptr;
};

}  // namespace orvek::tariff
