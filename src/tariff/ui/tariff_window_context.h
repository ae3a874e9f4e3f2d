#pragma once

#include <functional>
#include <memory>

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "kits/report/mail_request.h"
#include "tariff/fraccion_seleccionada.h"
#include "tariff/line_reporter.h"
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
  report::MailCall mail;
  // The company and country pickers of the image form (SelectEmpresa,
  // BrowseGPaises) on the caller's data context: they open at the key primed
  // in its sEmpresas / gPaises buffer, leave the chosen row there and return
  // the response. Empty: the lookup opens nothing (ResponseCancelled).
  std::function<int(data::DataContext& context, QWidget* parent)> pickCompany;
  std::function<int(data::DataContext& context, QWidget* parent)> pickCountry;
  // Opens the older tariff browse (BrowseFraccionesMexicanas) on the line in
  // the selected-line hand-over, beside the window `from`. Empty: nothing opens.
  std::function<void(QWidget* from)> openOlderBrowse;
  // The file dialogs: the chosen file, or an empty text when cancelled.
  // `filter` is in the dialog's form ("*.csv (*.csv)"); `save`: a save dialog.
  // Default: the platform's dialogs.
  std::function<QString(QWidget* parent, const QString& title, const QString& filter, const QString& start,
                        bool save)>
      chooseFile;

  // Other subsystems' windows, by procedure name, as the frame registers them.
  // Empty or unregistered: the button or key that opens the window stays
  // inactive. True when `procedure` has a window.
  std::function<bool(const QString& procedure)> hasWindow;
  // Calls the window of `procedure` modally over `parent` on `data` (the
  // caller's data context, whose record buffers it shares) and returns when
  // it closes.
  std::function<void(const QString& procedure, data::DataContext& data, QWidget* parent)> callWindow;
  // Starts the window of `procedure` on a data context of its own, beside
  // `from` (in the frame when `from` is in it); returns at once. `data` is the
  // caller's context, whose connection the new one is opened like.
  std::function<void(const QString& procedure, data::DataContext& data, QWidget* from)> startWindow;
  // The tariff-line report. None: the browses' "Imprimir" and "Correo" stay
  // inactive.
  std::shared_ptr<const LineReporter> lineReporter;

  bool canOpen(const QString& procedure) const { return hasWindow && hasWindow(procedure); }
  // callWindow / startWindow when `procedure` has a window; false otherwise.
  bool call(const QString& procedure, data::DataContext& data, QWidget* parent) const;
  bool start(const QString& procedure, data::DataContext& data, QWidget* from) const;

  void placeWindow(QWidget* window, const QString& procedure) const {
    if (keepPlacement) keepPlacement(window, procedure);
  }

  void message(QWidget* parent, const QString& text) const;
  // The failures of one action in one message, a line each; nothing when there is none.
  void messages(QWidget* parent, const QStringList& texts) const;
  void notice(QWidget* parent, const QString& title, const QString& text) const;
  // chooseFile, or the platform's dialog, which leaves the program's current
  // folder as it found it.
  QString fileDialog(QWidget* parent, const QString& title, const QString& filter, const QString& start,
                     bool save) const;
  // A data context of its own for a window, over the connection.
  std::unique_ptr<data::DataContext> makeDataContext() const;
};

}  // namespace orvek::tariff
