#pragma once

#include <functional>
#include <memory>

#include <QString>

#include "data/statement.h"
#include "kits/report/mail_request.h"
#include "kits/statements/statement_runner.h"

class QWidget;

namespace orvek::data {
class DataContext;
}

namespace orvek::quotation {

// What a window of the quotations and catalogues is opened with: its data
// context (a new one for a started window, the caller's for a called one),
// where its statements run, where its messages go and how it keeps its place.
// GUI thread.
struct QuotationWindowContext {
  std::shared_ptr<data::DataContext> data;
  // Runs the window's statements; null: the context's gSQLFile.
  std::shared_ptr<statements::StatementRunner> statements;
  // Shows a message box; default: a box with one button.
  std::function<void(QWidget* parent, const QString& title, const QString& text)> showMessage;
  // Asks a Yes/No question (question icon); default: a message box. True for Yes.
  std::function<bool(QWidget* parent, const QString& title, const QString& text)> askQuestion;
  // The tariff-line picker of the forms: leaves the chosen line in the
  // context's sFracciones buffer and returns its response; default:
  // SelectFraccionesMex on the context's connection.
  std::function<int(QWidget* parent)> pickTariffLine;
  // The picture picker of the part-number form (SelectImagenes), on the
  // context: leaves the chosen picture in the context's sImagenes buffer and
  // returns its response; empty: no picker is offered (ResponseCancelled).
  std::function<int(QWidget* parent)> pickImage;
  // The open-file dialog: the chosen file, or an empty text when cancelled.
  // `filter` is in the dialog's form ("archivos csv (*.csv)"); default: the
  // platform's dialog.
  std::function<QString(QWidget* parent, const QString& title, const QString& filter, const QString& start)>
      chooseFile;
  // Restores a dialog's saved position under its procedure name and saves it
  // when it closes; empty: the dialog opens where it is placed.
  std::function<void(QWidget* window, const QString& procedure)> keepPlacement;
  // Opens the mail window with a report's PDF (empty: mail is not offered).
  report::MailCall mail;
  // The company form (UpdateEmpresas) on this context, request 1 (insert), 2
  // (change) or 3 (delete), with the company in the context's sEmpresas buffer;
  // returns its response. Empty: the quotation window offers no company insert
  // or change, and deletes the company row itself.
  std::function<int(QWidget* parent, int request)> companyForm;

  void message(QWidget* parent, const QString& title, const QString& text) const;
  bool ask(QWidget* parent, const QString& title, const QString& text) const;
  QString openFile(QWidget* parent, const QString& title, const QString& filter, const QString& start) const;
  void placeWindow(QWidget* window, const QString& procedure) const {
    if (keepPlacement) keepPlacement(window, procedure);
  }
  // The statement runner (made over the context's gSQLFile when none was given).
  std::shared_ptr<statements::StatementRunner> runner() const;
  data::SqlForms forms() const;
};

}  // namespace orvek::quotation
