#include "tariff/line_details.h"

#include "tariff/tariff_texts.h"

namespace orvek::tariff {

namespace {

QString column(const TextRows& rows, int c) {
  if (rows.empty() || rows.front().size() <= c) return {};
  return rows.front().at(c);
}

}  // namespace

LineDetailsLoader::LineDetailsLoader(StatementRunner& runner, SqlForms forms)
    : runner_(runner), forms_(std::move(forms)) {}

TextRows LineDetailsLoader::runOrReport(const Statement& statement, const QString& prefix,
                                        QStringList& errors) {
  auto result = runner_.run(statement);
  if (!result) {
    errors << prefix + result.error().detail;
    return {};
  }
  return std::move(result.value());
}

LineDetails LineDetailsLoader::load(const LineRow& row) {
  LineDetails d;
  const RefreshPlan plan = refreshPlan(row.nivel, row.fraccion);
  for (Tab t : plan.disable) d.tabEnabled[t] = false;
  if (!plan.details) return d;
  buildLegend(row, d);
  d.informacionGeneral = headLine(row.fraccionPunto, row.nico, row.descripcion);
  if (plan.generalInformation) {
    buildGeneralInformation(row, d);
    d.picturesApply = true;
    d.pictureCount = pictureCount(row.fraccion, d.errors);
    if (d.pictureCount >= 1) d.firstPicture = picturePath(row.fraccion, 1, d.errors);
  }
  if (plan.countMeasures) countMeasures(row, d);
  return d;
}

void LineDetailsLoader::buildLegend(const LineRow& row, LineDetails& d) {
  const QString code = row.fraccion;
  LegendData data;
  data.code = code;
  data.nico = row.nico;
  {
    auto chapter = runner_.run(chapterStatement(forms_, chapterOf(code)));
    if (chapter && !chapter->empty()) {
      data.seccion = column(*chapter, 0);
      data.seccionNombre = column(*chapter, 1);
      data.capituloNombre = column(*chapter, 2);
    }
  }
  d.nationalNotes = TextRows{};
  if (!notesCountApplies(code)) {
    d.tabEnabled[Tab::NotasNacionales] = false;
  } else {
    const auto count = runOrReport(notesCountStatement(forms_, headingOf(code)),
                                   QStringLiteral("Error cuenta notas: "), d.errors);
    d.tabEnabled[Tab::NotasNacionales] = firstNumber(count) != 0;
    d.nationalNotes = runOrReport(notesListStatement(forms_, headingOf(code)),
                                  QStringLiteral("Error al Construir notas: "), d.errors);
  }
  data.headingDescription = column(runOrReport(headingStatement(forms_, headingOf(code)),
                                               QStringLiteral("Error al tomar Partida: "), d.errors),
                                   0);
  if (code.size() >= 6) {
    const auto subs = runOrReport(subheadingStatement(forms_, subheadingOf(code)),
                                  QStringLiteral("Error al tomar subpartida: "), d.errors);
    for (const QStringList& r : subs) data.subheadings.emplace_back(r.value(0), r.value(1));
  }
  if (code.size() == 8) {
    const auto line = runOrReport(lineStatement(forms_, code), QStringLiteral("ERROR EN SUB"), d.errors);
    data.line = {column(line, 0), column(line, 1)};
  }
  if (!row.nico.isEmpty()) {
    const auto nico =
        runOrReport(nicoStatement(forms_, code, row.nico), QStringLiteral("ERROR EN SUB"), d.errors);
    data.nicoFraccionPunto = column(nico, 0);
    data.nicoCode = column(nico, 1);
    data.nicoDescripcion = column(nico, 2);
  }
  d.leyenda = tariff::buildLegend(data);
}

void LineDetailsLoader::buildGeneralInformation(const LineRow& row, LineDetails& d) {
  GeneralInfoData data;
  std::vector<InfoEntry>* targets[] = {&data.imports, &data.exports, &data.observations};
  for (int tipo = 1; tipo <= 3; ++tipo) {
    const auto rows =
        runOrReport(generalInfoStatement(forms_, row.fraccion, row.nico, tipo), QString(), d.errors);
    for (const QStringList& r : rows) targets[tipo - 1]->push_back({r.value(0), r.value(1)});
  }
  d.informacionGeneral = tariff::buildGeneralInformation(d.informacionGeneral, data);
}

void LineDetailsLoader::countMeasures(const LineRow& row, LineDetails& d) {
  const QString& code = row.fraccion;
  for (const MeasureCount& count : measureCounts()) {
    if (count.tab == Tab::Tlc && code.size() != 8) {
      d.tabEnabled[Tab::Tlc] = false;
      continue;
    }
    const auto rows =
        runOrReport(measureCountStatement(forms_, count, code, row.nico), count.errorPrefix, d.errors);
    const bool any = firstNumber(rows) != 0;
    d.tabEnabled[count.tab] = any;
    if (!any) continue;
    switch (count.tab) {
      case Tab::Prosec:
        d.prosecLines = TextRows{};
        d.prosecSectors = TextRows{};
        if (code.size() != 6) {
          d.prosecLines = runOrReport(prosecLinesStatement(forms_, code),
                                      QStringLiteral("Error al listar fracciones prosec: "), d.errors);
          if (!d.prosecLines->empty())
            d.prosecSectors = prosecSectors(d.prosecLines->front().value(0), d.errors);
        }
        break;
      case Tab::Tlc: {
        d.treatyGrounds = runOrReport(treatyGroundsStatement(forms_, code),
                                      QStringLiteral("Error al listar fundamentos: "), d.errors);
        d.tipatGrounds = runOrReport(tipatGroundsStatement(forms_, code),
                                     QStringLiteral("Error al listar fundamentos fecha: "), d.errors);
        for (auto* list : {&*d.treatyGrounds, &*d.tipatGrounds}) {
          for (QStringList& r : *list) {
            if (r.size() > 6) r[6] = r[6].left(20);
          }
        }
        break;
      }
      case Tab::Aladi:
        d.aladiAgreements = runOrReport(aladiAgreementsStatement(forms_, code),
                                        QStringLiteral("Error al listar acuerdos Aladi: "), d.errors);
        d.aladiCountries = TextRows{};
        if (!d.aladiAgreements->empty())
          d.aladiCountries = aladiCountries(code, d.aladiAgreements->front().value(0), d.errors);
        break;
      case Tab::Regulaciones:
        d.regulations = runOrReport(regulationsStatement(forms_, code, row.nico), QString(), d.errors);
        break;
      case Tab::Noms:
        d.noms = runOrReport(nomsStatement(forms_, code, row.nico), QStringLiteral("Error al Contar NOMS: "),
                             d.errors);
        break;
      default:
        break;
    }
  }
  // Lists of tabs whose count found nothing are emptied, so that no rows of
  // an earlier line remain behind a disabled tab.
  if (!d.tabEnabled[Tab::Prosec]) d.prosecLines = d.prosecSectors = TextRows{};
  if (!d.tabEnabled[Tab::Tlc]) d.treatyGrounds = d.tipatGrounds = TextRows{};
  if (!d.tabEnabled[Tab::Aladi]) d.aladiAgreements = d.aladiCountries = TextRows{};
  if (!d.tabEnabled[Tab::Regulaciones]) d.regulations = TextRows{};
  if (!d.tabEnabled[Tab::Noms]) d.noms = TextRows{};
}

TextRows LineDetailsLoader::prosecSectors(const QString& code, QStringList& errors) {
  return runOrReport(prosecSectorsStatement(forms_, rtrim(code)), QStringLiteral("Error Fracciones Prosec: "),
                     errors);
}

TextRows LineDetailsLoader::aladiCountries(const QString& code, const QString& acuerdo, QStringList& errors) {
  return runOrReport(aladiCountriesStatement(forms_, code, rtrim(acuerdo)),
                     QStringLiteral("Error al listar ALADI: "), errors);
}

long long LineDetailsLoader::pictureCount(const QString& code, QStringList& errors) {
  auto result = runner_.run(imageCountStatement(forms_, code));
  if (!result) {
    errors << QStringLiteral("sImagenes");
    return 0;
  }
  return firstNumber(*result);
}

QString LineDetailsLoader::picturePath(const QString& code, int index, QStringList& errors) {
  const auto rows = runOrReport(imagePathsStatement(forms_, code), QStringLiteral("sImagenes: "), errors);
  if (index < 1 || index > static_cast<int>(rows.size())) return {};
  return rtrim(rows.at(index - 1).value(0));
}

TextRows LineDetailsLoader::childRows(const ChildListDefinition& spec, const LineRow& row,
                                      QStringList& errors) {
  TextRows rows = runOrReport(childListStatement(forms_, spec, row.fraccion, row.nico), QString(), errors);
  for (QStringList& r : rows) {
    for (size_t i = 0; i < spec.columns.size() && i < static_cast<size_t>(r.size()); ++i) {
      if (spec.columns[i].places >= 0) r[i] = formatDecimalText(r[i], spec.columns[i].places);
    }
  }
  return rows;
}

}  // namespace orvek::tariff
