#include "tariff/synonym_rules.h"

#include <algorithm>

#include <QCollator>
#include <QLocale>

#include "tariff/tariff_texts.h"

namespace orvek::tariff {

std::optional<Notice> checkSynonymToAdd(const QString& fraccion, const QString& sinonimo) {
  if (rtrim(fraccion).isEmpty()) return Notice{kSistema, QStringLiteral("Favor de capturar la fracción.")};
  if (rtrim(sinonimo).isEmpty()) return Notice{kSistema, QStringLiteral("Favor de capturar la descripción.")};
  return std::nullopt;
}

SynonymEditCheck checkSynonymEdit(const QString& fraccion, const QString& sinonimo) {
  if (rtrim(fraccion).isEmpty()) return {Notice{kOrvek, QStringLiteral("Se requiere una Fraccion")}, false};
  if (rtrim(sinonimo).isEmpty())
    return {Notice{kOrvek, QStringLiteral("Deberias mencionar el sinonimo")}, true};
  return {};
}

std::optional<Notice> checkSynonymReport(long long rows) {
  if (rows > 0) return std::nullopt;
  return Notice{kOrvek, QStringLiteral("No se tiene ningun sinonimo agregado para reporte")};
}

SynonymLineCheck checkSynonymLine(const QString& fraccion, bool exists) {
  if (rtrim(fraccion).isEmpty())
    return {Notice{kSistema, QStringLiteral("Favor de capturar la fracción.")}, false};
  if (!exists) return {Notice{kSistema, QStringLiteral("Esta fracción no existe.")}, true};
  return {};
}

QString synonymHandOver(const QString& line, SynonymChoice choice, bool lineExists) {
  if (choice == SynonymChoice::Select) return line;
  const QString code = rtrim(line);
  return lineExists ? code : code.left(4);
}

namespace {

QString cell(const QStringList& row, int column) { return column < row.size() ? row.at(column) : QString(); }

const QCollator& collator() {
  thread_local const QCollator c = [] {
    QCollator made(QLocale(QLocale::Spanish, QLocale::Mexico));
    made.setCaseSensitivity(Qt::CaseInsensitive);
    return made;
  }();
  return c;
}

}  // namespace

int compareListText(const QString& a, const QString& b) { return collator().compare(a, b); }

void sortRows(statements::TextRows& rows, int column, bool descending, int tieColumn) {
  std::stable_sort(rows.begin(), rows.end(), [&](const QStringList& a, const QStringList& b) {
    const int c = compareListText(cell(a, column), cell(b, column));
    if (c != 0) return descending ? c > 0 : c < 0;
    return cell(a, tieColumn).toLongLong() < cell(b, tieColumn).toLongLong();
  });
}

int locateRow(const statements::TextRows& rows, int column, bool descending, const QString& text) {
  if (rows.empty()) return -1;
  for (size_t r = 0; r < rows.size(); ++r) {
    const int c = compareListText(cell(rows[r], column), text);
    if (descending ? c <= 0 : c >= 0) return static_cast<int>(r);
  }
  return static_cast<int>(rows.size()) - 1;
}

}  // namespace orvek::tariff
