#pragma once

#include <memory>
#include <optional>

#include <QDialog>

#include "data/background_reader.h"
#include "data/data_context.h"
#include "kits/statements/sql_file_statement_runner.h"
#include "kits/statements/text_rows_model.h"
#include "tariff/fraccion_record.h"
#include "tariff/ui/tariff_window_context.h"

class QLineEdit;
class QPushButton;
class QTableView;

namespace orvek::platform {
class IncrementalLocator;
}  // namespace orvek::platform

namespace orvek::tariff {

// The picker of 8-digit Mexican tariff lines ("BUSCAR FRACCION"), the lookup
// of a tariff-line field in forms. The window shows at once; its list is read
// in the background and fills in when it arrives (a code typed meanwhile is
// then located). Belongs to the GUI thread.
class SelectFraccionesMex : public QDialog {
  Q_OBJECT

 public:
  // Runs the picker modally. On return `record` holds the row the list last
  // highlighted (unchanged when the list is empty); the result is
  // ResponseCompleted when a line was chosen. "&Salir" gives ResponseCancelled
  // when the picker was opened with RequestSelect, ResponseCompleted otherwise.
  static int run(const TariffWindowContext& context, int request, FraccionRecord& record,
                 QWidget* parent = nullptr);
  // The same, leaving the highlighted line as the current row of the caller's
  // sFracciones record buffer (fetched by its SYSID), as forms expect.
  static int run(const TariffWindowContext& context, int request, data::DataContext& caller,
                 QWidget* parent = nullptr);

  // The picker run modally for a lookup, opened on `typed` as its entry
  // positions the list: the code of the chosen line, or nothing when none was
  // chosen.
  static std::optional<QString> chooseLine(const TariffWindowContext& context, const QString& typed,
                                           QWidget* parent = nullptr);

  SelectFraccionesMex(const TariffWindowContext& context, int request, QWidget* parent = nullptr);
  ~SelectFraccionesMex() override;

  int response() const { return response_; }
  // True once the list has been read (or its read failed).
  bool listReady() const { return listReady_; }
  // The highlighted row, if the list holds rows.
  bool highlighted(FraccionRecord& record) const;

  QTableView* list() const { return list_; }
  QLineEdit* entry() const { return entry_; }
  QPushButton* chooseButton() const { return chooseButton_; }
  QPushButton* closeButton() const { return closeButton_; }

 private:
  void onListRead(const Result<statements::TextRows>& rows);
  void choose();
  void leave();

  TariffWindowContext context_;
  int request_;
  int response_ = forms::ResponseCancelled;
  std::unique_ptr<data::DataContext> data_;
  std::unique_ptr<data::BackgroundReader> reader_;
  data::SqlForms forms_;
  bool listReady_ = false;
  statements::TextRowsModel* model_ = nullptr;
  QTableView* list_ = nullptr;
  QLineEdit* entry_ = nullptr;
  QPushButton* chooseButton_ = nullptr;
  QPushButton* closeButton_ = nullptr;
  platform::IncrementalLocator* locator_ = nullptr;
};

}  // namespace orvek::tariff
