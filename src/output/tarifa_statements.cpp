/*
 * Builds the SQL for the printed tariff and its export, and shapes the export's cells. The four
 * public statement functions go through select, which joins the range condition with an optional
 * extra one and carries the binds along. Each count shares its conditions with its listing, so the
 * two cover the same rows.
 */
#include "output/tarifa_statements.h"

#include "platform/clip.h"

namespace orvek::output {

using data::Statement;

namespace {

// Readers pick these columns by position, so a change of order here must be matched in
// tarifaExportCells and in the printed report's columns.
const QString kReportColumns =
    QStringLiteral("FRACCIONPUNTO, DESCRIPCION, UMABREVIACION, ADVIMPOTXT, ADVEXPOTXT, DOF");

// Chapter 5 gives "05%" and chapter 84 gives "84%". Without the leading zero, "5%" would match
// chapters 50 to 59.
QString chapterPattern(int chapter) { return QStringLiteral("%1%").arg(chapter, 2, 10, QLatin1Char('0')); }

// The rows of the range: a WHERE condition (empty for the whole tariff) and its binds.
Statement rangeCondition(const data::SqlForms& forms, const TarifaRange& range) {
  switch (range.choice) {
    case TarifaChoice::PorFraccion:
      return {QStringLiteral("FRACCION BETWEEN :fraccion1 AND :fraccion2"),
              {{QStringLiteral(":fraccion1"), platform::clipped(range.firstLine)},
               {QStringLiteral(":fraccion2"), platform::clipped(range.lastLine)}}};
    // For chapters 1 to 3 the limits are the lowest code like "01%" and the highest like "03%". If
    // either chapter has no codes, its limit is NULL and no row matches.
    case TarifaChoice::PorCapitulo:
      // From the smallest code of the first chapter to the largest of the last.
      return {forms.render(QStringLiteral("FRACCION BETWEEN (SELECT MIN(FRACCION) FROM {sFracciones} WHERE "
                                          "FRACCION LIKE :capitulo1) AND (SELECT MAX(FRACCION) FROM "
                                          "{sFracciones} WHERE FRACCION LIKE :capitulo2)")),
              {{QStringLiteral(":capitulo1"), chapterPattern(range.firstChapter)},
               {QStringLiteral(":capitulo2"), chapterPattern(range.lastChapter)}}};
    case TarifaChoice::Completa:
      break;
  }
  return {};
}

Statement select(const data::SqlForms& forms, const QString& columns, const TarifaRange& range,
                 const QString& extraCondition, const QString& order) {
  Statement condition = rangeCondition(forms, range);
  QStringList where;
  if (!condition.text.isEmpty()) where << condition.text;
  if (!extraCondition.isEmpty()) where << extraCondition;
  QString text = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") +
                 forms.table(QStringLiteral("sFracciones"));
  if (!where.isEmpty()) text += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
  // The order text is appended as it stands, so it has to bring its own leading blank.
  return {text + order, std::move(condition.binds)};
}

}  // namespace

Statement tarifaCountStatement(const data::SqlForms& forms, const TarifaRange& range) {
  return select(forms, QStringLiteral("COUNT(*)"), range, {}, {});
}

Statement tarifaReportStatement(const data::SqlForms& forms, const TarifaRange& range) {
  return select(forms, kReportColumns, range, {}, QStringLiteral(" ORDER BY FRACCION"));
}

Statement tarifaExportStatement(const data::SqlForms& forms, const TarifaRange& range, bool withSub) {
  // SUB goes last, which keeps indexes 0 to 5 the same with and without it.
  return select(forms, withSub ? kReportColumns + QStringLiteral(", SUB") : kReportColumns, range,
                QStringLiteral("NIVEL = 5"), QStringLiteral(" ORDER BY FRACCION"));
}

Statement tarifaExportCountStatement(const data::SqlForms& forms, const TarifaRange& range) {
  return select(forms, QStringLiteral("COUNT(*)"), range, QStringLiteral("NIVEL = 5"), {});
}

QStringList tarifaExportHeadings() {
  return {QString::fromUtf8("Fracción"), QStringLiteral("SUB"),  QStringLiteral("Descripcion"),
          QStringLiteral("UM"),          QStringLiteral("IMPO"), QStringLiteral("EXPO"),
          QStringLiteral("DOF")};
}

std::array<QString, 7> tarifaExportCells(const QStringList& row, bool withSub) {
  // QStringList::value gives an empty string for an index past the end, so a short row yields
  // empty cells.
  auto at = [&row](int i) { return platform::clipped(row.value(i)); };
  // SUB moves from index 6 to the second cell, to stand under its heading in tarifaExportHeadings.
  return {at(0), withSub ? at(6) : QString(), at(1), at(2), at(3), at(4), at(5)};
}

QString tarifaWorkbookName(const QString& chosen) {
  if (chosen.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) return chosen;
  // "lista.xls" loses four characters and becomes "lista.xlsx", while "lista.v2" falls through and
  // becomes "lista.v2.xlsx".
  if (chosen.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
    return chosen.chopped(4) + QStringLiteral(".xlsx");
  return chosen + QStringLiteral(".xlsx");
}

}  // namespace orvek::output
