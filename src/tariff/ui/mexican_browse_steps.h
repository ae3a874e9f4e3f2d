#pragma once

#include <functional>
#include <optional>

#include <QString>

#include "data/background_reader.h"
#include "kits/statements/statement_runner.h"
#include "tariff/line_details.h"
#include "tariff/line_report_actions.h"
#include "tariff/ui/measure_sheet.h"
#include "tariff/ui/tariff_window_context.h"

class QEvent;
class QKeyEvent;
class QWidget;

// What the two Mexican tariff browse windows (the current one and the older
// one) do alike. Everything here runs on the GUI thread.
namespace orvek::tariff {

// The windows the browses call by procedure name.
inline const QString kImageBrowse = QStringLiteral("BrowseImagenes");
inline const QString kUnitConverter = QStringLiteral("VentConversiones");
inline const QString kQuotations = QStringLiteral("VentCotizador");

// Widest a main-list column is made, in average characters.
inline constexpr int kMainListColumnCharacters = 45;

// Brings an open browse forward: restored when minimised, shown, raised and
// made active; inside the frame its sub-window is what is restored and made
// the active one.
void bringForward(QWidget* browse);

// The keys a browse takes for itself while it has the focus: F5 always, F10
// when the image browse is at hand and F12 when the unit converter is; none
// with a modifier.
bool browseOwnsKey(const TariffWindowContext& context, const QKeyEvent* key);
// A browse's keys win over the frame's shortcuts: true when `event` is the
// shortcut check of one of them, now accepted, so that it arrives as a key
// press.
bool claimBrowseKey(const TariffWindowContext& context, QEvent* event);

// The message of a failed read of the main list (or of one of its rows).
QString mainListError(const QString& detail);

// Asks `reader` for the main list; `onRead` gets the answer (or the failure).
void askMainList(data::BackgroundReader& reader, const data::SqlForms& forms,
                 std::function<void(const Result<statements::TextRows>& rows)> onRead);

// What a browse's refresh reads in one go: the details of a line and, when
// the sheet's list on top belongs to a tab the details leave switched on,
// that list's rows (none otherwise).
struct DetailsRead {
  LineDetails details;
  std::optional<ChildRead> onTop;
};
// Asks `reader` for the details of `line` with the list of the tab `onTop`
// (the sheet's childListOnTop(), as the line's browse shows it); `onRead` gets
// them. A later request makes an earlier one's answer be dropped.
void askDetails(data::BackgroundReader& reader, const data::SqlForms& forms, const LineRow& line,
                std::optional<Tab> onTop, std::function<void(const DetailsRead& read)> onRead);

// What "Consultar" does on a row before its form: the row's code goes to the
// hand-over; a heading (level 0) ends there and a chapter or section (levels
// 1 and 2) shows the chapter's document, when there is a viewer. True when
// the row was one of those, which have no form.
bool consultWithoutForm(const TariffWindowContext& context, const LineRow& line, QWidget* parent);

// The line "Imprimir" and "Correo" report, with `picture` (empty: none).
ReportLine reportLineOf(const LineRow& line, const QString& picture);

// The US tariff for the Mexican `code` (empty: none): its US line is looked up
// on `reader`, then the US browse opens over `parent` on that line or, without
// one, on its first line; `after` runs once the US browse has closed.
// `context` and `parent` must outlive the reader's answer.
void openUsTariffFor(const TariffWindowContext& context, data::BackgroundReader& reader,
                     const data::SqlForms& forms, const QString& code, QWidget* parent,
                     std::function<void()> after);

}  // namespace orvek::tariff
