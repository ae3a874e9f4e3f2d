#pragma once

#include <optional>

#include <QString>

#include "kits/statements/statement_runner.h"

// The checks and hand-over rule of the synonym windows, as pure functions:
// each check gives the message the window shows (caption and text) or
// nothing when the user may go on.
namespace orvek::tariff {

// A message for the user. `title` is the box's caption ("Sistema", "ORVEK"),
// empty for a box without caption.
struct Notice {
  QString title;
  QString text;
  bool operator==(const Notice&) const = default;
};

inline const QString kSistema = QStringLiteral("Sistema");
inline const QString kOrvek = QStringLiteral("ORVEK");

// "Agregar" of the search window: the line, then the synonym, must be given.
// Neither is otherwise checked (length, existence, doubles).
std::optional<Notice> checkSynonymToAdd(const QString& fraccion, const QString& sinonimo);

// "Guardar" of the edit dialog: an empty line stops the save; an empty synonym
// only warns and the save goes on.
struct SynonymEditCheck {
  std::optional<Notice> notice;
  bool save = true;
};
SynonymEditCheck checkSynonymEdit(const QString& fraccion, const QString& sinonimo);

// "Reporte" of the search window with `rows` synonyms stored.
std::optional<Notice> checkSynonymReport(long long rows);

// The line entry of the maintenance form when it is accepted; `exists` tells
// whether sFracciones holds the line (asked only for a non-empty entry).
// `clearEntry`: the entry is emptied.
struct SynonymLineCheck {
  std::optional<Notice> notice;
  bool clearEntry = false;
};
SynonymLineCheck checkSynonymLine(const QString& fraccion, bool exists);

// What the search window hands back for a row's line: "Seleccionar" hands the
// line back unchecked; a double click hands back the line without trailing
// blanks when sFracciones holds it, else its first 4 characters (the heading).
enum class SynonymChoice { Select, DoubleClick };
QString synonymHandOver(const QString& line, SynonymChoice choice, bool lineExists);

// Order of the synonym lists: texts compared as Spanish words, ignoring
// letter case, so that the list and its locator agree on every backend.
// Negative, 0 or positive as `a` sorts before, with or after `b`.
int compareListText(const QString& a, const QString& b);

// Sorts rows by the text at `column` (ascending or descending), rows with
// equal texts by the text at `tieColumn` read as a number, ascending.
void sortRows(statements::TextRows& rows, int column, bool descending, int tieColumn);

// The locator of a list sorted by `column`: the first row whose text there
// sorts at or after `text` (at or before it when the list is descending);
// the last row when none does; -1 for an empty list.
int locateRow(const statements::TextRows& rows, int column, bool descending, const QString& text);

}  // namespace orvek::tariff
