#pragma once

#include <memory>

#include <QDialog>

#include "data/data_context.h"
#include "kits/statements/sql_file_statement_runner.h"
#include "kits/statements/text_rows_model.h"
#include "tariff/synonym_store.h"
#include "tariff/ui/tariff_window_context.h"

class QLineEdit;
class QPushButton;
class QTableView;

namespace orvek::platform {
class IncrementalLocator;
}  // namespace orvek::platform

namespace orvek::tariff {

// The window "Buscar Sinónimo...": finds a tariff line through the synonyms of
// sSinonimosFraccion and hands it back in the selected-line object ("Seleccionar"
// the line as stored, a double click the line when the tariff holds it, else its
// heading); adds, edits and deletes synonyms and prints them all. "Salir" and
// Esc hand nothing over. Opens with the line last handed over in "Fracción:".
// Called modally by the tariff browses. Belongs to the GUI thread.
class VentBuscarSinonimo : public QDialog {
  Q_OBJECT

 public:
  explicit VentBuscarSinonimo(const TariffWindowContext& context, QWidget* parent = nullptr);
  ~VentBuscarSinonimo() override;

  QLineEdit* fraccionEntry() const { return fraccion_; }
  QLineEdit* sinonimoEntry() const { return sinonimo_; }
  QLineEdit* parteEntry() const { return parte_; }
  QLineEdit* searchEntry() const { return search_; }
  QTableView* list() const { return list_; }
  statements::TextRowsModel* model() const { return model_; }
  QPushButton* addButton() const { return addButton_; }
  QPushButton* acceptSearchButton() const { return acceptSearchButton_; }
  QPushButton* reportButton() const { return reportButton_; }
  QPushButton* editButton() const { return editButton_; }
  QPushButton* deleteButton() const { return deleteButton_; }
  QPushButton* selectButton() const { return selectButton_; }
  QPushButton* closeButton() const { return closeButton_; }

  // Rereads the list, keeping the highlighted synonym when it is still there.
  void reload();
  // Sorts the list by a model column as a click on its heading does: ascending,
  // then descending, then back to the order by synonym.
  void sortByColumn(int column);

 private:
  void buildLayout();
  void add();
  void remove();
  void edit();
  void report();
  void select();
  void chooseByDoubleClick();
  void showNotice(const std::optional<Notice>& notice);
  int currentRow() const;
  int locate(const QString& text) const;

  TariffWindowContext context_;
  std::unique_ptr<data::DataContext> data_;
  std::unique_ptr<statements::SqlFileStatementRunner> runner_;
  std::unique_ptr<SynonymStore> store_;
  statements::TextRowsModel* model_ = nullptr;
  int sortColumn_ = -1;                      // heading clicked last; -1: the order by synonym
  int sortSource_ = SynonymStore::Sinonimo;  // row position the list is sorted by
  bool descending_ = false;

  QLineEdit* fraccion_ = nullptr;
  QLineEdit* sinonimo_ = nullptr;
  QLineEdit* parte_ = nullptr;
  QPushButton* addButton_ = nullptr;
  QLineEdit* search_ = nullptr;
  QPushButton* acceptSearchButton_ = nullptr;
  QTableView* list_ = nullptr;
  QPushButton* reportButton_ = nullptr;
  QPushButton* editButton_ = nullptr;
  QPushButton* deleteButton_ = nullptr;
  QPushButton* selectButton_ = nullptr;
  QPushButton* closeButton_ = nullptr;
  platform::IncrementalLocator* locator_ = nullptr;
};

}  // namespace orvek::tariff
