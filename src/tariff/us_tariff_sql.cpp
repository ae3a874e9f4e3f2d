/*
 * Builds the statements the US tariff windows run and finds the line in one tariff that
 * corresponds to a code in the other. The builders go through make, which renders the pattern for
 * the backend and carries values as binds, so what a user types does not become SQL text. The two
 * lookups run a prefix statement for each code from crossTariffTries and stop at the first line
 * found.
 */
#include "tariff/us_tariff_sql.h"

#include "tariff/tariff_texts.h"

namespace orvek::tariff {

namespace {

data::Statement make(const data::SqlForms& forms, const QString& pattern,
                     std::vector<std::pair<QString, QVariant>> binds = {}) {
  return data::Statement{forms.render(pattern), std::move(binds)};
}

// Keeps the order of the vector, so column n of a result row is entry n of the definitions.
QString selectList(const std::vector<statements::ColumnDef>& columns) {
  QStringList parts;
  for (const statements::ColumnDef& c : columns) parts << c.expression;
  return parts.join(QLatin1Char(','));
}

// A user's text as a literal part of a LIKE pattern: the wildcards dropped.
QString withoutWildcards(const QString& text) {
  // Only these two characters go: 50%_steel becomes 50steel. The result can be empty, which
  // matters to callers that append a wildcard of their own.
  QString t = text;
  t.remove(QLatin1Char('%')).remove(QLatin1Char('_'));
  return t;
}

const QString kWordColumns = QStringLiteral("CONSECUTIVO,FRACCION_CON_PUNTO,FRACCION_SIN_PUNTO,DESCRIPCION");

}  // namespace

// The order must stay that of UsColumn: UsLine::fromRow casts the enum to an index, so a column
// inserted here but not there shifts the fields after it. The static vector is built on the first
// call and the returned reference stays valid afterwards.
const std::vector<statements::ColumnDef>& usMainListColumns() {
  static const QString rates = QStringLiteral("Rates of Duty");
  static const std::vector<statements::ColumnDef> columns = {
      {QStringLiteral("Consecutivo"), QStringLiteral("CONSECUTIVO"), true},
      {QStringLiteral("Fraccion Sin Punto"), QStringLiteral("FRACCION_SIN_PUNTO"), true},
      {QStringLiteral("Fraccion Con Punto"), QStringLiteral("FRACCION_CON_PUNTO"), true},
      {QStringLiteral("HTS No."), QStringLiteral("FRACCION_MOSTRAR")},
      {QStringLiteral("Stat Suffix"), QStringLiteral("ESPECIFICO")},
      {QStringLiteral("Nivel"), QStringLiteral("NIVEL"), true},
      {QStringLiteral("Description"), QStringLiteral("DESCRIPCION")},
      {QStringLiteral("U. Quantity"), QStringLiteral("UNIDADCANTIDAD")},
      {QStringLiteral("General Rate"), QStringLiteral("TARIFA1"), false, -1, rates},
      {QStringLiteral("Especial Rate"), QStringLiteral("TLC"), false, -1, rates},
      {QStringLiteral("Col Rate 2"), QStringLiteral("TARIFA2"), false, -1, rates},
      {QStringLiteral("Notes"), QStringLiteral("NOTAS")},
  };
  return columns;
}

data::Statement usMainListStatement(const data::SqlForms& forms) {
  return make(forms, QStringLiteral("SELECT ") + selectList(usMainListColumns()) +
                         QStringLiteral(" FROM {sFracciones_USA} ORDER BY FRACCION_SIN_PUNTO,CONSECUTIVO"));
}

const std::vector<statements::ColumnDef>& usAbbreviationColumns() {
  static const std::vector<statements::ColumnDef> columns = {
      {QStringLiteral("Tipo"), QStringLiteral("TIPO"), true},
      {QStringLiteral("Abrev."), QStringLiteral("ABREVIATURA")},
      {QStringLiteral("Description"), QStringLiteral("TEXTO")},
  };
  return columns;
}

data::Statement usAbbreviationsStatement(const data::SqlForms& forms, const QString& tipo) {
  // The select list repeats usAbbreviationColumns by hand, so the two must change together.
  return make(forms,
              QStringLiteral("SELECT TIPO,ABREVIATURA,TEXTO FROM {sAbreviaturasUSA} WHERE TIPO=:tipo "
                             "ORDER BY TIPO,ABREVIATURA"),
              {{QStringLiteral(":tipo"), tipo}});
}

data::Statement rate2CountriesStatement(const data::SqlForms& forms) {
  // DESC_USA has to stay first, because rate2CountryList takes value 0 of each row.
  return make(forms, QStringLiteral("SELECT DESC_USA,RATE2 FROM {gPaises} WHERE RATE2=:rate2"),
              {{QStringLiteral(":rate2"), 1}});
}

const std::vector<statements::ColumnDef>& usChapterColumns() {
  static const std::vector<statements::ColumnDef> columns = {
      {QStringLiteral("Chapter"), QStringLiteral("CAPITULO")},
      {QStringLiteral("Chapter Name"), QStringLiteral("NOMBRE")},
      {QString::fromUtf8("Nota de Capítulo"), QStringLiteral("NOTA"), true},
      {QStringLiteral("Section"), QStringLiteral("SECCION")},
      {QStringLiteral("Section Name"), QStringLiteral("NOMBRESECCION")},
      {QStringLiteral("Notas Seccion"), QStringLiteral("NOTASSECCION"), true},
      {QStringLiteral("Documento"), QStringLiteral("DOCUMENTO"), true},
  };
  return columns;
}

data::Statement usChaptersStatement(const data::SqlForms& forms) {
  return make(forms, QStringLiteral("SELECT ") + selectList(usChapterColumns()) +
                         QStringLiteral(" FROM {sCapSecUSA} ORDER BY CAPITULO"));
}

data::Statement usWordCountStatement(const data::SqlForms& forms, const QString& word) {
  // The word is put in upper case for the dialect's case-insensitive comparison: steel is bound as
  // %STEEL%. A word that is empty or made only of wildcards becomes %%, which matches whatever
  // description is not null.
  return make(
      forms,
      QStringLiteral("SELECT count(*) FROM {sFracciones_USA} WHERE ") +
          forms.dialect().caseInsensitiveLike(QStringLiteral("DESCRIPCION"), QStringLiteral(":pattern")),
      {{QStringLiteral(":pattern"), QLatin1Char('%') + withoutWildcards(word).toUpper() + QLatin1Char('%')}});
}

data::Statement usWordRowsStatement(const data::SqlForms& forms, const QString& word) {
  // Condition and bind must stay equal to those of usWordCountStatement, whose count is the
  // progress bar's bound for these rows.
  return make(
      forms,
      QStringLiteral("SELECT ") + kWordColumns + QStringLiteral(" FROM {sFracciones_USA} WHERE ") +
          forms.dialect().caseInsensitiveLike(QStringLiteral("DESCRIPCION"), QStringLiteral(":pattern")) +
          QStringLiteral(" ORDER BY CONSECUTIVO"),
      {{QStringLiteral(":pattern"), QLatin1Char('%') + withoutWildcards(word).toUpper() + QLatin1Char('%')}});
}

data::Statement usAllCountStatement(const data::SqlForms& forms) {
  return make(forms, QStringLiteral("SELECT count(*) FROM {sFracciones_USA}"));
}

data::Statement usAllRowsStatement(const data::SqlForms& forms) {
  return make(forms, QStringLiteral("SELECT ") + kWordColumns +
                         QStringLiteral(" FROM {sFracciones_USA} ORDER BY CONSECUTIVO"));
}

// Trailing blanks do not count towards the length: 84713001 gives 84713001, 847130 and 8471,
// padded or not. Dots do count, so 8471.30 has 7 characters and gives no tries.
QStringList crossTariffTries(const QString& code) {
  const QString c = rtrim(code);
  switch (c.size()) {
    case 8:
      return {c, c.left(6), c.left(4)};
    case 6:
      return {c, c.left(4)};
    case 4:
      return {c};
    default:
      return {};
  }
}

data::Statement usLineByPrefixStatement(const data::SqlForms& forms, const QString& prefix) {
  // The order makes the single row predictable: 8471 is matched as 8471% and the lowest such code
  // is taken.
  return make(
      forms,
      forms.dialect().selectTop(
          1, QStringLiteral("CONSECUTIVO FROM {sFracciones_USA} WHERE FRACCION_SIN_PUNTO LIKE :pattern "
                            "ORDER BY FRACCION_SIN_PUNTO,CONSECUTIVO")),
      {{QStringLiteral(":pattern"), withoutWildcards(prefix) + QLatin1Char('%')}});
}

data::Statement mexicanLineByPrefixStatement(const data::SqlForms& forms, const QString& prefix) {
  return make(
      forms,
      forms.dialect().selectTop(1, QStringLiteral("FRACCION FROM {sFracciones} WHERE FRACCION LIKE :pattern "
                                                  "ORDER BY FRACCION,SYSID")),
      {{QStringLiteral(":pattern"), withoutWildcards(prefix) + QLatin1Char('%')}});
}

std::optional<int> usLineForMexicanCode(statements::StatementRunner& runner, const data::SqlForms& forms,
                                        const QString& code) {
  // Going from long to short prefers the closest relative: for 84713001 a line under 847130 is
  // taken before the first one under 8471.
  for (const QString& part : crossTariffTries(code)) {
    // A part made only of wildcards would shrink to nothing, and the remaining pattern % would
    // return the table's first line as a match.
    if (withoutWildcards(part).isEmpty()) continue;
    const auto rows = runner.run(usLineByPrefixStatement(forms, part));
    // A failure counts as no match for this part only; the shorter ones are still tried.
    if (!rows) continue;
    const long long consecutivo = statements::firstNumber(*rows);
    // Zero stands for not found, so a line whose CONSECUTIVO is 0 cannot be returned.
    if (consecutivo != 0) return static_cast<int>(consecutivo);
  }
  return std::nullopt;
}

std::optional<QString> mexicanLineForUsCode(statements::StatementRunner& runner, const data::SqlForms& forms,
                                            const QString& code) {
  for (const QString& part : crossTariffTries(code)) {
    if (withoutWildcards(part).isEmpty()) continue;
    const auto rows = runner.run(mexicanLineByPrefixStatement(forms, part));
    // The order of the tests matters: front needs a row, and first below needs a column in it.
    if (!rows || rows->empty() || rows->front().isEmpty()) continue;
    const QString line = rtrim(rows->front().first());
    if (!line.isEmpty()) return line;
  }
  return std::nullopt;
}

data::Statement usLineStatement(const data::SqlForms& forms, const QString& code) {
  return make(
      forms,
      QStringLiteral("SELECT ") + selectList(usMainListColumns()) +
          QStringLiteral(" FROM {sFracciones_USA} WHERE FRACCION_SIN_PUNTO=:code ORDER BY CONSECUTIVO"),
      {{QStringLiteral(":code"), code}});
}

data::Statement usChapterStatement(const data::SqlForms& forms, int chapter) {
  return make(forms,
              QStringLiteral("SELECT ") + selectList(usChapterColumns()) +
                  QStringLiteral(" FROM {sCapSecUSA} WHERE CAPITULO=:capitulo"),
              {{QStringLiteral(":capitulo"), chapter}});
}

data::Statement usHeadingDescriptionStatement(const data::SqlForms& forms, const QString& heading) {
  // The heading loses its trailing blanks here, while usLineStatement and usSubheadingStatement
  // bind the code as it arrives.
  return make(forms,
              QStringLiteral("SELECT DESCRIPCION FROM {sFracciones_USA} WHERE FRACCION_SIN_PUNTO=:code "
                             "ORDER BY CONSECUTIVO"),
              {{QStringLiteral(":code"), rtrim(heading)}});
}

data::Statement usSubheadingStatement(const data::SqlForms& forms, const QString& subheading) {
  // The two columns come in the order of the fields of UsSubheading.
  return make(forms,
              QStringLiteral("SELECT FRACCION_CON_PUNTO,DESCRIPCION FROM {sFracciones_USA} WHERE "
                             "FRACCION_SIN_PUNTO=:code ORDER BY CONSECUTIVO"),
              {{QStringLiteral(":code"), subheading}});
}

}  // namespace orvek::tariff
