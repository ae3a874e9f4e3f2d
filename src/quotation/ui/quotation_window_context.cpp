#include "quotation/ui/quotation_window_context.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

#include "data/data_context.h"
#include "tariff/sql_file_statement_runner.h"

namespace orvek::quotation {

void QuotationWindowContext::message(QWidget* parent, const QString& title, const QString& text) const {
  if (showMessage) {
    showMessage(parent, title, text);
    return;
  }
  QMessageBox box(title.isEmpty() ? QMessageBox::NoIcon : QMessageBox::Warning, title, text, QMessageBox::Ok,
                  parent);
  box.exec();
}

bool QuotationWindowContext::ask(QWidget* parent, const QString& title, const QString& text) const {
  if (askQuestion) return askQuestion(parent, title, text);
  return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

QString QuotationWindowContext::openFile(QWidget* parent, const QString& title, const QString& filter,
                                         const QString& start) const {
  if (chooseFile) return chooseFile(parent, title, filter, start);
  // The dialog leaves the program's current folder as it found it.
  const QString kept = QDir::currentPath();
  const QString chosen = QFileDialog::getOpenFileName(parent, title, start, filter);
  QDir::setCurrent(kept);
  return chosen;
}

std::shared_ptr<tariff::StatementRunner> QuotationWindowContext::runner() const {
  if (statements) return statements;
  return std::make_shared<tariff::SqlFileStatementRunner>(*data);
}

tariff::SqlForms QuotationWindowContext::forms() const { return tariff::SqlForms::forContext(*data); }

}  // namespace orvek::quotation
