/*
 * Builds the display texts of a tariff row: legend, head line, general information, wrapped notes,
 * description tooltip and decimal values. The two long texts grow through appendPiece, which
 * strips the blanks at the end of what is already there, so spacing has to lead the next piece or
 * be closed by a break. buildGeneralInformation takes a finished head line as its start and adds
 * the import, export and observation sections in that order. Positions in the wrapping code are
 * 1-based.
 */
#include "tariff/tariff_texts.h"

#include "data/messages.h"

namespace orvek::tariff {

namespace {

const QString kBreak = QString::fromLatin1(kCrLf);

// Position (1-based) of the first blank at or after `from`, or 0 when none.
int firstBlankFrom(const QString& text, int from) {
  // A start beyond the end skips the loop and gives 0, which wrapNote relies on for its last line;
  // `from` must be at least 1.
  for (int i = from; i <= text.size(); ++i) {
    if (text.at(i - 1) == QLatin1Char(' ')) return i;
  }
  return 0;
}

// Characters from..to, 1-based and inclusive.
QString slice(const QString& text, int from, int to) { return text.mid(from - 1, to - from + 1); }

// Each entry ends with its own break, so the extra one before the second and later entries leaves
// an empty line between them. The sentence for none appears just for an empty list, not for
// entries with blank text.
void appendEntries(QString& target, const std::vector<InfoEntry>& entries, const QString& noneSentence) {
  int count = 0;
  for (const InfoEntry& e : entries) {
    if (count > 0) appendPiece(target, kBreak);
    appendPiece(target, rtrim(e.text) + kBreak);
    const QString note = rtrim(e.note);
    if (!note.isEmpty()) appendPiece(target, wrapNote(note));
    ++count;
  }
  if (count == 0) appendPiece(target, noneSentence + kBreak);
}

}  // namespace

// Strips the blank character only; tabs and line breaks at the end stay, so breaks already
// appended survive appendPiece.
QString rtrim(const QString& text) {
  int n = text.size();
  while (n > 0 && text.at(n - 1) == QLatin1Char(' ')) --n;
  return text.left(n);
}

QString withLfLineEnds(const QString& text) {
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return t;
}

// Trims the target, not the piece: "A  " plus " B" gives "A B", and blanks ending the piece last
// until the next call.
void appendPiece(QString& target, const QString& piece) {
  target = rtrim(target);
  target += piece;
}

QString descriptionTooltip(const QString& description) {
  const QString d = rtrim(description);
  if (d.size() <= 100) return d;
  QString out;
  out.reserve(d.size() + d.size() / 50);
  // The limit grows by 100 from its old value, not from the break. With blanks at 130 and 205,
  // breaks follow both; a blank at exactly 100 causes none.
  int limit = 100;
  for (int i = 1; i <= d.size(); ++i) {
    const QChar ch = d.at(i - 1);
    out += ch;
    if (i > limit && ch == QLatin1Char(' ')) {
      out += kBreak;
      limit += 100;
    }
  }
  return out;
}

QString headLine(const QString& fraccionPunto, const QString& nico, const QString& descripcion) {
  QString out = rtrim(fraccionPunto) + QStringLiteral("   ");
  const QString n = rtrim(nico);
  if (!n.isEmpty()) out += n + QStringLiteral("   ");
  out += rtrim(descripcion) + kBreak + kBreak;
  return out;
}

// Cuts at the first blank at or after 45 characters, so lines can run longer and words stay whole.
// With 120 characters and blanks at 48 and 95, the cuts fall at 48 and 95 and the rest is the last
// line. An empty note still gives the lead, which is why appendEntries tests for one first.
QString wrapNote(const QString& note) {
  const QString n = rtrim(note);
  const int length = n.size();
  const QString lead = QStringLiteral("   - ");
  if (length <= 45) return lead + n + kBreak;
  int c = firstBlankFrom(n, 45);
  // Without a blank the whole note is the first line, and a start past the end keeps the loop from
  // running.
  if (c == 0) c = length + 1;
  QString out = lead + slice(n, 1, std::min(c, length)) + kBreak;
  int s = c;
  while (s <= length) {
    int p = firstBlankFrom(n, s + 45);
    if (p == 0) p = length;
    out += QStringLiteral("     ") + slice(n, s, p) + kBreak;
    s = p + 1;
  }
  return out;
}

// A code that does not start with a number gives 0, which the legend prints as 00.
int chapterOf(const QString& code) {
  bool ok = false;
  const int n = code.left(2).trimmed().toInt(&ok);
  return ok ? n : 0;
}

QString headingOf(const QString& code) { return code.left(4); }
QString subheadingOf(const QString& code) { return code.left(6); }

// The code's length selects the parts: subheadings from 6 characters, the line at exactly 8. The
// NICO depends only on its own field. Later parts lead with their break, so the legend ends
// without one.
QString buildLegend(const LegendData& data) {
  const QString code = rtrim(data.code);
  QString t;
  appendPiece(t, QStringLiteral(" SECCION ") + rtrim(data.seccion) + kBreak + QStringLiteral("   ") +
                     rtrim(data.seccionNombre) + kBreak + QStringLiteral("CAPITULO ") +
                     QStringLiteral("%1").arg(chapterOf(code), 2, 10, QLatin1Char('0')) + kBreak +
                     QStringLiteral("   ") + rtrim(data.capituloNombre));
  appendPiece(t, kBreak + kBreak);
  appendPiece(t, headingOf(code) + QStringLiteral("  ") + rtrim(data.headingDescription));
  if (code.size() >= 6) {
    for (const auto& [punto, desc] : data.subheadings) {
      // Pads or cuts to exactly seven characters so that the descriptions line up.
      const QString seven = rtrim(punto).leftJustified(7, QLatin1Char(' '), true);
      appendPiece(t, kBreak + seven + QLatin1Char(' ') + rtrim(desc));
    }
  }
  if (code.size() == 8) appendPiece(t, kBreak + data.line.first + data.lineGap + data.line.second);
  if (!rtrim(data.nico).isEmpty()) {
    appendPiece(t, kBreak + rtrim(data.nicoFraccionPunto) + QLatin1Char(' ') + rtrim(data.nicoCode) +
                       QLatin1Char(' ') + rtrim(data.nicoDescripcion));
  }
  return t;
}

QString buildGeneralInformation(const QString& headLineText, const GeneralInfoData& data) {
  // Stands in for a list that could not be read, so that a failed read is not shown as "no permit
  // required".
  const QString unread = QString::fromUtf16(data::kUnreadDetails) + kBreak;
  QString t = headLineText;
  appendPiece(t, QStringLiteral("        INFORMACION DE IMPORTACION ") + kBreak + kBreak);
  if (data.importsUnread) {
    appendPiece(t, unread);
  } else {
    appendEntries(t, data.imports,
                  QStringLiteral("No requiere ningún tipo de Regulación o Permiso para su Importación."));
  }
  appendPiece(t, kBreak + QStringLiteral("        INFORMACION DE EXPORTACION ") + kBreak + kBreak);
  if (data.exportsUnread) {
    appendPiece(t, unread);
  } else {
    appendEntries(t, data.exports,
                  QStringLiteral("No requiere ningún tipo de Regulación o Permiso para su Exportación."));
  }
  if (data.observationsUnread) {
    appendPiece(t, kBreak + QStringLiteral("        OBSERVACIONES ") + kBreak + kBreak + unread);
    return t;
  }
  int count = 0;
  for (const InfoEntry& e : data.observations) {
    // The heading is written with the first entry, so a list that was read but is empty leaves no
    // section at all.
    if (count == 0) {
      appendPiece(t, kBreak + QStringLiteral("        OBSERVACIONES ") + kBreak + kBreak);
    } else {
      appendPiece(t, kBreak);
    }
    appendPiece(t, rtrim(e.text) + kBreak);
    appendPiece(t, wrapNote(e.note));
    ++count;
  }
  return t;
}

// Rounds on the digits themselves, halves away from zero, so no binary floating-point error
// enters: "-2.345" to 2 places gives "-2.35". Text that is not a plain number comes back
// unchanged. `places` must not be negative.
QString formatDecimalText(const QString& text, int places) {
  QString s = text.trimmed();
  if (s.isEmpty()) return text;
  bool negative = false;
  if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) {
    negative = s.at(0) == QLatin1Char('-');
    s = s.mid(1);
  }
  // A driver may give a floating value in exponent form ("1.5e-05"); the
  // point is moved by the exponent, digit by digit.
  int exponent = 0;
  const int e = s.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
  if (e >= 0) {
    bool ok = false;
    exponent = s.mid(e + 1).toInt(&ok);
    // The bound also limits how many zeros the shift below can add.
    if (!ok || s.mid(e + 1).isEmpty() || exponent < -400 || exponent > 400) return text;
    s = s.left(e);
  }
  const int dot = s.indexOf(QLatin1Char('.'));
  QString intPart = dot < 0 ? s : s.left(dot);
  QString frac = dot < 0 ? QString() : s.mid(dot + 1);
  if (intPart.isEmpty()) intPart = QStringLiteral("0");
  for (const QChar c : intPart + frac) {
    if (!c.isDigit()) return text;
  }
  if (exponent != 0) {
    const QString all = intPart + frac;
    // Where the point falls within the joined digits: "1.5e-05" gives 1 - 5 = -4, so four zeros go
    // before "15" and the fraction is "000015".
    const int point = static_cast<int>(intPart.size()) + exponent;
    if (point <= 0) {
      intPart = QStringLiteral("0");
      frac = QString(-point, QLatin1Char('0')) + all;
    } else if (point >= all.size()) {
      intPart = all + QString(point - all.size(), QLatin1Char('0'));
      frac.clear();
    } else {
      intPart = all.left(point);
      frac = all.mid(point);
    }
  }
  // Read before the next line cuts off the deciding digit.
  const bool roundUp = frac.size() > places && frac.at(places).digitValue() >= 5;
  frac = frac.left(places).leftJustified(places, QLatin1Char('0'));
  QString digits = intPart + frac;
  if (roundUp) {
    int i = digits.size() - 1;
    // Carries through nines: "9.996" to 2 places turns 999 into 000, and the prepended 1 makes it
    // "10.00".
    while (i >= 0) {
      if (digits.at(i) == QLatin1Char('9')) {
        digits[i] = QLatin1Char('0');
        --i;
      } else {
        digits[i] = QChar(digits.at(i).unicode() + 1);
        break;
      }
    }
    if (i < 0) digits.prepend(QLatin1Char('1'));
  }
  QString whole = digits.left(digits.size() - places);
  while (whole.size() > 1 && whole.startsWith(QLatin1Char('0'))) whole.remove(0, 1);
  QString out = whole;
  if (places > 0) out += QLatin1Char('.') + digits.right(places);
  // Checked after rounding, so "-0.004" to 2 places becomes "0.00" without a sign.
  bool zero = true;
  for (const QChar c : digits) zero = zero && c == QLatin1Char('0');
  if (negative && !zero) out.prepend(QLatin1Char('-'));
  return out;
}

}  // namespace orvek::tariff
