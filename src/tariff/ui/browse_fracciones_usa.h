#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QWidget>

#include "data/background_reader.h"
#include "data/data_context.h"
#include "kits/statements/sql_file_statement_runner.h"
#include "kits/statements/text_rows_model.h"
#include "kits/statements/ui/row_list_view.h"
#include "tariff/ui/tariff_window_context.h"
#include "tariff/us_tariff_texts.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace orvek::platform {
class FieldHistoryRecord;
}

namespace orvek::platform {
class IncrementalLocator;
}  // namespace orvek::platform

namespace orvek::tariff {

// The window "Consulta de Fracciones Americanas": every US tariff line with
// its rates, the detail text of the highlighted line, the three lists of US
// abbreviations, the word search, the one-line report and the jump to the
// matching Mexican line. Its reads (the list when the window is first shown,
// the abbreviations, the detail text of each row, the matching Mexican line)
// go to a background reader with its own connection; a detail text for a row
// the user has passed is dropped. Opened as a picker (RequestSelect) it hands
// back one line instead of opening the line's form. Belongs to the GUI thread,
// as does its connection.
class BrowseFraccionesUSA : public QWidget {
  Q_OBJECT

 public:
  // The US-line picker: opens modally on the first line at or after the code
  // without dots that the caller left in its sFracciones_USA record buffer
  // (FRACCION_SIN_PUNTO; empty: the first line). On ResponseCompleted the
  // chosen row is the current row of that buffer; "SALIR" gives
  // ResponseCancelled and leaves the buffer alone.
  static int select(const TariffWindowContext& context, data::DataContext& caller, QWidget* parent = nullptr);
  // The same with the starting code given and the chosen line returned.
  static std::optional<UsLine> select(const TariffWindowContext& context, const QString& startCode,
                                      QWidget* parent = nullptr);

  // The browse called by a Mexican tariff browse: modal over `parent`,
  // standing on the first line whose CONSECUTIVO is at or after
  // `firstConsecutivo` (0: the first line); returns when it closed. The line
  // "Tarifa Mexicana" hands back is then in the context's selected-line
  // hand-over.
  static void call(const TariffWindowContext& context, int firstConsecutivo, QWidget* parent = nullptr);
  // `firstConsecutivo`: the line to stand on once the list is read (the first
  // whose CONSECUTIVO is at or after it; 0: the first line). `request`:
  // RequestSelect makes the window a picker.
  BrowseFraccionesUSA(const TariffWindowContext& context, int firstConsecutivo = 0,
                      int request = forms::RequestNone, QWidget* parent = nullptr);
  ~BrowseFraccionesUSA() override;

  // The picker's starting line: the first at or after this code.
  void setStartCode(const QString& code) { startCode_ = code; }
  // True once the main list has been read.
  bool listReady() const { return listReady_; }
  // True while a read has not shown its answer.
  bool busy() const { return reader_->busy(); }
  int response() const { return response_; }
  // The highlighted line, if the list holds rows.
  std::optional<UsLine> currentLine() const;
  // Makes the first row whose CONSECUTIVO is at or after `consecutivo` the
  // current row (0: nothing happens).
  void repositionOnConsecutivo(int consecutivo);
  // Replaces the report run of "Imprimir" (tests); it gets the code without dots.
  void setPrintLine(std::function<void(const QString& code)> print) { printLine_ = std::move(print); }

  QLineEdit* locatorEntry() const { return locator_; }
  QTableView* mainList() const { return list_; }
  statements::TextRowsModel* model() const { return model_; }
  QPlainTextEdit* detailText() const { return detail_; }
  QTabWidget* abbreviationSheet() const { return sheet_; }
  QTableView* abbreviationList(int tab) const;
  QPushButton* printButton() const { return printButton_; }
  QPushButton* wordSearchButton() const { return wordButton_; }
  QPushButton* mexicanButton() const { return mexicanButton_; }
  QPushButton* chooseButton() const { return chooseButton_; }
  QPushButton* closeButton() const { return closeButton_; }

 signals:
  // The window is done with this response (picker: the dialog closes).
  void finishedWith(int response);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void buildLayout();
  void loadAbbreviations();
  void onListPart(statements::TextRows rows);
  void fitColumns();
  void fitKeyColumns();
  void onListRead(const std::optional<Error>& error);
  void onCurrentRowChanged(int row);
  int locate(const QString& code) const;
  void selectRow(int row);
  void print();
  void openWordSearch();
  void jumpToMexican();
  void activateRow();
  void openForm();
  void finish(int response);

  TariffWindowContext context_;
  int firstConsecutivo_;
  int request_;
  int response_ = forms::ResponseCancelled;
  QString startCode_;
  std::unique_ptr<data::DataContext> data_;
  data::SqlForms forms_;
  std::shared_ptr<platform::FieldHistoryRecord> formHistory_;
  std::function<void(const QString& code)> printLine_;
  bool loaded_ = false;
  bool listReady_ = false;
  bool columnsFitted_ = false;
  std::vector<statements::WidestTextFit> keyFits_;
  statements::TextRows waitingRows_;
  std::unique_ptr<data::BackgroundReader> reader_;

  QLineEdit* locator_ = nullptr;
  QPushButton* printButton_ = nullptr;
  QPushButton* wordButton_ = nullptr;
  QPushButton* mexicanButton_ = nullptr;
  QTableView* list_ = nullptr;
  statements::TextRowsModel* model_ = nullptr;
  QPlainTextEdit* detail_ = nullptr;
  QTabWidget* sheet_ = nullptr;
  std::vector<QTableView*> abbreviationLists_;
  std::vector<statements::TextRowsModel*> abbreviationModels_;
  QPushButton* chooseButton_ = nullptr;
  QPushButton* closeButton_ = nullptr;
  platform::IncrementalLocator* locatorHelper_ = nullptr;
};

}  // namespace orvek::tariff
