#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QDate>
#include <QString>

#include "kits/report/report_run.h"
#include "platform/ui/field_history.h"

class QWidget;

namespace orvek::data {
class DataContext;
}

namespace orvek::output {

// What the work-sheet windows (BrowsesHojasTrabajo, UpdatesHojasTrabajo,
// UpdateHTDetalle) are opened with: the catalogue's data context, shared by its
// forms and pickers, the clock, the pickers the shell hands over and the file
// side of the CSV export. Every hook left empty has a default noted below.
// GUI thread.
struct WorksheetWindowContext {
  std::shared_ptr<data::DataContext> data;
  // Today's date: numbers new sheets and dates them. Default: the computer's.
  std::function<QDate()> today;
  // A message box with one button (title "Sistema" or none). Default: a box.
  std::function<void(QWidget* parent, const QString& title, const QString& text)> showMessage;
  // A Yes/No question (question icon); true for Yes. Default: a box.
  std::function<bool(QWidget* parent, const QString& title, const QString& text)> askQuestion;
  // SelectEmpresa on this context, opened on `primed` (the entry's key): the
  // chosen key, nullopt when cancelled. Empty: no company picker.
  std::function<std::optional<QString>(QWidget* parent, const QString& primed)> pickCompany;
  // SelectFraccionesMex on this context, opened on `primed`: the chosen 8-digit
  // line, nullopt when cancelled. Empty: no tariff-line picker.
  std::function<std::optional<QString>(QWidget* parent, const QString& primed)> pickTariffLine;
  // The save dialog "Guardar como" (filter "*.csv|*.xls"): the chosen file,
  // empty when cancelled. Default: the platform's dialog.
  std::function<QString(QWidget* parent, const QString& title, const QString& filter)> saveFileName;
  // Opens a written file with its associated program. Default: OpenWithShell.
  std::function<void(QWidget* parent, const QString& fileName)> openFile;
  // Prints a sheet (RepHojaTrabajo to the previewer). Default: the report on a
  // data context of its own over the catalogue's database.
  std::function<void(QWidget* parent, const QString& folio)> printSheet;
  // Restores a window's saved place under its procedure name and saves it on
  // close; empty: the window opens where it is placed.
  std::function<void(QWidget* window, const QString& procedure)> keepPlacement;
  // The last saved values of each form (Ctrl+H), kept by the catalogue.
  std::shared_ptr<platform::FieldHistoryRecord> sheetHistory =
      std::make_shared<platform::FieldHistoryRecord>();
  std::shared_ptr<platform::FieldHistoryRecord> lineHistory =
      std::make_shared<platform::FieldHistoryRecord>();

  QDate currentDate() const { return today ? today() : QDate::currentDate(); }
  void message(QWidget* parent, const QString& text, const QString& title = QStringLiteral("Sistema")) const;
  bool ask(QWidget* parent, const QString& text) const;
  void placeWindow(QWidget* window, const QString& procedure) const {
    if (keepPlacement) keepPlacement(window, procedure);
  }
};

}  // namespace orvek::output
