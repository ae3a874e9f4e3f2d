#pragma once

#include <memory>

#include <QDialog>

#include "data/background_reader.h"
#include "data/data_context.h"
#include "kits/statements/sql_file_statement_runner.h"
#include "kits/statements/text_rows_model.h"
#include "tariff/ui/tariff_window_context.h"

class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTabWidget;
class QTableView;

namespace orvek::tariff {

// The correlation of current and former tariff lines, once for looking up a
// current line and once for a former one. Choosing a row of the first list
// (double click or Enter) or leaving with "&Salir" hands the current line of
// the chosen row over in the selected-line object; the close box hands nothing
// over. Each list is read in the background when its tab is first shown.
// Belongs to the GUI thread.
class BrowseFraccionAnteriores : public QDialog {
  Q_OBJECT

 public:
  BrowseFraccionAnteriores(const TariffWindowContext& context, QWidget* parent = nullptr,
                           int request = forms::RequestNone);
  ~BrowseFraccionAnteriores() override;

  QTabWidget* sheet() const { return sheet_; }
  QTableView* currentList() const { return lists_[0].view; }
  QTableView* formerList() const { return lists_[1].view; }
  QLineEdit* currentEntry() const { return lists_[0].entry; }
  QLineEdit* formerEntry() const { return lists_[1].entry; }
  QPushButton* closeButton() const { return closeButton_; }
  QPushButton* chooseButton() const { return chooseButton_; }
  // Rows read by a list so far (0: not yet filled).
  int rowsOf(int list) const;
  // True while a list is being read.
  bool busy() const { return reader_->busy(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct List {
    QTableView* view = nullptr;
    statements::TextRowsModel* model = nullptr;
    QSortFilterProxyModel* proxy = nullptr;
    QLineEdit* entry = nullptr;
    int boundSource = 0;  // position in the row of the field the entry is bound to
    bool filled = false;  // its read was asked
    bool read = false;    // its rows arrived
  };

  QWidget* buildList(int which);
  void fill(int which);
  void showRows(int which, const statements::TextRows& rows);
  void onTabShown(int index);
  int locate(int which, const QString& text) const;
  // The current line of the highlighted row of a list, or empty.
  QString currentLineOf(int which) const;
  void choose(const QModelIndex& index);
  void leave();

  TariffWindowContext context_;
  int request_;
  std::unique_ptr<data::DataContext> data_;
  std::unique_ptr<data::BackgroundReader> reader_;
  data::SqlForms forms_;
  QTabWidget* sheet_ = nullptr;
  List lists_[2];
  QPushButton* chooseButton_ = nullptr;
  QPushButton* closeButton_ = nullptr;
};

}  // namespace orvek::tariff
