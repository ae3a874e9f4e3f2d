/*
 * Turns database rows into the text lines of each export layout. Every builder works alone on its
 * arguments and keeps no state between calls: it clips the texts, converts the rates and joins the
 * fields with the chosen separator. Most texts are handled as views into the caller's rows and
 * copied once, when the line is joined. The order in which a builder appends lines is the order of
 * the records in the file, and empty fields are kept so that later ones stay in position.
 */
#include "output/interfaces/interface_layouts.h"

#include <algorithm>

#include "output/interfaces/interface_values.h"
#include "platform/clip.h"

namespace orvek::output::interfaces {

namespace {

using platform::clipped;

// The text without its trailing blanks, without a copy.
QStringView view(const QString& text) { return platform::withoutTrailingBlanks(text); }

// The fields behind one another, the separator between them, built in one text.
QString joined(std::initializer_list<QStringView> fields, QChar separator) {
  // n fields take n - 1 separators, so the list needs at least one field. For "a", "" and "b" the
  // size is 2 + 2 = 4 and the text "a||b". The count must be exact, since the buffer starts
  // uninitialized and is filled through a bare pointer.
  qsizetype size = static_cast<qsizetype>(fields.size()) - 1;
  for (QStringView f : fields) size += f.size();
  QString out(size, Qt::Uninitialized);
  QChar* to = out.data();
  bool first = true;
  for (QStringView f : fields) {
    if (!first) *to++ = separator;
    to = std::copy(f.begin(), f.end(), to);
    first = false;
  }
  return out;
}

// A value the query returned, written as a plain number; empty when it is none.
QString plainText(const QString& text) {
  const auto value = numberOf(text);
  return value ? plainNumber(*value) : QString();
}

// A text without a number becomes a default Decimal and the caller gets no sign of it; plainText
// keeps that case apart as an empty field.
data::Decimal valueOf(const QString& text) { return numberOf(text).value_or(data::Decimal()); }

// Halves move away from zero: 2.5 gives 3 and -2.5 gives -3.
QString whole(const data::Decimal& value) {
  return QString::number(value.toInt(data::Rounding::HalfAwayFromZero));
}

// The NICO follows the code with no separator, so "01012101" and "00" give "0101210100" as a
// single field.
QString lineOf(const QString& fraccion, const QString& nico, bool bandSub) {
  return bandSub ? clipped(fraccion) + clipped(nico) : clipped(fraccion);
}

// The ALADI rate of Interfaz 1, 2 and 3: the import rate as returned for the
// rows that grant nothing, otherwise (100 - preference) x import / 100, exact.
QString aladiRate(const AladiRow& aladi, const QString& advImpoNum) {
  const QString tasaTxt = clipped(aladi.tasaTxt);
  // The markers are looked for in the text column, not in tasaNum. For other rows a preference of
  // 20 on an import rate of 15.00 gives (100 - 20) x 15 / 100 = 12.
  if (tasaTxt == u"EXCL" || tasaTxt == u"-1" || tasaTxt == u"-2") return clipped(advImpoNum);
  const data::Decimal product = (data::Decimal(100) - valueOf(aladi.tasaNum)) * valueOf(advImpoNum);
  return plainNumber(
      product.dividedBy(data::Decimal(100), data::Decimal::kMaxPlaces).value_or(data::Decimal()));
}

// Rate of a treaty line of Interfaz 1/3: the import rate when excluded, "0"
// when exempt, the text otherwise.
QStringView treatyRate(QStringView tasaTxt, QStringView importRate) {
  // The result is a view of an argument or of a literal, so the caller's texts must outlive it.
  if (tasaTxt == u"EXCL") return importRate;
  if (tasaTxt == u"Ex." || tasaTxt == u"Ex") return u"0";
  return tasaTxt;
}

// Expects a code already clipped; the comparison is exact, letter case included.
bool isNorthAmerican(QStringView pais) { return pais == u"USA" || pais == u"CAN" || pais == u"MEX"; }

// Innova receives a zero rate as -0.01: "0.00" becomes "-0.01", while "15.00" and texts that are
// not numbers pass through clipped.
QString zeroAsInnova(const QString& text) {
  const auto value = numberOf(text);
  return value && value->isZero() ? QStringLiteral("-0.01") : clipped(text);
}

QString quoted(const QString& text, bool quote) { return quote ? u'"' + text + u'"' : text; }

}  // namespace

// Only ".csv", in whatever letter case, selects the comma; everything else gets the bar.
QChar separatorFor(const QString& extension) {
  return extension.compare(u".csv", Qt::CaseInsensitive) == 0 ? QChar(u',') : QChar(u'|');
}

// Appends the general rates, then treaties, PROSEC and ALADI, each group under its own option.
// Child rows keep the order they arrive in, so sorting is up to the caller.
QStringList interfaz13Lines(Interfaz13 layout, const Interfaz13Options& options, const MexLineRow& row,
                            const std::vector<TreatyRow>& treaties, const std::vector<ProsecRow>& prosec,
                            const std::vector<AladiRow>& aladi) {
  const bool three = layout == Interfaz13::Interfaz3;
  const QString line = lineOf(row.fraccion, row.nico, options.bandSub);
  const QStringView unit = view(row.umclave);
  const QStringView description = view(row.descripcion);
  const QStringView importRate = view(row.advImpoNum);
  QStringList lines;
  lines.reserve(2 + static_cast<qsizetype>(treaties.size() + prosec.size() + aladi.size()));
  // Every line has the same seven fields. The general rates pass an empty party, which leaves two
  // separators together: code|date|unit|IGI||15.00|description.
  auto add = [&](QStringView date, QStringView kind, QStringView party, QStringView rate) {
    lines << joined({line, date, unit, kind, party, rate, description}, options.separator);
  };

  if (options.tarifaGeneral) {
    const QString date = isoDate(row.dof);
    add(date, u"IGI", {}, importRate);
    add(date, u"EXP", {}, view(row.advExpoNum));
  }
  if (options.tlc) {
    // This fixed line stands in for Mexico's treaty rows, which the loop below skips in Interfaz
    // 3; that way MEX appears at most once.
    if (three && options.incluirTlcMex) add(u"2002-12-31", u"TLC", u"MEX", u"0");
    for (const TreatyRow& treaty : treaties) {
      const QStringView pais = view(treaty.pais);
      const QStringView tasaTxt = view(treaty.tasaTxt);
      if (!three) {
        // Tested before the country lookup: an EMU row gets the import rate whatever its own rate
        // text says.
        if (pais == u"EMU") {
          add(isoDate(treaty.dof), u"TLCUE", pais, importRate);
          continue;
        }
        const PaisPrisma* found = findPaisPrisma(pais);
        // A country without an entry in the table yields no line. This holds for USA, CAN and MEX
        // too, although their kind does not come from the entry.
        if (!found) continue;
        const QString kind =
            isNorthAmerican(pais) ? QStringLiteral("TLCAN") : QString::fromLatin1(found->tratado);
        add(isoDate(treaty.dof), kind, pais, treatyRate(tasaTxt, importRate));
      } else {
        const QString date = isoDate(treaty.dof);
        const PaisVastera* found = findPaisVastera(pais);
        if (!found || pais == u"MEX") continue;
        // The United States and Canada get a bare "TLC"; other countries add the prefix of their
        // entry. The party field carries the entry's own code, not the one from the row.
        const QString kind = isNorthAmerican(pais)
                                 ? QStringLiteral("TLC")
                                 : QStringLiteral("TLC") + QString::fromLatin1(found->prefijo);
        add(date, kind, QString::fromLatin1(found->vastera), treatyRate(tasaTxt, importRate));
      }
    }
  }
  if (options.prosec) {
    for (const ProsecRow& p : prosec) {
      const QStringView sector = view(p.sector);
      // The temporary texts made here live until add returns, and by then joined has copied them
      // into the line.
      add(isoDate(p.dof), u"PROSEC", three ? vasteraSector(sector.toString()) : sector,
          whole(valueOf(p.tipoTasa)));
    }
  }
  if (options.aladi) {
    for (const AladiRow& a : aladi) {
      QStringView pais = view(a.pais);
      // Interfaz 3 writes PAR where the row has PRY; Interfaz 1 keeps the row's code.
      if (three && pais.compare(u"PRY", Qt::CaseInsensitive) == 0) pais = u"PAR";
      add(isoDate(a.dof), three ? u"TRATADO" : u"ALADI", pais, aladiRate(a, row.advImpoNum));
    }
  }
  return lines;
}

QStringList interfaz2Lines(const Interfaz2Options& options, const Interfaz2Row& row,
                           const std::vector<ProsecRow>& prosec, const std::vector<AladiRow>& aladi,
                           const std::vector<TreatyRow>& treaties, const std::vector<HistoryRow>& history,
                           const std::vector<DutyRow>& duties) {
  const QString line = lineOf(row.fraccionPunto, row.nico, options.bandSub);
  const QChar sep = options.separator;
  QStringList lines;
  // The description is cut to 60 characters first and clipped afterwards, so a cut that falls
  // behind a blank leaves a shorter text without it.
  if (options.tarifaGeneral)
    lines << joined({line, clipped(row.descripcion.left(60)), clipped(row.umclave), clipped(row.advImpoNum),
                     clipped(row.advExpoNum)},
                    sep);
  if (options.prosec)
    for (const ProsecRow& p : prosec)
      lines << joined(
          {line, clipped(p.sector), clipped(p.sectorDescription), storedDate(p.dof), plainText(p.tasaNum)},
          sep);
  if (options.preferencia) {
    for (const AladiRow& a : aladi) {
      const QString pais = clipped(a.pais);
      lines << joined({line, pais, QStringLiteral("ALADI ") + pais, clipped(a.dof), plainText(a.tasaNum),
                       aladiRate(a, row.advImpoNum)},
                      sep);
    }
    for (const TreatyRow& t : treaties) {
      const QString pais = clipped(t.pais);
      const auto tasa1 = numberOf(t.tasa1Num);
      // A number of -1 means that the rate is in the text: "-1.00" with "Ex." writes "Ex.". The
      // result fills both rate fields, where an ALADI line has the preference and the computed
      // rate.
      const QString rate = tasa1 && *tasa1 == data::Decimal(-1) ? clipped(t.tasaTxt) : plainText(t.tasa1Num);
      lines << joined({line, pais, QStringLiteral("TLC ") + pais, clipped(t.dof), rate, rate}, sep);
    }
  }
  if (options.historico)
    for (const HistoryRow& h : history) lines << joined({line, clipped(h.dof), clipped(h.advImpo)}, sep);
  if (options.cuotas)
    for (const DutyRow& d : duties)
      lines << joined({line, clipped(d.producto), clipped(d.pais), clipped(d.empresa),
                       plainText(d.porcentaje), clipped(d.dof), plainText(d.dolares)},
                      sep);
  return lines;
}

QStringList innovaLines(const InnovaOptions& options, const InnovaRow& row,
                        const std::optional<QString>& usaTasaTxt, const std::vector<ProsecRow>& prosec) {
  QString usaRate;
  // Without a USA treaty row the field stays empty, which keeps it distinct from an exempt rate,
  // written as -0.01.
  if (usaTasaTxt) usaRate = *usaTasaTxt == u"Ex." ? QStringLiteral("-0.01") : clipped(*usaTasaTxt);
  QStringList lines;
  // Record 100 has twelve fields; the empty texts hold the places of those not supplied.
  if (options.registro100)
    lines << joined({QStringLiteral("100"), lineOf(row.fraccion, row.nico, options.bandSub),
                     cleanedDescription(row.descripcion), clipped(row.umAbreviacion), QString(), QString(),
                     zeroAsInnova(row.advImpoNum), usaRate, zeroAsInnova(row.advExpoNum), QString(),
                     clipped(row.derogada), QString()},
                    options.separator);
  // A 110 record carries no line code, so only its place behind the 100 record ties it to a tariff
  // line.
  if (options.registro110)
    for (const ProsecRow& p : prosec) {
      const auto tasa = numberOf(p.tasaNum);
      const QString rate = tasa && tasa->isZero() ? QStringLiteral("-0.01") : plainText(p.tasaNum);
      lines << joined({QStringLiteral("110"), clipped(p.sector), rate, QString(), QString()},
                      options.separator);
    }
  return lines;
}

bool interfaz5Writes(const Interfaz5Row& row) { return clipped(row.descripcion) != u"SUPRIMIDA"; }

QStringList interfaz5Lines(const Interfaz5Options& options, const Interfaz5Row& row,
                           const Interfaz5Sections& s) {
  QStringList lines;
  if (!interfaz5Writes(row)) return lines;
  // An upper bound: one G record, one record per child row, and two per regulation, which can
  // produce both an N and a D.
  lines.reserve(1 + static_cast<qsizetype>(s.treaties.size() + s.aladi.size() + s.prosec.size() +
                                           s.reglas.size() + s.duties.size() + s.quotas.size() +
                                           s.border.size() + 2 * s.regulations.size() + s.prices.size() +
                                           s.anexos.size() + s.usLines.size()));
  const QChar sep = options.separator;
  const QStringView line = view(row.fraccion);
  // Only the G and T records take the NICO; the other Mexican records use the plain code in
  // `line`.
  auto linePlus = [&](const QString& fraccion) { return lineOf(fraccion, row.nico, options.bandSub); };
  const data::Decimal importValue = valueOf(row.advImpoNum);
  const QString importWhole = whole(importValue);

  lines << joined({u"G", linePlus(row.fraccion), view(row.descripcion), longDate(row.dof), importWhole,
                   whole(valueOf(row.advExpoNum)), view(row.umclave)},
                  sep);
  for (const Interfaz5Treaty& t : s.treaties) {
    const QStringView pais = view(t.pais);
    const data::Decimal tasa = valueOf(t.tasa1Num);
    const QString code = isNorthAmerican(pais) ? QStringLiteral("TLCAN") : QStringLiteral("TLC").append(pais);
    // A treaty rate of -1 stands for the import rate, rounded to a whole number like the other T
    // rates here.
    lines << joined({u"T", linePlus(t.fraccion), code, pais, longDate(t.dof),
                     tasa == data::Decimal(-1) ? importWhole : whole(tasa)},
                    sep);
  }
  for (const Interfaz5Aladi& a : s.aladi) {
    const data::Decimal tasa = valueOf(a.tasaNum);
    QString rate;
    if (tasa == data::Decimal(-1)) {
      // Here the import rate goes out as stored, with its decimals, unlike the rounded one used
      // for treaties.
      rate = clipped(row.advImpoNum);
    } else {
      // Both operands are rounded before the product, which changes the result: import 12.50 with
      // preference 20 gives 13 x 80 / 100 = 10.4, not 10. Keep this order if the calculation is
      // shared with aladiRate, which does not round them.
      const data::Decimal preference(tasa.toInt(data::Rounding::HalfAwayFromZero));
      const data::Decimal importRounded(importValue.toInt(data::Rounding::HalfAwayFromZero));
      const data::Decimal product = importRounded * (data::Decimal(100) - preference);
      rate = plainNumber(product.dividedBy(data::Decimal(100), 2).value_or(data::Decimal()));
    }
    lines << joined({u"T", linePlus(a.fraccion), u"ALADI", view(a.pais), longDate(a.dof), rate}, sep);
  }
  for (const Interfaz5Prosec& p : s.prosec) {
    const QStringView sector = view(p.sector);
    // The letter repeats a lower-case a or b at the end of the sector; otherwise the field holds
    // one blank rather than nothing.
    const QStringView letter = sector.endsWith(u'a') ? u"a" : sector.endsWith(u'b') ? u"b" : u" ";
    lines << joined({u"P", line, sector, letter, longDate(p.dof), view(p.tasaTxt)}, sep);
  }
  for (const QString& regla : s.reglas) lines << joined({u"R", line, view(regla)}, sep);
  for (const Interfaz5Duty& d : s.duties) {
    auto amountOf = [](const QString& text) {
      // Rounded to cents first, then cut to whole units: 3.99 gives 3, but 3.996 becomes 4.00 and
      // gives 4.
      return valueOf(text).rounded(2).toInt(data::Rounding::TowardZero);
    };
    long long amount = amountOf(d.dolares);
    // The percentage takes over when the dollar amount comes out as 0, and nothing in the record
    // tells which of the two was used.
    if (amount == 0) amount = amountOf(d.porcentaje);
    lines << joined({u"C", line, view(d.producto), view(d.pais), view(d.empresa), QString::number(amount),
                     longDate(d.dof)},
                    sep);
  }
  for (const Interfaz5Quota& q : s.quotas) {
    const QStringView condicion = view(q.condicion);
    // The condition fills two fields of the U record.
    lines << joined({u"U", line, view(q.pais), longDate(q.dof), condicion, condicion}, sep);
  }
  for (const Interfaz5Border& b : s.border) {
    // All three conditions must hold for the northern strip, whose rate is then written as "Ex".
    // Any other row counts as border region and keeps its stored rate.
    const bool north = view(b.articulo) == u"5" && view(b.inciso) == u"I" && valueOf(b.tasa).isZero();
    lines << joined(
        {u"F", line, north ? u"FFN" : u"RF", north ? u"FRANJA FRONTERIZA NORTE" : u"REGION FRONTERIZA",
         longDate(b.dof), longDate(b.vigencia), north ? QStringView(u"Ex") : view(b.tasa)},
        sep);
  }
  // Two passes over the same rows put all N records ahead of the D records; a single loop would
  // interleave them. A row whose complement starts with NOM appears in both.
  for (const Interfaz5Regulation& r : s.regulations) {
    const QStringView complemento = view(r.complemento);
    if (complemento.startsWith(u"NOM"))
      lines << joined(
          {u"N", line, complemento, QStringLiteral("SUJETO A ").append(complemento), longDate(r.dof)}, sep);
  }
  for (const Interfaz5Regulation& r : s.regulations)
    lines << joined({u"D", line, view(r.permiso), view(r.acuerdo), view(r.condicion), longDate(r.dof)}, sep);
  for (const Interfaz5Price& p : s.prices)
    lines << joined({u"E", line, u"USA", {}, view(p.precio), view(p.descripcion), longDate(p.dof)}, sep);
  for (const QString& anexo : s.anexos) {
    const QStringView a = view(anexo);
    // The annex must match exactly once its trailing blanks are gone; any other text falls to code
    // 5.
    const bool transito = a == u"ANEXO 17";
    const bool padron = a == u"ANEXO 10";
    lines << joined({u"O", line,
                     transito ? u"1"
                     : padron ? u"2"
                              : u"5",
                     transito ? u"TRANSITO INTERNACIONAL"
                     : padron ? u"PADRON SECTORIAL"
                              : u"ADICIONALES"},
                    sep);
  }
  for (const Interfaz5UsLine& u : s.usLines) {
    const QStringView tarifa = view(u.tarifa1);
    // "Free" becomes 0 and "2.5%" loses its sign to give 2.5; compound or specific rates stay as
    // they are.
    const QStringView rate = tarifa == u"Free"       ? QStringView(u"0")
                             : tarifa.endsWith(u'%') ? tarifa.chopped(1)
                                                     : tarifa;
    // An H record is headed by the US code with its suffix, not by the Mexican line, and ends in
    // three empty fields.
    lines << joined({u"H",
                     clipped(u.fraccionMostrar).append(view(u.especifico)),
                     view(u.descripcion),
                     u"01/01/2040",
                     rate,
                     view(u.unidadCantidad),
                     {},
                     {},
                     {}},
                    sep);
  }
  return lines;
}

// The commas are part of the text, so this header only suits the comma layout. Its six names
// follow the field order of usGeneralLine and must change together with it.
QString usGeneralHeader() { return QStringLiteral("Fraccion,Descripci\u00f3n,Unidad,Rate 1,TLC,Rate 2"); }

QString usGeneralLine(QChar separator, const UsGeneralRow& row) {
  // Fields are quoted only with the comma separator, so that a comma inside a description does not
  // split the field.
  const bool quote = separator == u',';
  const QStringList fields{clipped(row.fraccionConPunto) + u'.' + clipped(row.especifico),
                           clipped(row.descripcion),
                           clipped(row.unidadCantidad),
                           clipped(row.tarifa1),
                           clipped(row.tlc),
                           clipped(row.tarifa2)};
  QStringList out;
  for (const QString& f : fields) out << quoted(f, quote);
  return out.join(separator);
}

QString usInnovaLine(QChar separator, const UsInnovaRow& row) {
  const bool quote = separator == u',';
  // Eighteen positions, of which five are filled; the rest stay empty, and the join writes 17
  // separators for every row. The indexes are the layout's column numbers counted from 0.
  QStringList fields(18);
  fields[0] = quoted(clipped(row.fraccionConPunto), quote);
  fields[1] = cleanedDescription(row.descripcion);
  fields[5] = quoted(clipped(row.unidadCantidad), quote);
  fields[8] = quoted(clipped(row.fraccMex), quote);
  fields[10] = quoted(clipped(row.digitos), quote);
  return fields.join(separator);
}

}  // namespace orvek::output::interfaces
