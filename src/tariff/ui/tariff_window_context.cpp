#include "tariff/ui/tariff_window_context.h"

#include <QMessageBox>

#include "data/data_context.h"
#include "data/dictionary.h"

namespace orvek::tariff {

void TariffWindowContext::message(QWidget* parent, const QString& text) const {
  if (showMessage) {
    showMessage(parent, text);
    return;
  }
  QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, parent);
  box.exec();
}

void TariffWindowContext::notice(QWidget* parent, const QString& title, const QString& text) const {
  if (showNotice) {
    showNotice(parent, title, text);
    return;
  }
  QMessageBox box(title.isEmpty() ? QMessageBox::NoIcon : QMessageBox::Information, title, text,
                  QMessageBox::Ok, parent);
  box.exec();
}

std::unique_ptr<data::DataContext> TariffWindowContext::makeDataContext() const {
  auto context = std::make_unique<data::DataContext>(data::orvekDictionary(), db, schema);
  context->setTrace(trace);
  return context;
}

}  // namespace orvek::tariff
