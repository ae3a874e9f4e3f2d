/*
 * Gives windows one way to show messages, ask questions, choose files and run statements. Each of
 * the first four methods uses what the opener put in the context and otherwise falls back on a
 * default. Windows go through them because calling an empty std::function throws.
 */
#include "quotation/ui/quotation_window_context.h"

#include "data/data_context.h"
#include "kits/statements/sql_file_statement_runner.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"

namespace orvek::quotation {

void QuotationWindowContext::message(QWidget* parent, const QString& title, const QString& text) const {
  if (showMessage) {
    showMessage(parent, title, text);
    return;
  }
  platform::showMessageBox(parent, title, text, QMessageBox::Information);
}

bool QuotationWindowContext::ask(QWidget* parent, const QString& title, const QString& text) const {
  if (askQuestion) return askQuestion(parent, title, text);
  return platform::askYesNo(parent, title, text);
}

QString QuotationWindowContext::openFile(QWidget* parent, const QString& title, const QString& filter,
                                         const QString& start) const {
  if (chooseFile) return chooseFile(parent, title, filter, start);
  return platform::askFileName(parent, title, filter, start, false);
}

std::shared_ptr<statements::StatementRunner> QuotationWindowContext::runner() const {
  if (statements) return statements;
  // Each call without a given runner makes a new one, so a window that wants a single runner keeps
  // the result. `data` must be set, as it is dereferenced here.
  return std::make_shared<statements::SqlFileStatementRunner>(*data);
}

data::SqlForms QuotationWindowContext::forms() const { return data::SqlForms::forContext(*data); }

}  // namespace orvek::quotation
