/*
 * Passes each request of a tariff window to the handler set in the context. Without a handler,
 * messages, notices and file choices fall back to the program's own dialogs, while opening another
 * window is refused. A window opens only when both its handler and its procedure name are
 * registered, and the returned bool says whether the handler was run, not how the window ended.
 */
#include "tariff/ui/tariff_window_context.h"

#include <QMessageBox>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"

namespace orvek::tariff {

void TariffWindowContext::messages(QWidget* parent, const QStringList& texts) const {
  if (!texts.isEmpty()) message(parent, texts.join(QLatin1Char('\n')));
}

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
  platform::showMessageBox(parent, title, text, QMessageBox::Information);
}

bool TariffWindowContext::call(const QString& procedure, data::DataContext& data, QWidget* parent) const {
  // callWindow is tested first because calling an empty std::function throws; canOpen() guards
  // hasWindow the same way.
  if (!callWindow || !canOpen(procedure)) return false;
  callWindow(procedure, data, parent);
  return true;
}

bool TariffWindowContext::start(const QString& procedure, data::DataContext& data, QWidget* from) const {
  if (!startWindow || !canOpen(procedure)) return false;
  startWindow(procedure, data, from);
  return true;
}

std::unique_ptr<data::DataContext> TariffWindowContext::makeDataContext() const {
  auto context = std::make_unique<data::DataContext>(data::orvekDictionary(), db, schema);
  // The trace is set before the context is handed out, so it is in place for the window's first
  // statement.
  context->setTrace(trace);
  return context;
}

QString TariffWindowContext::fileDialog(QWidget* parent, const QString& title, const QString& filter,
                                        const QString& start, bool save) const {
  if (chooseFile) return chooseFile(parent, title, filter, start, save);
  return platform::askFileName(parent, title, filter, start, save);
}

}  // namespace orvek::tariff
