#pragma once

#include <functional>
#include <memory>

#include <QSqlDatabase>
#include <QString>

#include "output/mail_request.h"
#include "tariff/fraccion_seleccionada.h"
#include "tariff/tariff_sql.h"
#include "tariff/update_dispatch.h"

class QWidget;

namespace orvek::data {
class DataContext;
class SqlTrace;
}  // namespace orvek::data

namespace orvek::tariff {

// What a tariff window is opened with: its connection (opened on the GUI
// thread), schema and SQL trace (none: not traced), the program's
// selected-line hand-over, the numbered forms it may open, and where its
// messages go (default: a message box without title). Each window makes its
// own data context over the connection.
struct TariffWindowContext {
  QSqlDatabase db;
  QString schema;
  std::shared_ptr<data::SqlTrace> trace;
  FraccionSeleccionada* selected = nullptr;
  UpdateDispatch dispatch;
  std::function<void(QWidget* parent, const QString& message)> showMessage;
  // Where captioned messages go ("Sistema", "ORVEK"; an empty caption is a box
  // without title); default: an information box.
  std::function<void(QWidget* parent, const QString& title, const QString& text)> showNotice;
  // Restores a window's saved position and size under its procedure name and
  // saves them when it closes; empty: the window opens where it is placed.
  std::function<void(QWidget* window, const QString& procedure)> keepPlacement;
  // Opens the mail window with a report's PDF (empty: mail is not offered).
  output::MailCall mail;

  void placeWindow(QWidget* window, const QString& procedure) const {
    if (keepPlacement) keepPlacement(window, procedure);
  }

  void message(QWidget* parent, const QString& text) const;
  void notice(QWidget* parent, const QString& title, const QString& text) const;
  // A data context of its own for a window, over the connection.
  std::unique_ptr<data::DataContext> makeDataContext() const;
};

}  // namespace orvek::tariff
