#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QWidget>

#include "output/tarifa_statements.h"

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QProgressDialog;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace orvek::data {
class DataContext;
}

namespace orvek::report {
class ReportDialogs;
}

namespace orvek::output {

class TarifaExportJob;
struct TarifaExportOutcome;

// What VentPrintTarifa is opened with.
struct PrintTarifaContext {
  std::shared_ptr<data::DataContext> data;
  // The tariff-line picker with RequestSelect, on `start`: the chosen 8-digit
  // line, or nullopt when it was cancelled.
  std::function<std::optional<QString>(QWidget* parent, const QString& start)> selectLine;
  // A message box: its title, text and whether it informs (else it warns).
  std::function<void(QWidget* parent, const QString& title, const QString& text, bool information)>
      showMessage;
  // The save dialog "GUARDAR ARCHIVO" on `proposed`: the chosen file, empty when
  // cancelled. Default: the platform's file dialog filtered to "*.xlsx".
  std::function<QString(QWidget* parent, const QString& proposed)> chooseWorkbook;
  // A Yes/No question; true for Yes. Default: a question box.
  std::function<bool(QWidget* parent, const QString& title, const QString& text)> askQuestion;
  // Message boxes and previewer of the report (tests); null: the windows.
  report::ReportDialogs* reportDialogs = nullptr;
};

// "Impresión de la tarifa arancelaria": the user chooses a line range, a chapter
// range or the whole tariff, then prints it ("Print": RepTarifaArancelaria,
// then the window closes) or exports its 8-digit lines to an .xlsx workbook
// ("Excel": on a worker, with a progress window; the window stays open).
// GUI thread.
class VentPrintTarifa : public QWidget {
  Q_OBJECT

 public:
  explicit VentPrintTarifa(PrintTarifaContext context, QWidget* parent = nullptr);
  ~VentPrintTarifa() override;

  // The window's values as the report and the export take them.
  TarifaRange range() const;
  // The name the save dialog proposes next (empty until a workbook was saved).
  const QString& lastWorkbook() const { return lastWorkbook_; }

  QRadioButton* choiceButton(TarifaChoice choice) const;
  QLineEdit* firstLine() const { return f1_; }
  QLineEdit* lastLine() const { return f2_; }
  QLineEdit* firstChapter() const { return c1_; }
  QLineEdit* lastChapter() const { return c2_; }
  QToolButton* lookupButton(QLineEdit* field) const;
  QPushButton* printButton() const { return print_; }
  QPushButton* cancelButton() const { return cancel_; }
  QPushButton* excelButton() const { return excel_; }
  // The progress window of a running export (null when none runs).
  QProgressDialog* exportProgress() const { return progress_; }

 signals:
  // An export ended (after its message, if any, was shown).
  void exportFinished(const orvek::output::TarifaExportOutcome& outcome);

 private:
  void choose(TarifaChoice choice);
  void lookUpLine(QLineEdit* field, bool onlyWhenUnknown);
  void lookUpChapter(QLineEdit* field, bool onlyWhenUnknown);
  void checkTyped(QLineEdit* field);
  void printReport();
  void exportWorkbook();
  void exportEnded(const TarifaExportOutcome& outcome);
  void message(const QString& title, const QString& text, bool information);
  void closeWindow();

  PrintTarifaContext context_;
  QButtonGroup* choices_ = nullptr;
  QGroupBox* lineGroup_ = nullptr;
  QGroupBox* chapterGroup_ = nullptr;
  QLineEdit* f1_ = nullptr;
  QLineEdit* f2_ = nullptr;
  QLineEdit* c1_ = nullptr;
  QLineEdit* c2_ = nullptr;
  QToolButton* f1Lookup_ = nullptr;
  QToolButton* f2Lookup_ = nullptr;
  QToolButton* c1Lookup_ = nullptr;
  QToolButton* c2Lookup_ = nullptr;
  QPushButton* print_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* excel_ = nullptr;
  QProgressDialog* progress_ = nullptr;
  std::unique_ptr<TarifaExportJob> job_;
  QString lastWorkbook_;
  bool closing_ = false;
};

}  // namespace orvek::output
