#include "output/rep_fraccion.h"

#include <limits>

#include "data/borrowed_table.h"
#include "data/data_context.h"
#include "data/sql_file.h"
#include "data/statement.h"
#include "data/table.h"
#include "kits/report/company_address.h"
#include "kits/report/report_image.h"
#include "platform/clip.h"
#include "platform/day_numbers.h"

namespace orvek::output {

namespace {

using Binds = std::vector<std::pair<QString, QVariant>>;
using S = FraccionSection;

constexpr double kWidth = 7500;
constexpr double kRow = 190;  // one line of 8-point text
constexpr double kIndent = 450;
// Body steps: the progress display counts up to this many.
constexpr int kBodySteps = 15;
// Longest piece of a long text printed as one band (a band never grows past a page).
constexpr int kTextPiece = 1500;
const QString kSistema = QStringLiteral("Sistema");

const report::TextStyle kPrompt = report::textStyle(8, true);
const report::TextStyle kValue = report::textStyle(8);
const report::TextStyle kCell = report::textStyle(7);
const report::TextStyle kTitle = report::textStyle(9, true);
const report::TextStyle kColumnTitle = report::textStyle(7, true);

// Runs a statement on the context's gSQLFile; each row's columns as text.
Result<std::vector<QStringList>> query(data::DataContext& context, const QString& pattern,
                                       const Binds& binds) {
  return data::sqlFileRows(context, data::SqlForms::forContext(context).render(pattern), binds);
}

QString dof(const data::Record& r, const char* field = "DOF") {
  return r.clipped(QString::fromLatin1(field)).left(8);
}

QString clip(const data::Record& r, const char* field, int width = -1) {
  const QString text = r.clipped(QString::fromLatin1(field));
  return width < 0 ? text : text.left(width);
}

// Splits a text into the pieces printed one band each: its lines (an empty
// line prints as an empty band; a break at the very end adds none) and, within
// a long line, pieces of at most kTextPiece characters ending at a blank where
// there is one.
QStringList textPieces(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  QStringList pieces;
  for (const QString& line : text.split(QLatin1Char('\n'))) pieces << report::bandPieces(line, kTextPiece);
  return pieces;
}

// A section's heading and the columns of its rows.
struct Cell {
  double x;
  double width;
};
struct ColumnTitle {
  double x;
  const char* text;
};
struct SectionSpec {
  FraccionSection heading;
  FraccionSection row;
  const char* title;  // nullptr: the rows have no heading of their own
  std::vector<ColumnTitle> titles;
  std::vector<Cell> cells;
};

const std::vector<SectionSpec>& sectionSpecs() {
  static const std::vector<SectionSpec> specs = {
      {S::TreatiesHeading,
       S::Treaty,
       "-- TLCS",
       {{0, "PAIS (SAAI-M3)"}, {4300, "TASA"}, {6000, "DOF"}},
       {{0, 450}, {450, 3800}, {4300, 1650}, {6000, 900}}},
      {S::TipatHeading, S::Tipat, "-- TIPAT", {}, {{0, 450}, {450, 3800}, {4300, 1650}, {6000, 900}}},
      {S::LegalBasisHeading, S::LegalBasis, "-- FUNDAMENTOS TLCS", {}, {{0, 450}, {450, 2500}}},
      {S::LegalBasisHeading, S::LegalBasisSecond, nullptr, {}, {}},
      {S::ProsecHeading,
       S::Prosec,
       "-- PROSEC",
       {{0, "SECTOR"}, {1000, "ARTICULO"}, {2000, "TASA"}, {3500, "DOF"}},
       {{0, 950}, {1000, 950}, {2000, 1450}, {3500, 900}}},
      {S::RegulationsHeading,
       S::Regulation,
       "-- REGULACIONES",
       {{kIndent, "FUNDAMENTO"}, {2700, "CONDICION"}, {6600, "DOF"}},
       {{0, 6500}, {6600, 900}}},
      {S::PricesHeading,
       S::Price,
       "-- PRECIOS ESTIMADOS",
       {{0, "PRECIO DLLS"}, {1600, "DOF"}, {2600, "UNIDAD"}},
       {{0, 1500}, {1600, 950}, {2600, 650}, {3300, 4200}}},
      {S::TradingHeading,
       S::Trading,
       "-- EMPRESA COMERCIAL",
       {{0, "VIGENCIA"}, {1000, "DOF"}, {2000, "REGION FRONTERIZA"}, {4200, "REGION FRONTERIZA NORTE"}},
       {{0, 950}, {1000, 950}, {2000, 2150}, {4200, 3300}}},
      {S::PriorHeading,
       S::Prior,
       "-- REQUISITO PREVIO",
       {{5400, "DOF"}, {6500, "VIGENCIA"}},
       {{0, 5300}, {5400, 1050}, {6500, 1000}}},
      {S::RulesHeading,
       S::Rule,
       "-- REGLAS DE CARACTER GENERAL",
       {{kIndent, "CONDICION"}, {6600, "DOF"}},
       {{0, 6500}, {6600, 900}}},
      {S::CountervailingHeading,
       S::Countervailing,
       "-- CUOTAS COMPENSATORIAS",
       {{0, "DOF"}, {3400, "PAIS"}, {4000, "PORCENTAJE"}, {5700, "DOLARES"}},
       {{0, 850}, {900, 2450}, {3400, 550}, {4000, 1650}, {5700, 1800}}},
      {S::QuotasHeading,
       S::Quota,
       "-- CUPOS",
       {{0, "VIGENCIA"}, {6600, "DOF"}},
       {{0, 950}, {1000, 5500}, {6600, 900}}},
      {S::TemporaryHeading,
       S::Temporary,
       "-- REQUISITOS ESPECIFICOS DE IMPORTACION TEMPORAL",
       {{0, "TEMPORALIDAD (Meses)"}, {6600, "DOF"}},
       {{0, 1500}, {1600, 1500}, {3200, 3300}, {6600, 900}}},
      {S::AladiHeading,
       S::Aladi,
       "-- ALADI",
       {{0, "ACUERDO"},
        {1500, "DOF"},
        {2500, "PREFERENCIAL"},
        {3700, "PAIS"},
        {kIndent + 5350, "OBSERVACIONES"}},
       {{0, 1450}, {1500, 950}, {2500, 1150}, {3700, 2050}}},
      {S::IepsHeading,
       S::Ieps,
       "-- IEPS",
       {{0, "FUNDAMENTO"}, {3700, "CONDICION"}, {6500, "TASA"}},
       {{0, 3600}, {6500, 1000}}},
  };
  return specs;
}

}  // namespace

RepFraccion::RepFraccion(data::DataContext& context, data::SysId sysId, QString picture,
                         QString programFolder)
    : context_(context),
      sysId_(sysId),
      picture_(std::move(picture)),
      programFolder_(std::move(programFolder)) {
  buildLayout();
  buildSections();
  buildHeader(QImage(), QImage());
}

void RepFraccion::buildHeader(const QImage& logo, const QImage& picture) {
  const QSizeF room(1400, 1000);
  report::ReportBand& h = layout_.header;
  h = report::ReportBand(1500);
  if (!logo.isNull())
    h.image(QRectF(QPointF(0, 0), QSizeF(logo.size()).scaled(room, Qt::KeepAspectRatio)), logo);
  if (!picture.isNull()) {
    const QSizeF size = QSizeF(picture.size()).scaled(room, Qt::KeepAspectRatio);
    h.image(QRectF(QPointF(kWidth - size.width(), 0), size), picture);
  }
  const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignTop;
  h.field(
       QRectF(1500, 0, 4500, 260), [this](const report::PrintContext&) { return empresa_; },
       report::textStyle(12, true, centre))
      .wrappedField(
          QRectF(1500, 280, 4500, 130), [this](const report::PrintContext&) { return domicilio_; },
          report::textStyle(7, false, centre))
      .field(
          QRectF(1500, 850, 4500, 260),
          [this](const report::PrintContext&) { return line_ ? clip(*line_, "FRACCIONPUNTO") : QString(); },
          report::textStyle(12, true, centre))
      .text(QRectF(1500, 1130, 4500, 200),
            QString::fromUtf8("Ley de los Impuestos Generales de Importación y Exportación"),
            report::textStyle(8, true, centre))
      .line(QLineF(0, 1420, kWidth, 1420), 15);
}

void RepFraccion::buildLayout() {
  layout_.footer =
      report::ReportBand(250)
          .text(QRectF(5600, 0, 800, 200), QString::fromUtf8("Página:"),
                report::textStyle(8, false, Qt::AlignRight | Qt::AlignTop))
          .pageNumber(QRectF(6450, 0, 330, 200), report::textStyle(8, false, Qt::AlignRight | Qt::AlignTop))
          .text(QRectF(6790, 0, 710, 200),
                QStringLiteral("/") + QString::fromUtf16(report::kPageOfPagesPlaceholder),
                report::textStyle(8));

  auto text = [this](const char* field, int places) {
    return [this, field, places](const report::PrintContext&) {
      if (!line_) return QString();
      const QString label = QString::fromLatin1(field);
      return places < 0 ? line_->clipped(label) : line_->decimal(label).toString(places);
    };
  };
  const double left = 0, leftValue = 1800, right = 3800, rightValue = 5800;
  auto pair = [this](double x, double valueX, double y, const QString& prompt,
                     report::ReportBand::Value value) {
    ratesBand_.text(QRectF(x, y, valueX - x - 50, kRow), prompt, kPrompt)
        .field(QRectF(valueX, y, 1650, kRow), std::move(value), kValue);
  };
  ratesBand_ = report::ReportBand(1260).box(QRectF(0, 20, kWidth, 1220), 10);
  double y = 80;
  pair(left, leftValue, y, QStringLiteral("Unidad:"), text("UMABREVIACION", -1));
  pair(right, rightValue, y, QStringLiteral("Aplica Tasa IEPS:"),
       [this](const report::PrintContext&) { return aplicaIeps_; });
  y += 220;
  pair(left, leftValue, y, QStringLiteral("Iva Franja:"), text("TASAIVAFRANJA", 2));
  pair(right, rightValue, y, QStringLiteral("Iva Interior:"), text("TASAIVAINTERIOR", 2));
  y += 220;
  pair(left, leftValue, y, QString::fromUtf8("Advalorem Importación:"), text("ADVIMPOTXT", -1));
  pair(right, rightValue, y, QString::fromUtf8("Advalorem Exportación:"), text("ADVEXPOTXT", -1));
  y += 220;
  pair(left, leftValue, y, QStringLiteral("Tasa ISAN:"), text("TASAISAN", 2));
  y += 220;
  ratesBand_
      .field(
          QRectF(left, y, 550, kRow),
          [this](const report::PrintContext&) {
            return arancelMixto_ ? QStringLiteral("Aplica") : QString();
          },
          kPrompt)
      .field(
          QRectF(left + 560, y, 1200, kRow),
          [this](const report::PrintContext&) {
            return arancelMixto_ ? QStringLiteral("Arancel Mixto:") : QString();
          },
          kPrompt);
  pair(right, rightValue, y, QStringLiteral("Tasa AE:"), text("TASAMIXTA", 6));

  informationHeading_ = report::ReportBand(kRow + 160)
                            .field(
                                QRectF(0, 100, kWidth, kRow + 20),
                                [this](const report::PrintContext&) { return informationTitle_; }, kTitle);
  auto piece = [this](const report::PrintContext&) { return piece_; };
  placeText_ = report::ReportBand(kRow + 20).wrappedField(QRectF(0, 10, kWidth, kRow), piece,
                                                          report::textStyle(8, true));
  plainText_ = report::ReportBand(kRow).wrappedField(QRectF(0, 0, kWidth, kRow), piece, kValue);
  indentedText_ = report::ReportBand(kRow - 20).wrappedField(QRectF(kIndent, 0, kWidth - kIndent, kRow - 20),
                                                             piece, kCell);
  observationsHeading_ =
      report::ReportBand(kRow + 160)
          .text(QRectF(0, 100, kWidth, kRow + 20), QStringLiteral("-- OBSERVACIONES"), kTitle);
  updateDateBand_ =
      report::ReportBand(kRow + 260)
          .text(QRectF(0, 150, 3600, kRow), QStringLiteral("FECHA DE ACTUALIZACION DEL SISTEMA:"), kPrompt)
          .field(
              QRectF(3700, 150, 2000, kRow), [this](const report::PrintContext&) { return updateDate_; },
              kValue);
}

void RepFraccion::buildSections() {
  for (const SectionSpec& spec : sectionSpecs()) {
    if (spec.title) {
      report::ReportBand heading(spec.titles.empty() ? kRow + 160 : 2 * kRow + 190);
      heading.text(QRectF(0, 100, kWidth, kRow + 20), QString::fromUtf8(spec.title), kTitle);
      for (const ColumnTitle& t : spec.titles)
        heading.text(QRectF(t.x, kRow + 150, kWidth - t.x, kRow), QString::fromUtf8(t.text), kColumnTitle);
      bands_[spec.heading] = std::move(heading);
    }
    report::ReportBand row(spec.cells.empty() ? 0 : kRow);
    for (size_t i = 0; i < spec.cells.size(); ++i) {
      const Cell& c = spec.cells[i];
      row.wrappedField(
          QRectF(c.x, 0, c.width, kRow - 20),
          [this, i](const report::PrintContext&) { return cells_.value(static_cast<qsizetype>(i)); }, kCell);
    }
    bands_[spec.row] = std::move(row);
  }
}

void RepFraccion::prepare(report::ReportRun&) {
  callerProcedure_ = context_.procedureName();
  context_.setProcedureName(procedureName());
  named_ = true;
}

void RepFraccion::layoutOpened(report::ReportRun& run, const report::DrivingRow& row) {
  run.setCaption(QString::fromUtf8("Buscando Información"));
  empresa_ = row.fields.value(QStringLiteral("EMPRESA")).toString();
  domicilio_ = report::companyAddressBlock(row.fields);
  const int lastUpdate = row.fields.value(QStringLiteral("FECHAULTIMAACT")).toInt();
  updateDate_ = platform::formatDate(lastUpdate, platform::DatePicture::DayMonthAbbrYear2);
}

bool RepFraccion::readLine(report::ReportRun& run) {
  data::Table& t = context_.table(QStringLiteral("sFracciones"));
  data::BorrowedTable borrowed(t);
  t.clear();
  t.setValue(QStringLiteral("SYSID"), sysId_);
  // A table that could not be opened has been reported by the data layer: no text of its own.
  const Status found = borrowed.ok() ? t.tryFetch(QStringLiteral("SFRACC:PKSYSID")) : Status(Error{});
  if (!found) {
    run.showMessage(QString::fromUtf8("Error al leer la fracción arancelaria: ") + found.error().detail,
                    kSistema);
    return false;
  }
  line_ = t.record();
  return true;
}

QImage RepFraccion::readLogo(report::ReportRun& run) {
  const auto rows =
      query(context_,
            QStringLiteral("SELECT RUTAIMAGEN FROM {sConfiguracionCotizador} WHERE RUTAIMAGEN <> '' "
                           "ORDER BY ID"),
            {});
  if (!rows) {
    run.showMessage(QStringLiteral("Error al tomar Partida: ") + rows.error().detail, kSistema);
    return {};
  }
  for (const QStringList& r : *rows) {
    if (platform::clipped(r.value(0)).isEmpty()) continue;
    return report::loadReportPicture(report::pictureFileFromData(r.value(0), programFolder_));
  }
  return {};
}

QString RepFraccion::readHeading(report::ReportRun& run, const QString& headingCode) {
  const auto rows = query(context_,
                          QStringLiteral("SELECT DESCRIPCION FROM {sFracciones} WHERE FRACCION = :partida "
                                         "ORDER BY SYSID"),
                          {{QStringLiteral(":partida"), headingCode}});
  if (!rows) {
    run.showMessage(QStringLiteral("Error al tomar Partida: ") + rows.error().detail, kSistema);
    return {};
  }
  return rows->empty() ? QString() : platform::clipped(rows->front().value(0));
}

std::vector<FraccionPlace::Subheading> RepFraccion::readSubheadings(report::ReportRun& run,
                                                                    const QString& subheadingCode) {
  std::vector<FraccionPlace::Subheading> subheadings;
  const auto rows =
      query(context_,
            QStringLiteral("SELECT FRACCIONPUNTO, DESCRIPCION FROM {sFracciones} WHERE FRACCION = "
                           ":subpartida ORDER BY SYSID"),
            {{QStringLiteral(":subpartida"), subheadingCode}});
  if (!rows) {
    run.showMessage(QStringLiteral("Error al tomar subpartida: ") + rows.error().detail, kSistema);
    return subheadings;
  }
  for (const QStringList& r : *rows)
    subheadings.push_back({platform::clipped(r.value(0)), platform::clipped(r.value(1))});
  return subheadings;
}

void RepFraccion::readPlace(report::ReportRun& run) {
  FraccionPlace place;
  place.fraccion = code_;
  place.fraccionPunto = clip(*line_, "FRACCIONPUNTO");
  place.descripcion = clip(*line_, "DESCRIPCION");
  place.chapter = code_.left(2).toInt();
  place.headingCode = code_.left(4);
  {
    data::Table& t = context_.table(QStringLiteral("sCapituloSeccion"));
    data::BorrowedTable borrowed(t);
    t.clear();
    t.setValue(QStringLiteral("CAPITULO"), place.chapter);
    const Status found = borrowed.ok() ? t.tryFetch(QStringLiteral("SCAPSEC:PKCAPITULO")) : Status(Error{});
    if (found) {
      place.seccion = t.clipped(QStringLiteral("SECCION"));
      place.seccionNombre = t.clipped(QStringLiteral("SECCIONNOMBRE"));
      place.capituloNombre = t.clipped(QStringLiteral("CAPITULONOMBRE"));
    } else {
      run.showMessage(QStringLiteral("Error al accessar Capitulo Seccion, codigo de error: ") +
                          data::errorNumber(found.error()),
                      kSistema);
    }
  }
  place.headingDescription = readHeading(run, place.headingCode);
  if (code_.size() >= 6) place.subheadings = readSubheadings(run, code_.left(6));
  leyenda_ = fraccionPlaceText(place);
}

std::optional<std::vector<InformationRow>> RepFraccion::readInformation(report::ReportRun& run,
                                                                        int operation) {
  std::vector<InformationRow> rows;
  const bool observations = operation == kObservationsOperation;
  const QString columns =
      observations ? QStringLiteral("OBSERVACIONES, NOTAOBSERVACIONES") : QStringLiteral("LEYENDA, NOTA");
  const auto read = query(context_,
                          QStringLiteral("SELECT ") + columns +
                              QStringLiteral(" FROM {sInformacionGeneral} WHERE FRACCION = :fraccion AND "
                                             "TIPOOPERACION = :tipo ORDER BY ORDEN, SYSID"),
                          {{QStringLiteral(":fraccion"), code_}, {QStringLiteral(":tipo"), operation}});
  if (!read) {
    run.showMessage(read.error().detail, kSistema);
    return std::nullopt;
  }
  for (const QStringList& r : *read) rows.push_back({r.value(0), r.value(1)});
  return rows;
}

std::vector<data::Record> RepFraccion::lineRows(const QString& table, const QString& key,
                                                const QString& field) {
  std::vector<data::Record> rows;
  data::Table& t = context_.table(table);
  data::BorrowedTable borrowed(t);
  if (!borrowed.ok()) return rows;
  const data::KeyDef* keyDef = t.def().key(key);
  if (!keyDef) return rows;
  // From the line's first row: the later key components at their lowest values.
  t.clear();
  for (const data::KeyComponent& c : keyDef->components) {
    const data::FieldDef* f = t.def().field(c.field);
    if (const auto range = data::integerRange(f->type)) t.setValue(c.field, range->low);
  }
  t.setValue(field, code_);
  if (!t.setPosition(key)) return rows;
  while (t.tryNext() && t.clipped(field) == code_) rows.push_back(t.record());
  return rows;
}

QString RepFraccion::countryName(const QString& clave) {
  const QString key = platform::clipped(clave);
  if (auto found = countries_.find(key); found != countries_.end()) return found->second;
  QString name;
  data::Table& t = context_.table(QStringLiteral("gPaises"));
  {
    data::BorrowedTable borrowed(t);
    t.clear();
    t.setValue(QStringLiteral("CLAVEM3"), key);
    if (!key.isEmpty() && borrowed.ok() && t.tryFetch(QStringLiteral("PAIS:PKCLAVEM3")))
      name = t.clipped(QStringLiteral("DESC_E"));
  }
  countries_[key] = name;
  return name;
}

QString RepFraccion::unitAbbreviation(const QString& claveUm) {
  bool number = false;
  const int clave = platform::clipped(claveUm).trimmed().toInt(&number);
  if (!number) return {};
  data::Table& t = context_.table(QStringLiteral("gUMTarifa"));
  data::BorrowedTable borrowed(t);
  t.clear();
  t.setValue(QStringLiteral("CLAVE"), clave);
  if (borrowed.ok() && t.tryFetch(QStringLiteral("UMA:PKCLAVE")))
    return t.clipped(QStringLiteral("ABREAVIACION")).left(4);
  return {};
}

QString RepFraccion::annexDescription(const QString& anexo) {
  const QString key = platform::clipped(anexo);
  if (key.isEmpty()) return {};
  // As the server of the data compares: without regard to letter case or trailing blanks.
  const data::SqlDialect& d = context_.dialect();
  const auto rows = query(context_,
                          d.selectTop(1, QStringLiteral("DESCRIPCION FROM {sDescripcionAnexos} WHERE ") +
                                             d.caseInsensitiveEquals(QStringLiteral("RTRIM(ANEXO)"),
                                                                     QStringLiteral("RTRIM(:anexo)")) +
                                             QStringLiteral(" ORDER BY SYSID")),
                          {{QStringLiteral(":anexo"), key}});
  if (!rows || rows->empty()) return {};
  return platform::clipped(rows->front().value(0));
}

bool RepFraccion::readSections(report::ReportRun& run, FraccionShape& shape) {
  const QString fraccion = QStringLiteral("FRACCION");
  auto section = [this](S kind) -> std::vector<PrintRow>& { return rows_[kind]; };

  for (const data::Record& r :
       lineRows(QStringLiteral("sTLCS"), QStringLiteral("STLC:AKFRACCIONORDEN"), fraccion))
    section(S::Treaty).push_back(
        {{clip(r, "PAIS", 3), countryName(r.clipped(QStringLiteral("PAIS"))), clip(r, "TASATXT"), dof(r)},
         {clip(r, "NOTAS")}});
  shape.treaties = static_cast<int>(section(S::Treaty).size());
  if (!run.step()) return false;

  const auto grounds =
      lineRows(QStringLiteral("sFundamentosTLC"), QStringLiteral("SFUN:AKFRACCIONPAISSYSID"), fraccion);
  for (const data::Record& r : grounds) {
    const bool tipat = dof(r) == QString::fromUtf16(kTipatDof);
    section(S::Tipat).push_back(
        {{clip(r, "PAIS", 3), tipat ? countryName(r.clipped(QStringLiteral("PAIS"))) : QString(),
          clip(r, "TASATXT"), dof(r)},
         {clip(r, "FUNDAMENTO1")}});
    section(S::LegalBasis).push_back({{clip(r, "PAIS", 3), clip(r, "NOTAS", 20)}, {clip(r, "FUNDAMENTO1")}});
    section(S::LegalBasisSecond).push_back({{}, {clip(r, "FUNDAMENTO2")}});
    shape.grounds.push_back({dof(r), !clip(r, "FUNDAMENTO2").isEmpty()});
  }
  if (!run.step()) return false;  // TIPAT
  if (!run.step()) return false;  // legal basis

  for (const data::Record& r :
       lineRows(QStringLiteral("sProsec"), QStringLiteral("SPROC:PKFRACCIONARTSECTOR"), fraccion))
    section(S::Prosec).push_back({{clip(r, "SECTOR", 6), clip(r, "ARTICULO", 3), clip(r, "TASATXT"), dof(r)},
                                  {clip(r, "OBSERVACION")}});
  shape.prosec = static_cast<int>(section(S::Prosec).size());
  if (!run.step()) return false;

  for (const data::Record& r :
       lineRows(QStringLiteral("sRegulaciones"), QStringLiteral("SREG:AKFRACCIONSYSID"), fraccion))
    section(S::Regulation)
        .push_back({{clip(r, "ACUERDO", 100), dof(r)}, {clip(r, "FUNDAMENTO"), clip(r, "CONDICION")}});
  shape.regulations = static_cast<int>(section(S::Regulation).size());
  if (!run.step()) return false;

  for (const data::Record& r :
       lineRows(QStringLiteral("sPreciosEstimados2"), QStringLiteral("SPREEST2:AKFRACCIONSYSID"), fraccion))
    section(S::Price).push_back(
        {{clip(r, "PRECIOESTIMADODLLS"), dof(r), unitAbbreviation(r.clipped(QStringLiteral("CLAVEUM"))),
          clip(r, "DESCRIPCION")},
         {}});
  shape.prices = static_cast<int>(section(S::Price).size());
  if (!run.step()) return false;

  for (const data::Record& r :
       lineRows(QStringLiteral("sComercializadora"), QStringLiteral("SCOMER:AKFRACCIONSYSID"), fraccion))
    section(S::Trading)
        .push_back(
            {{dof(r, "VIGENCIA"), dof(r), tradingCompanyRate(r.decimal(QStringLiteral("TASAFF"))).left(35),
              tradingCompanyRate(r.decimal(QStringLiteral("TASA"))).left(35)},
             {}});
  shape.trading = static_cast<int>(section(S::Trading).size());
  if (!run.step()) return false;

  for (const data::Record& r :
       lineRows(QStringLiteral("sRequisitoPrevio"), QStringLiteral("SREQPRE:AKFRACCIONSYSID"), fraccion))
    section(S::Prior).push_back({{clip(r, "OBSERVACION"), dof(r), dof(r, "VIGENCIA")}, {}});
  shape.prior = static_cast<int>(section(S::Prior).size());
  if (!run.step()) return false;

  for (const data::Record& r :
       lineRows(QStringLiteral("sRCG2"), QStringLiteral("SRCG2:AKFRACCANEXOSYSID"), fraccion))
    section(S::Rule).push_back(
        {{clip(r, "ANEXO"), dof(r)},
         {clip(r, "CONDICION"), annexDescription(r.clipped(QStringLiteral("ANEXO")))}});
  shape.rules = static_cast<int>(section(S::Rule).size());
  if (!run.step()) return false;

  for (const data::Record& r :
       lineRows(QStringLiteral("sCuotas2"), QStringLiteral("SCUO2:AKFRACCIONSYSID"), fraccion))
    section(S::Countervailing)
        .push_back({{dof(r), clip(r, "EMPRESA", 100), clip(r, "PAIS", 3),
                     r.decimal(QStringLiteral("PORCENTAJE")).toString(9),
                     r.decimal(QStringLiteral("DOLARES")).toString(9)},
                    {clip(r, "PRODUCTO"), clip(r, "NOTAS")}});
  shape.countervailing = static_cast<int>(section(S::Countervailing).size());
  if (!run.step()) return false;

  for (const data::Record& r :
       lineRows(QStringLiteral("sCupos"), QStringLiteral("SCUP:AKFRACCIONSYSID"), fraccion))
    section(S::Quota).push_back({{dof(r, "VIGENCIA"), clip(r, "CONDICION"), dof(r)}, {}});
  shape.quotas = static_cast<int>(section(S::Quota).size());
  if (!run.step()) return false;

  for (const data::Record& r :
       lineRows(QStringLiteral("sREIT"), QStringLiteral("SREIT:AKFRACCIONSYSID"), fraccion))
    section(S::Temporary)
        .push_back({{clip(r, "TEMPORALIDAD"), clip(r, "ARTICULO"), clip(r, "ACUERDO"), dof(r)}, {}});
  shape.temporary = static_cast<int>(section(S::Temporary).size());
  if (!run.step()) return false;

  for (const data::Record& r :
       lineRows(QStringLiteral("sAladi2"), QStringLiteral("SALA:AKFRACCACUEPAISSYSID"), fraccion))
    section(S::Aladi).push_back(
        {{clip(r, "ACUERDO"), dof(r), clip(r, "TASATXT"), countryName(r.clipped(QStringLiteral("PAIS")))},
         {clip(r, "OBSERVACIONES")}});
  shape.aladi = static_cast<int>(section(S::Aladi).size());
  if (!run.step()) return false;

  shape.aplicaIeps = line_->clipped(QStringLiteral("APLICAIEPS")) == QLatin1String("S");
  if (shape.aplicaIeps) {
    for (const data::Record& r : lineRows(QStringLiteral("sIEPS"), QStringLiteral("SIE:AKFRACCIONSINPUNTO"),
                                          QStringLiteral("FRACCION_SIN_PUNTO")))
      section(S::Ieps).push_back(
          {{clip(r, "FUNDAMENTO"), r.decimal(QStringLiteral("TASA")).toString(2)}, {clip(r, "CONDICION")}});
    shape.ieps = static_cast<int>(section(S::Ieps).size());
  }
  return run.step();
}

void RepFraccion::body(report::ReportRun& run, const report::DrivingRow&) {
  run.setCaption(QStringLiteral("Generando Reporte"));
  run.restartProgress(kBodySteps);
  rows_.clear();
  countries_.clear();
  if (!readLine(run)) return;
  code_ = line_->clipped(QStringLiteral("FRACCION"));
  aplicaIeps_ = aplicaIepsText(line_->text(QStringLiteral("APLICAIEPS")));
  arancelMixto_ = line_->clipped(QStringLiteral("ARANCELMIXTO")) == QLatin1String("S");

  const QImage logo = readLogo(run);
  buildHeader(logo, report::loadReportPicture(picture_));
  readPlace(run);
  if (!run.step()) return;  // logo and place
  if (!run.step()) return;  // heading
  if (!run.step()) return;  // place and rates printed

  for (int operation : {kImportOperation, kExportOperation}) {
    const auto rows = readInformation(run, operation);
    information_[operation - 1] = rows ? generalInformationText(*rows, operation) : unreadInformationText();
  }
  if (!run.step()) return;

  FraccionShape shape;
  if (!readSections(run, shape)) return;
  const auto observations = readInformation(run, kObservationsOperation);
  observations_ = observations ? observationsText(*observations) : unreadInformationText();
  shape.observations = !observations_.isEmpty();

  for (const FraccionBand& band : fraccionBands(shape)) printBand(run, band);
}

void RepFraccion::printBand(report::ReportRun& run, const FraccionBand& band) {
  switch (band.section) {
    case S::Place:
      printText(run, leyenda_, placeText_);
      return;
    case S::Rates:
      run.print(ratesBand_);
      return;
    case S::InformationHeading:
      informationTitle_ = generalInformationTitle(band.row);
      run.print(informationHeading_);
      return;
    case S::Information:
      printText(run, information_[band.row - 1], plainText_);
      return;
    case S::Observations:
      run.print(observationsHeading_);
      printText(run, observations_, plainText_);
      return;
    case S::UpdateDate:
      run.print(updateDateBand_);
      return;
    default:
      break;
  }
  const auto found = bands_.find(band.section);
  if (found == bands_.end()) return;
  if (band.row < 0) {
    run.print(found->second);
    return;
  }
  const std::vector<PrintRow>& rows = rows_[band.section];
  if (band.row < static_cast<int>(rows.size()))
    printRow(run, found->second, rows[static_cast<size_t>(band.row)]);
}

void RepFraccion::printRow(report::ReportRun& run, const report::ReportBand& band, const PrintRow& row) {
  cells_ = row.cells;
  if (!row.cells.isEmpty()) run.print(band);
  for (const QString& block : row.blocks)
    if (!block.trimmed().isEmpty()) printText(run, block, indentedText_);
}

void RepFraccion::printText(report::ReportRun& run, const QString& text, const report::ReportBand& band) {
  for (const QString& p : textPieces(text)) {
    piece_ = p;
    run.print(band);
  }
}

void RepFraccion::closed() {
  if (named_) context_.setProcedureName(callerProcedure_);
  named_ = false;
}

}  // namespace orvek::output
