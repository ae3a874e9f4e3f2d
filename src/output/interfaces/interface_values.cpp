#include "output/interfaces/interface_values.h"

#include <algorithm>
#include <array>
#include <string>

#include "data/rules/publication_dates.h"
#include "platform/clip.h"

namespace orvek::output::interfaces {

namespace {

// The digits of 0 <= value < 10^width, zeros in front, at `out`.
void putDigits(QChar* out, int value, int width) {
  for (int i = width - 1; i >= 0; --i, value /= 10) out[i] = QChar(u'0' + value % 10);
}

constexpr std::array<SectorKey, 36> kSectorKeys{{
    {"I", "I"},
    {"IIa", "II-A"},
    {"IIb", "II-B"},
    {"III", "III"},
    {"IV", "IV"},
    {"V", "V"},
    {"VI", "VI"},
    {"VII", "VII"},
    {"VIII", "VIII"},
    {"XI", "XI"},
    {"XII", "XII"},
    {"XXI", "XXI"},
    {"XIV", "XIV"},
    {"XVa", "XV-A"},
    {"XVb", "XV-B"},
    {"XVI", "XVI"},
    {"XVII", "XVII"},
    {"XVIII", "XVIII"},
    {"XIX", "XIX"},
    {"XIXa", "XIX-A"},
    {"XIXb", "XIX-B"},
    {"XXa", "XX-A"},
    {"XXb", "XX-B"},
    {"XXc", "XX-C"},
    {"XXII", "XXII"},
    {"XXIIIa", "XXIII-A"},
    {"XXIIIb", "XXIII-B"},
    {"XXIIIc", "XXIII-C"},
    {"XXIIId", "XXIII-D"},
    {"XXIIIe", "XXIII-E"},
    {"XXIIIf", "XXIII-F"},
    {"XXIIIg", "XXIII-G"},
    {"XXIIIh", "XXIII-H"},
    {"XXIIIi", "XXIII-I"},
    {"XXIIIj", "XXIII-J"},
    {"XXIV", "XXIV"},
}};

constexpr std::array<PaisVastera, 19> kPaisesVastera{{
    {"USA", "EUA", "CAN"},  {"CAN", "CAN", "CAN"},  {"EMU", "CUE", "UE"},   {"CHE", "SUI", "AELC"},
    {"NOR", "NOR", "AELC"}, {"ISL", "ISL", "AELC"}, {"LIE", "LIE", "AELC"}, {"ISR", "ISR", "ISR"},
    {"GTM", "GUA", "GSH"},  {"SLV", "SAL", "CA"},   {"HND", "HON", "CA"},   {"NIC", "NIC", "CA"},
    {"CRI", "CR", "CR"},    {"COL", "COL", "COL"},  {"JPN", "JAP", "JAP"},  {"CHL", "CHI", "CHI"},
    {"URY", "URU", "URU"},  {"PER", "PER", "PER"},  {"BOL", "BOL", "BOL"},
}};

constexpr std::array<PaisPrisma, 33> kPaisesPrisma{{
    {"CHL", "CL", "TRATADO"}, {"COL", "CO", "TRATADO"}, {"CRI", "CR", "TRATADO"}, {"GTM", "GT", "TRATADO"},
    {"HND", "HN", "TRATADO"}, {"NIC", "NI", "TRATADO"}, {"SLV", "SV", "TRATADO"}, {"EMU", "AT", "TLCUE"},
    {"EMU", "BE", "TLCUE"},   {"EMU", "DE", "TLCUE"},   {"EMU", "DK", "TLCUE"},   {"EMU", "ES", "TLCUE"},
    {"EMU", "FI", "TLCUE"},   {"EMU", "FR", "TLCUE"},   {"EMU", "GB", "TLCUE"},   {"EMU", "GR", "TLCUE"},
    {"EMU", "IE", "TLCUE"},   {"EMU", "IT", "TLCUE"},   {"EMU", "LU", "TLCUE"},   {"EMU", "NL", "TLCUE"},
    {"EMU", "PT", "TLCUE"},   {"EMU", "SE", "TLCUE"},   {"ISR", "IL", "TLCISR"},  {"CAN", "CA", "TLCAN"},
    {"MEX", "MX", "TLCAN"},   {"USA", "US", "TLCAN"},   {"CHE", "CH", "TLCAELC"}, {"ISL", "IS", "TLCAELC"},
    {"LIE", "LI", "TLCAELC"}, {"NOR", "NO", "TLCAELC"}, {"JPN", "JP", "TRATADO"}, {"URY", "UR", "TRATADO"},
    {"PER", "PE", "TRATADO"},
}};

}  // namespace

QString isoDate(QStringView dof) {
  // dofYear gives 1990 to 2089 and the two-digit parts 0 to 99: "yyyy-mm-dd",
  // written in place (a line of the interfaces dates most of its fields).
  QString date(10, u'-');
  QChar* out = date.data();
  putDigits(out, data::rules::dofYear(dof), 4);
  putDigits(out + 5, data::rules::dofPart(dof.mid(3, 2)), 2);
  putDigits(out + 8, data::rules::dofPart(dof.left(2)), 2);
  return date;
}

QString longDate(QStringView dof) {
  // The stored date is eight characters wide: a shorter text is blank-padded.
  // dofYear gives 1990 to 2099: written in place, as isoDate does.
  QString date(10, u' ');
  QChar* out = date.data();
  const QStringView day = dof.left(6);
  std::copy(day.begin(), day.end(), out);
  putDigits(out + 6, data::rules::dofYear(dof), 4);
  return date;
}

QString storedDate(QStringView dof) { return dof.left(8).toString().leftJustified(8, u' '); }

QString plainNumber(const data::Decimal& value) { return value.toString(); }

std::optional<data::Decimal> numberOf(QStringView text) { return data::Decimal::fromString(text.trimmed()); }

QString limpiarTexto(QStringView text) {
  const QStringView clippedText = platform::withoutTrailingBlanks(text);
  QString result(1, u' ');
  result.reserve(clippedText.size() + 1);
  for (QChar c : clippedText) result += (c == u'\r' || c == u'\n' || c == u',') ? QChar(u' ') : c;
  return result;
}

QString cleanedDescription(QStringView text) {
  return platform::withoutTrailingBlanks(limpiarTexto(text)).left(99).toString();
}

std::span<const SectorKey> sectorKeys() { return kSectorKeys; }

QString vasteraSector(const QString& sector) {
  for (const SectorKey& key : kSectorKeys)
    if (sector == QLatin1String(key.kavel)) return QString::fromLatin1(key.vastera);
  return sector;
}

std::span<const PaisVastera> paisesVastera() { return kPaisesVastera; }

const PaisVastera* findPaisVastera(QStringView pais) {
  for (const PaisVastera& row : kPaisesVastera)
    if (pais == QLatin1String(row.kavel)) return &row;
  return nullptr;
}

std::span<const PaisPrisma> paisesPrisma() { return kPaisesPrisma; }

// Every country key has three letters: compared without measuring them each time.
static_assert(std::all_of(kPaisesPrisma.begin(), kPaisesPrisma.end(), [](const PaisPrisma& row) {
  return std::char_traits<char>::length(row.kavel) == 3;
}));

const PaisPrisma* findPaisPrisma(QStringView pais) {
  for (const PaisPrisma& row : kPaisesPrisma)
    if (pais == QLatin1StringView(row.kavel, 3)) return &row;
  return nullptr;
}

}  // namespace orvek::output::interfaces
