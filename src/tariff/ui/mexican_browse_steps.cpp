/*
 * Holds the steps both Mexican browses share: background reads, key claims, raising the window and
 * the hand-over to documents, reports and the US browse. Each read takes the same path: a job on
 * the reader's thread runs the statements and returns a closure, which passes the result to the
 * caller's callback on the GUI thread. The lanes "list", "details" and "us line" keep the three
 * kinds of request apart.
 */
#include "tariff/ui/mexican_browse_steps.h"

#include <memory>
#include <optional>

#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

#include "kits/statements/sql_file_statement_runner.h"
#include "tariff/ui/browse_fracciones_usa.h"
#include "tariff/us_tariff_sql.h"

namespace orvek::tariff {

namespace {

// Runs on the reader's thread.
DetailsRead readDetails(statements::StatementRunner& runner, const data::SqlForms& forms, const LineRow& line,
                        std::optional<Tab> onTop) {
  LineDetailsLoader loader(runner, forms);
  if (!onTop) return DetailsRead{loader.load(line), std::nullopt};
  // The list on top comes with the details, in one round trip.
  std::optional<statements::TextRows> rows;
  QStringList errors;
  // onTop must be a tab that has a child list in this line's variant, since the lookup's result is
  // dereferenced. rows stays empty when the details leave that tab switched off, and read.onTop
  // then stays empty too.
  DetailsRead read{loader.load(line, *browseChildList(*onTop, line.variant), rows, errors), std::nullopt};
  if (rows) {
    ChildRead child;
    child.tab = *onTop;
    child.rows = std::move(*rows);
    // One message for the row: the list's failures go with the details'.
    read.details.errors << errors;
    read.onTop = std::move(child);
  }
  return read;
}

}  // namespace

void bringForward(QWidget* browse) {
  auto* sub = qobject_cast<QMdiSubWindow*>(browse->parentWidget());
  QWidget* outer = sub ? static_cast<QWidget*>(sub) : browse;
  if (outer->isMinimized()) outer->showNormal();
  outer->show();
  outer->raise();
  // A sub-window outside any area, like a browse without a sub-window, has no area to make it
  // active, so plain window activation is used.
  if (sub && sub->mdiArea()) {
    sub->mdiArea()->setActiveSubWindow(sub);
  } else {
    browse->activateWindow();
  }
}

bool browseOwnsKey(const TariffWindowContext& context, const QKeyEvent* key) {
  if (key->modifiers() != Qt::NoModifier) return false;
  switch (key->key()) {
    case Qt::Key_F5:
      return true;
    case Qt::Key_F10:
      return context.canOpen(kImageBrowse);
    case Qt::Key_F12:
      return context.canOpen(kUnitConverter);
    default:
      return false;
  }
}

bool claimBrowseKey(const TariffWindowContext& context, QEvent* event) {
  // The type test comes first because the cast holds only for key events, and a ShortcutOverride
  // is one.
  if (event->type() != QEvent::ShortcutOverride || !browseOwnsKey(context, static_cast<QKeyEvent*>(event)))
    return false;
  event->accept();
  return true;
}

QString mainListError(const QString& detail) {
  return QStringLiteral("Error al listar fracciones: ") + detail;
}

void askMainList(data::BackgroundReader& reader, const data::SqlForms& forms,
                 std::function<void(const Result<statements::TextRows>& rows)> onRead) {
  reader.ask(
      QStringLiteral("list"),
      statements::statementJob([forms, onRead = std::move(onRead)](statements::StatementRunner& runner) {
        // The rows sit in a shared pointer so that copying the answer closure does not copy the
        // whole list.
        auto rows = std::make_shared<Result<statements::TextRows>>(runner.run(mainListStatement(forms)));
        return [onRead, rows] { onRead(*rows); };
      }));
}

void askDetails(data::BackgroundReader& reader, const data::SqlForms& forms, const LineRow& line,
                std::optional<Tab> onTop, std::function<void(const DetailsRead& read)> onRead) {
  reader.ask(QStringLiteral("details"),
             statements::statementJob(
                 [forms, line, onTop, onRead = std::move(onRead)](statements::StatementRunner& runner) {
                   auto read = std::make_shared<DetailsRead>(readDetails(runner, forms, line, onTop));
                   return [onRead, read] { onRead(*read); };
                 }));
}

bool consultWithoutForm(const TariffWindowContext& context, const LineRow& line, QWidget* parent) {
  // Set before the level is tested, so the code is handed over also for the lines that return
  // false and go on to a form.
  context.selected->set(line.fraccion);
  if (line.nivel == 0) return true;
  if (line.nivel == 1 || line.nivel == 2) {
    if (context.dispatch.documentViewer)
      context.dispatch.documentViewer(parent, QStringLiteral("Capitulo"), line.fraccionPunto);
    return true;
  }
  return false;
}

ReportLine reportLineOf(const LineRow& line, const QString& picture) {
  ReportLine r;
  r.sysId = line.sysId;
  r.fraccion = line.fraccion;
  r.fraccionPunto = line.fraccionPunto;
  r.picture = picture;
  return r;
}

void openUsTariffFor(const TariffWindowContext& context, data::BackgroundReader& reader,
                     const data::SqlForms& forms, const QString& code, QWidget* parent,
                     std::function<void()> after) {
  reader.ask(QStringLiteral("us line"),
             statements::statementJob([&context, code, forms, parent,
                                       after = std::move(after)](statements::StatementRunner& runner) {
               // An empty code runs no lookup; both that and a code without a US line become 0
               // below, which opens the US browse on its first line.
               const std::optional<int> consecutivo =
                   code.isEmpty() ? std::nullopt : usLineForMexicanCode(runner, forms, code);
               // context is held by reference through both closures, while code and forms are
               // copied for the reader's thread.
               return [&context, consecutivo, parent, after] {
                 BrowseFraccionesUSA::call(context, consecutivo.value_or(0), parent);
                 after();
               };
             }));
}

}  // namespace orvek::tariff
