#include "tariff/rep_fracciones_usa.h"

#include "data/data_context.h"
#include "data/messages.h"
#include "data/table.h"
#include "kits/report/company_address.h"
#include "kits/statements/sql_file_statement_runner.h"
#include "platform/day_numbers.h"
#include "tariff/tariff_texts.h"
#include "tariff/us_tariff_sql.h"

namespace orvek::tariff {

using report::PrintContext;
using report::ReportBand;
using report::TextStyle;
using report::textStyle;

namespace {

constexpr int kProgressSteps = 15;
constexpr int kCodeLength = 19;

}  // namespace

report::PdfMetadata RepFraccionesUSA::pdfMetadata() {
  report::PdfMetadata m;
  m.title = QStringLiteral("Fraccion");
  m.subject = QStringLiteral("Fraccion");
  m.author = QStringLiteral("Quintavela");
  m.creator = QStringLiteral("Quintavela");
  return m;
}

RepFraccionesUSA::RepFraccionesUSA(data::DataContext& context, const QString& code)
    : context_(context), code_(code.left(kCodeLength)) {
  buildLayout();
}

void RepFraccionesUSA::buildLayout() {
  // Letter paper; bands 500 in from the left edge, 7500 wide.
  layout_.header =
      ReportBand(1500)
          .box(QRectF(0, 0, 7500, 1400), 20)
          .field(
              QRectF(100, 80, 7300, 300), [this](const PrintContext&) { return empresa_; },
              textStyle(14, true))
          .wrappedField(
              QRectF(100, 420, 7300, 500), [this](const PrintContext&) { return domicilio_; }, textStyle(8))
          .text(QRectF(100, 1050, 7300, 300), QStringLiteral("Harmonized Tariff of the United States"),
                textStyle(12, true, Qt::AlignHCenter | Qt::AlignTop));
  layout_.footer =
      ReportBand(250)
          .text(QRectF(5800, 0, 600, 200), QStringLiteral("Page"),
                textStyle(8, false, Qt::AlignRight | Qt::AlignTop))
          .pageNumber(QRectF(6450, 0, 350, 200), textStyle(8))
          .text(QRectF(6800, 0, 700, 200),
                QStringLiteral("of ") + QString::fromUtf16(report::kPageOfPagesPlaceholder), textStyle(8));
  sectionBand_ =
      ReportBand(260)
          .field(
              QRectF(0, 20, 1200, 220), [this](const PrintContext&) { return seccion_; }, textStyle(9, true))
          .wrappedField(
              QRectF(1300, 20, 6200, 220), [this](const PrintContext&) { return nombreSeccion_; },
              textStyle(9, true));
  chapterBand_ = ReportBand(260)
                     .text(QRectF(0, 20, 900, 220), QStringLiteral("CHAPTER"), textStyle(9, true))
                     .field(
                         QRectF(900, 20, 400, 220), [this](const PrintContext&) { return capitulo_; },
                         textStyle(9, true))
                     .wrappedField(
                         QRectF(1300, 20, 6200, 220), [this](const PrintContext&) { return nombreCapitulo_; },
                         textStyle(9));
  descriptionsBand_ = ReportBand(240).wrappedField(
      QRectF(0, 20, 7500, 200), [this](const PrintContext&) { return leyenda_; },
      [] {
        TextStyle s = textStyle(8);
        s.family = QStringLiteral("Courier New");
        return s;
      }());
  lineBand_ =
      ReportBand(1300)
          .box(QRectF(0, 40, 7500, 1220), 10)
          .text(QRectF(100, 80, 2000, 200), QStringLiteral("Rates of Duty:"), textStyle(9, true))
          .text(QRectF(100, 300, 1400, 200), QStringLiteral("General Rate:"), textStyle(8, true))
          .wrappedField(
              QRectF(1500, 300, 5900, 200), [this](const PrintContext&) { return line_.tarifa1; },
              textStyle(8))
          .text(QRectF(100, 520, 1400, 200), QStringLiteral("Especial Rate:"), textStyle(8, true))
          .wrappedField(
              QRectF(1500, 520, 5900, 200), [this](const PrintContext&) { return line_.tlc; }, textStyle(8))
          .text(QRectF(100, 740, 1400, 200), QStringLiteral("Col Rate 2:"), textStyle(8, true))
          .wrappedField(
              QRectF(1500, 740, 5900, 200), [this](const PrintContext&) { return spais_; }, textStyle(8))
          .text(QRectF(100, 960, 1400, 200), QStringLiteral("Notes:"), textStyle(8, true))
          .wrappedField(
              QRectF(1500, 960, 5900, 200), [this](const PrintContext&) { return line_.notas; },
              textStyle(8));
  countriesHeading_ = ReportBand(300)
                          .box(QRectF(0, 40, 7500, 240), 10)
                          .text(QRectF(100, 60, 1000, 200), QStringLiteral("Code"), textStyle(8, true))
                          .text(QRectF(1300, 60, 6000, 200), QStringLiteral("Countries With Free Agreements"),
                                textStyle(8, true));
  countryBand_ =
      ReportBand(220)
          .field(
              QRectF(100, 10, 1100, 200), [this](const PrintContext&) { return abreviatura_; }, textStyle(8))
          .wrappedField(
              QRectF(1300, 10, 6100, 200), [this](const PrintContext&) { return texto_; }, textStyle(8));
  lastUpdateBand_ = ReportBand(400).field(
      QRectF(0, 150, 7500, 220),
      [this](const PrintContext&) { return QStringLiteral("LAST UPDATE: ") + lastUpdate_; },
      textStyle(8, true));
}

void RepFraccionesUSA::prepare(report::ReportRun& run) {
  callerProcedure_ = context_.procedureName();
  context_.setProcedureName(procedureName());
  named_ = true;
  run.setCaption(QString::fromUtf8("Buscando Información"));
  run.setRecordsToProcess(kProgressSteps);
}

void RepFraccionesUSA::layoutOpened(report::ReportRun&, const report::DrivingRow& row) {
  empresa_ = row.fields.value(QStringLiteral("EMPRESA")).toString().left(199);
  domicilio_ = report::companyAddressBlock(row.fields);
  const int lastUpdate = row.fields.value(QStringLiteral("FECHAULTIMAACT")).toInt();
  lastUpdate_ = platform::formatDate(lastUpdate, platform::DatePicture::DayMonthAbbrYear2);
}

bool RepFraccionesUSA::readLine(report::ReportRun& run) {
  data::Table& lines = context_.table(QStringLiteral("sFracciones_USA"));
  if (!lines.isOpen()) lines.open();
  lines.clear();
  lines.setValue(QStringLiteral("FRACCION_SIN_PUNTO"), code_);
  line_ = UsLine{};
  if (const Status found = lines.tryFetch(QStringLiteral("SFR:AKFRACCIONSINPUNTO")); !found) {
    run.showMessage(QStringLiteral("Error al accessar Capitulo Seccion, codigo de error: ") +
                    data::errorNumber(found.error()));
    return false;
  }
  QStringList row;
  for (const statements::ColumnDef& c : usMainListColumns()) row << rtrim(lines.clipped(c.expression));
  line_ = UsLine::fromRow(row);
  return true;
}

void RepFraccionesUSA::body(report::ReportRun& run, const report::DrivingRow&) {
  run.setCaption(QStringLiteral("Generando Reporte"));
  statements::SqlFileStatementRunner runner(context_);
  const data::SqlForms forms = data::SqlForms::forContext(context_);
  readLine(run);
  spais_ = usColumn2Text(line_.tarifa2);
  const int chapter = code_.left(2).toInt();
  const QString headingCode = code_.left(4);
  const QString subheadingCode = code_.left(6);

  data::Table& chapters = context_.table(QStringLiteral("sCapSecUSA"));
  if (!chapters.isOpen()) chapters.open();
  chapters.clear();
  chapters.setValue(QStringLiteral("CAPITULO"), chapter);
  const Status found = chapters.tryFetch(QStringLiteral("SCA:PKCAPITULO"));
  if (found) {
    seccion_ = rtrim(chapters.clipped(QStringLiteral("SECCION")));
    nombreSeccion_ = rtrim(chapters.clipped(QStringLiteral("NOMBRESECCION")));
    capitulo_ = QString::number(chapter).rightJustified(2, QLatin1Char('0'));
    nombreCapitulo_ = rtrim(chapters.clipped(QStringLiteral("NOMBRE")));
  } else {
    seccion_.clear();
    nombreSeccion_.clear();
    capitulo_.clear();
    nombreCapitulo_.clear();
    run.showMessage(QStringLiteral("Error al accesar Capitulo Seccion, codigo de error: ") +
                    data::errorNumber(found.error()));
  }
  if (!run.step()) return;

  QString headingDescription;
  const auto heading = runner.run(usHeadingDescriptionStatement(forms, headingCode));
  if (!heading) {
    run.showMessage(QStringLiteral("Error al tomar Partida: ") + heading.error().detail);
  } else if (!heading->empty()) {
    headingDescription = heading->front().value(0);
  }
  std::vector<UsSubheading> subheadings;
  if (rtrim(code_).size() >= 6) {
    const auto rows = runner.run(usSubheadingStatement(forms, subheadingCode));
    if (!rows) {
      run.showMessage(QStringLiteral("Error al tomar subpartida: ") + rows.error().detail);
    } else {
      for (const QStringList& r : *rows) subheadings.push_back({r.value(0), r.value(1)});
    }
    if (!run.step()) return;
  }
  UsLine forLeyenda = line_;
  forLeyenda.fraccionSinPunto = code_;
  leyenda_ = usLeyenda(headingCode, headingDescription, subheadings, forLeyenda);

  run.print(sectionBand_);
  run.print(chapterBand_);
  run.print(descriptionsBand_);
  run.print(lineBand_);
  run.print(countriesHeading_);
  const auto countries = runner.run(usAbbreviationsStatement(forms, kAbbreviationCountries));
  if (countries) {
    for (const QStringList& r : *countries) {
      abreviatura_ = r.value(1);
      texto_ = r.value(2);
      run.print(countryBand_);
    }
  }
  if (!run.step()) return;
  run.print(lastUpdateBand_);
}

void RepFraccionesUSA::closed() {
  if (named_) context_.setProcedureName(callerProcedure_);
  named_ = false;
}

}  // namespace orvek::tariff
