/*
 * Turns rows of the US tariff tables into the texts shown in the browse and printed in the report.
 * UsLine::fromRow names the fields of a main list row, and the text functions work from that
 * structure. Only buildUsDetail touches the database, to fetch the countries that usDetailText
 * puts behind the column 2 rate.
 */
#include "tariff/us_tariff_texts.h"

#include "tariff/tariff_texts.h"
#include "tariff/us_tariff_sql.h"

namespace orvek::tariff {

namespace {

const QString kTwoLines = QStringLiteral("\r\n\r\n");
constexpr int kDetailLength = 24999;
constexpr int kColumn2Length = 100;

// QStringList::value gives an empty string past the end, so a short row yields empty fields, and 0
// for the numbers, instead of failing.
QString column(const QStringList& row, UsColumn c) { return row.value(static_cast<int>(c)); }

}  // namespace

UsLine UsLine::fromRow(const QStringList& row) {
  UsLine l;
  l.consecutivo = column(row, UsColumn::Consecutivo).toInt();
  l.fraccionSinPunto = column(row, UsColumn::FraccionSinPunto);
  l.fraccionConPunto = column(row, UsColumn::FraccionConPunto);
  l.fraccionMostrar = column(row, UsColumn::FraccionMostrar);
  l.especifico = column(row, UsColumn::Especifico);
  l.nivel = column(row, UsColumn::Nivel).toInt();
  l.descripcion = column(row, UsColumn::Descripcion);
  l.unidadCantidad = column(row, UsColumn::UnidadCantidad);
  l.tarifa1 = column(row, UsColumn::Tarifa1);
  l.tlc = column(row, UsColumn::Tlc);
  l.tarifa2 = column(row, UsColumn::Tarifa2);
  l.notas = column(row, UsColumn::Notas);
  return l;
}

QString rate2CountryList(const statements::TextRows& countries) {
  QString list;
  for (const QStringList& row : countries) list += QLatin1Char(' ') + row.value(0);
  return list;
}

QString usDetailText(const UsLine& line, const QString& countryList) {
  QString t = rtrim(line.fraccionMostrar) + QStringLiteral("   ") + rtrim(line.descripcion) + kTwoLines;
  t += QStringLiteral("Stat Suffix: ") + line.especifico + kTwoLines;
  t += QStringLiteral("U. of Quantity: ") + rtrim(line.unidadCantidad) + kTwoLines;
  t += QStringLiteral("General Rate: ") + line.tarifa1 + kTwoLines;
  t += QStringLiteral("Especial Rate: ") + rtrim(line.tlc) + kTwoLines;
  // No separator is needed before the countries, because the list brings its own leading blank:
  // 35% and Cuba give "35% Cuba".
  t += QStringLiteral("Col. Rate 2: ") + line.tarifa2 + rtrim(countryList) + kTwoLines;
  t += QStringLiteral("Notes: ") + rtrim(line.notas);
  // The cut falls at the end, so an overlong text loses its notes first.
  return t.left(kDetailLength);
}

UsDetail buildUsDetail(const UsLine& line, statements::StatementRunner& runner, const data::SqlForms& forms) {
  UsDetail d;
  QString countries;
  const auto rows = runner.run(rate2CountriesStatement(forms));
  if (rows) {
    countries = rate2CountryList(*rows);
  } else {
    d.error = QStringLiteral("ERRORRATE2 ") + rows.error().detail;
  }
  d.text = usDetailText(line, countries);
  return d;
}

QString chapterNoteText(const QString& note) {
  const QString whole = rtrim(note);
  QStringList pieces = whole.split(QLatin1Char('\n'));
  // A note ending in a line feed splits into one empty piece too many. Only that one is dropped,
  // so blank lines before it survive; an empty note is a single piece and gives one CR LF.
  if (pieces.size() > 1 && pieces.last().isEmpty()) pieces.removeLast();
  QString out;
  for (QString piece : pieces) {
    // The CR has to go first, since rtrim removes blanks only and would stop at it.
    if (piece.endsWith(QLatin1Char('\r'))) piece.chop(1);
    out += rtrim(piece) + kCrLf;
  }
  return out;
}

QString usLeyenda(const QString& headingCode, const QString& headingDescription,
                  const std::vector<UsSubheading>& subheadings, const UsLine& line) {
  QString t = kCrLf + rtrim(headingCode) + QString(21, QLatin1Char(' ')) + rtrim(headingDescription);
  // The code is padded or cut to exactly 7 characters: 8471.3 gains one blank, 8471.30 fits.
  for (const UsSubheading& s : subheadings)
    t += kCrLf + rtrim(s.fraccionConPunto).leftJustified(7, QLatin1Char(' '), true) +
         QString(16, QLatin1Char(' ')) + rtrim(s.descripcion);
  // Shorter codes are already covered by the heading and subheading lines.
  if (rtrim(line.fraccionSinPunto).size() >= 8) {
    t += kCrLf + line.fraccionMostrar;
    if (!rtrim(line.especifico).isEmpty()) {
      t += QLatin1Char('.') + line.especifico + QString(7, QLatin1Char(' '));
    } else {
      t += QString(12, QLatin1Char(' '));
    }
    t += line.descripcion;
  }
  return t;
}

QString usColumn2Text(const QString& tarifa2) {
  // Trimming serves the test only; the rate itself is used as it came.
  if (rtrim(tarifa2).isEmpty()) return {};
  return (tarifa2 + QStringLiteral(" Cuba, North Korea")).left(kColumn2Length);
}

}  // namespace orvek::tariff
