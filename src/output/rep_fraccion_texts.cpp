/*
 * Turns values that have already been read into the strings the report prints and into the ordered
 * list of its bands. The functions keep no state between calls, so the caller may use them in
 * whatever order suits it. Trailing blanks are cut before a code, note or date is measured or
 * compared, because the padding of a fixed-width column would change the outcome. A band carries
 * just a section and a number, so the caller must keep its rows in the same order as the counts
 * and grounds it passes to fraccionBands.
 */
#include "output/rep_fraccion_texts.h"

#include "data/messages.h"
#include "platform/clip.h"

namespace orvek::output {

namespace {

const QString kBreak = QStringLiteral("\r\n");
// Both limits count QString characters, that is UTF-16 units, and include the line breaks.
constexpr int kInformationCapacity = 99999;
constexpr int kObservationsCapacity = 2999;
// The first line of a note breaks at the first blank at or after this
// character (1-based); each continuation line at the first blank at or after
// its own character kContinuationBreak.
constexpr int kFirstBreak = 50;
constexpr int kContinuationBreak = 51;

// The text with every blank at its end cut (values of fixed-width columns).
QString cut(const QString& text) { return platform::clipped(text); }

}  // namespace

QString fraccionPlaceText(const FraccionPlace& place) {
  QString text = QStringLiteral("SECCION ") + place.seccion + kBreak + QStringLiteral("   ") +
                 place.seccionNombre + kBreak + QStringLiteral("CAPITULO ") +
                 QStringLiteral("%1").arg(place.chapter, 2, 10, QLatin1Char('0')) + kBreak +
                 QStringLiteral("   ") + place.capituloNombre;
  text += kBreak + place.headingCode + QStringLiteral("  ") + place.headingDescription;
  const QString code = cut(place.fraccion);
  // A 4-character code ends with its heading, a 6-character code adds the subheadings, and an
  // 8-character code adds the subheadings and its own line.
  if (code.size() >= 6) {
    for (const FraccionPlace::Subheading& s : place.subheadings)
      text += kBreak + s.fraccionPunto.left(7).leftJustified(7, QLatin1Char(' ')) + QLatin1Char(' ') +
              s.descripcion;
  }
  if (code.size() == 8) text += kBreak + place.fraccionPunto + QStringLiteral("  ") + place.descripcion;
  return text;
}

QString noteLines(const QString& note) {
  const QString n = cut(note);
  if (n.isEmpty()) return {};
  const QString mark = QStringLiteral("   - ");
  if (n.size() <= kFirstBreak) return mark + n + kBreak;
  // Positions count from 0, so the 50th character is at index 49. Take 120 characters with blanks
  // only at 55 and 110: the first line takes 0 to 55, the next search starts at 56 + 50 = 106, the
  // second line takes 56 to 110, and the last takes the remaining 9. The blank stays at the end of
  // the line it breaks.
  const qsizetype blank = n.indexOf(QLatin1Char(' '), kFirstBreak - 1);
  qsizetype at = blank < 0 ? n.size() : blank + 1;
  QString text = mark + n.left(at) + kBreak;
  while (at < n.size()) {
    const qsizetype next = n.indexOf(QLatin1Char(' '), at + kContinuationBreak - 1);
    const qsizetype end = next < 0 ? n.size() : next + 1;
    text += QStringLiteral("     ") + n.mid(at, end - at) + kBreak;
    at = end;
  }
  return text;
}

QString generalInformationText(const std::vector<InformationRow>& rows, int operation) {
  if (rows.empty()) {
    return (operation == kExportOperation
                ? QString::fromUtf8("No requiere ningún tipo de Regulación o Permiso para su Exportación.")
                : QString::fromUtf8("No requiere ningún tipo de Regulación o Permiso para su Importación.")) +
           kBreak;
  }
  QString text;
  for (size_t i = 0; i < rows.size(); ++i) {
    // The row before already ended with a break, so this second one makes the empty line.
    if (i > 0) text += kBreak;
    text += cut(rows[i].text) + kBreak + noteLines(rows[i].note);
    // Tested after a whole row is added, so the text can overshoot; left() below makes the final
    // cut, possibly inside a word.
    if (text.size() >= kInformationCapacity) break;
  }
  return text.left(kInformationCapacity);
}

QString unreadInformationText() { return QString::fromUtf16(data::kUnreadDetails) + kBreak; }

QString generalInformationTitle(int operation) {
  return operation == kExportOperation ? QStringLiteral("INFORMACION DE EXPORTACION")
                                       : QStringLiteral("INFORMACION DE IMPORTACION");
}

QString observationsText(const std::vector<InformationRow>& rows) {
  QString text;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) text += kBreak;
    text += cut(rows[i].text) + kBreak;
    const QString note = cut(rows[i].note);
    // Unlike noteLines, this keeps the note on one line whatever its length.
    if (!note.isEmpty()) text += QStringLiteral("   - ") + note + kBreak;
    if (text.size() >= kObservationsCapacity) break;
  }
  return text.left(kObservationsCapacity);
}

QString tradingCompanyRate(const data::Decimal& rate) {
  return rate.isZero() ? QStringLiteral("Ex.") : rate.toString();
}

QString aplicaIepsText(const QString& aplicaIeps) {
  // The comparison is case-sensitive, so a small "s" gives NO, as an empty value does.
  return cut(aplicaIeps) == QLatin1String("S") ? QStringLiteral("SI") : QStringLiteral("NO");
}

std::vector<FraccionBand> fraccionBands(const FraccionShape& shape) {
  using S = FraccionSection;
  std::vector<FraccionBand> bands = {{S::Place}, {S::Rates}};
  for (int operation : {kImportOperation, kExportOperation}) {
    // Added without looking at the shape, since a kind of operation without rows still has a
    // sentence to print.
    bands.push_back({S::InformationHeading, operation});
    bands.push_back({S::Information, operation});
  }
  // A count of 2 gives three bands: the heading, row 0 and row 1.
  auto section = [&bands](S heading, S row, int count) {
    if (count <= 0) return;
    bands.push_back({heading});
    for (int i = 0; i < count; ++i) bands.push_back({row, i});
  };
  section(S::TreatiesHeading, S::Treaty, shape.treaties);
  // The row of these bands indexes the whole grounds list, not the place within its group. With
  // ground 0 dated kTipatDof and ground 1 dated otherwise and having a second part, the result is
  // TipatHeading, Tipat 0, LegalBasisHeading, LegalBasis 1, LegalBasisSecond 1.
  if (!shape.grounds.empty()) {
    const QString tipat = QString::fromUtf16(kTipatDof);
    bands.push_back({S::TipatHeading});
    for (size_t i = 0; i < shape.grounds.size(); ++i)
      if (cut(shape.grounds[i].dof) == tipat) bands.push_back({S::Tipat, static_cast<int>(i)});
    bands.push_back({S::LegalBasisHeading});
    for (size_t i = 0; i < shape.grounds.size(); ++i) {
      if (cut(shape.grounds[i].dof) == tipat) continue;
      bands.push_back({S::LegalBasis, static_cast<int>(i)});
      if (shape.grounds[i].secondPart) bands.push_back({S::LegalBasisSecond, static_cast<int>(i)});
    }
  }
  section(S::ProsecHeading, S::Prosec, shape.prosec);
  section(S::RegulationsHeading, S::Regulation, shape.regulations);
  section(S::PricesHeading, S::Price, shape.prices);
  section(S::TradingHeading, S::Trading, shape.trading);
  section(S::PriorHeading, S::Prior, shape.prior);
  section(S::RulesHeading, S::Rule, shape.rules);
  section(S::CountervailingHeading, S::Countervailing, shape.countervailing);
  section(S::QuotasHeading, S::Quota, shape.quotas);
  section(S::TemporaryHeading, S::Temporary, shape.temporary);
  section(S::AladiHeading, S::Aladi, shape.aladi);
  // The flag alone does not bring the heading: with a count of 0, section() adds nothing.
  if (shape.aplicaIeps) section(S::IepsHeading, S::Ieps, shape.ieps);
  if (shape.observations) bands.push_back({S::Observations});
  bands.push_back({S::UpdateDate});
  return bands;
}

}  // namespace orvek::output
