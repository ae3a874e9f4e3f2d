#pragma once

#include <memory>
#include <optional>

#include <QDialog>

#include "data/background_reader.h"
#include "data/data_context.h"
#include "kits/statements/text_rows_model.h"
#include "tariff/ui/tariff_window_context.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;

namespace orvek::tariff {

// "Buscar Por Palabra...": finds the US lines whose description holds a word
// (or lists them all), orders them by code or description and hands the
// chosen line's CONSECUTIVO back. The rows are read on the window's background
// reader, with its own connection; the list and the progress bar grow as they
// arrive, and a new search drops what an older one still sends. Belongs to the
// GUI thread.
class VentBuscarPalabraFraccUSA : public QDialog {
  Q_OBJECT

 public:
  // Result list columns: SYSID, FRACCION (dotted), FRACIONSINPUNTO, DESCRIPCION.
  enum Column { SysId, Fraccion, FraccionSinPunto, Descripcion };

  // Runs the search modally; the chosen line's CONSECUTIVO, or nothing when
  // the user left without choosing a row.
  static std::optional<int> run(const TariffWindowContext& context, QWidget* parent = nullptr);

  explicit VentBuscarPalabraFraccUSA(const TariffWindowContext& context, QWidget* parent = nullptr);
  ~VentBuscarPalabraFraccUSA() override;

  std::optional<int> chosen() const { return chosen_; }
  // True while a search is reading rows.
  bool searching() const;
  // True while any read of the window runs, the opening of its connection included.
  bool busy() const;
  // Searches for the entry's word / lists every line.
  void search();
  void consultAll();

  QLineEdit* wordEntry() const { return word_; }
  QPushButton* searchButton() const { return searchButton_; }
  QPushButton* allButton() const { return allButton_; }
  QRadioButton* byFraccion() const { return byFraccion_; }
  QRadioButton* byDescripcion() const { return byDescripcion_; }
  QTableView* list() const { return list_; }
  statements::TextRowsModel* model() const { return model_; }
  QPlainTextEdit* descriptionBox() const { return description_; }
  QProgressBar* progressBar() const { return progress_; }
  QLabel* countLabel() const { return count_; }
  QPushButton* selectButton() const { return selectButton_; }
  QPushButton* closeButton() const { return closeButton_; }

 private:
  void startSearch(bool all);
  void onCounted(long long total);
  void onRowsArrived(statements::TextRows rows);
  // `order`: the rows' order by the texts at `orderedBy`, found by the reader
  // as it read them (empty when not asked for).
  void onFinished(const QString& error, const std::vector<int>& order = {}, int orderedBy = -1);
  bool searchRunning() const;
  int sortSource() const;
  void sortRows(const std::vector<int>& order = {}, int orderedBy = -1);
  void showDescription();
  void choose();

  TariffWindowContext context_;
  std::unique_ptr<data::DataContext> data_;
  data::SqlForms forms_;
  std::unique_ptr<data::BackgroundReader> reader_;
  bool all_ = false;
  std::optional<int> chosen_;
  QLineEdit* word_ = nullptr;
  QPushButton* searchButton_ = nullptr;
  QPushButton* allButton_ = nullptr;
  QRadioButton* byFraccion_ = nullptr;
  QRadioButton* byDescripcion_ = nullptr;
  QTableView* list_ = nullptr;
  statements::TextRowsModel* model_ = nullptr;
  QPlainTextEdit* description_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QLabel* count_ = nullptr;
  QPushButton* selectButton_ = nullptr;
  QPushButton* closeButton_ = nullptr;
};

}  // namespace orvek::tariff
