/*
 * Prints one quotation as a report from the header record handed to the constructor. The bands are
 * laid out once, and their fields are callbacks that read the object's members when a band prints,
 * so members such as current_, note_ and legendPiece_ must be set before the matching print call.
 * layoutOpened fills the header texts and the commercial-rate flag that the totals band tests.
 * body then reads the logo, lines, note, follow-up and legends, condenses them into a ReportShape,
 * and prints the sections in the order sectionOrder returns. prepare and closed are a pair: closed
 * puts back the procedure name that prepare replaced.
 */
#include "quotation/rep_g_cotizador_impuestos.h"

#include <QImageReader>

#include "data/borrowed_table.h"
#include "data/data_context.h"
#include "data/schema/quotation_fields.h"
#include "data/schema/tariff_fields.h"
#include "data/table.h"
#include "kits/report/report_image.h"
#include "platform/clip.h"
#include "platform/day_numbers.h"
#include "quotation/quotation_calc.h"
#include "quotation/quotation_store.h"

namespace orvek::quotation {

using namespace data::fields;
using report::PrintContext;
using report::ReportBand;
using report::TextStyle;
using report::textStyle;

namespace {

// Band rectangles are laid out against this width. The line detail's last field, for example,
// starts at 6000 and is 1500 wide, so it ends exactly here.
constexpr double kWidth = 7500;
constexpr double kRow = 190;  // one line of 8-point text
const QString kSistema = QStringLiteral("Sistema");
// Longest piece of a legend printed as one band (a band never grows past a page).
constexpr int kLegendPiece = 1500;
// Must cover all the rows that buildBands stacks in the totals band; the assertion after the last
// row checks it. One more 210-high row means raising this by 210.
constexpr double kTotalsHeight = 4860;

const TextStyle kPrompt = textStyle(8, true);
const TextStyle kValue = textStyle(8);
const TextStyle kAmount = textStyle(8, false, Qt::AlignRight | Qt::AlignTop);

// Splits a legend text into the pieces printed one band each: its lines (an
// empty line prints as an empty band) and, within a long line, pieces of at
// most kLegendPiece characters ending at a blank where there is one.
QStringList legendPieces(const QString& text) {
  QStringList pieces;
  QString body = text;
  // One closing line break ends the last line rather than starting another. "A\r\n\r\nB\r\n" gives
  // "A", "" and "B"; without the chop there would be a fourth, empty entry and a blank band after
  // the text. A second closing break is kept and does yield an empty entry.
  if (body.endsWith(QStringLiteral("\r\n"))) body.chop(2);
  for (const QString& line : body.split(QStringLiteral("\r\n")))
    pieces << report::bandPieces(line, kLegendPiece);
  return pieces;
}

}  // namespace

// The bands built here capture this, so the object must stay at the same address for as long as
// they can be printed. The header is first built without a picture; body rebuilds it once the logo
// has been read.
RepGCotizadorImpuestos::RepGCotizadorImpuestos(data::DataContext& context, data::Record header,
                                               QString programFolder, QDate today)
    : context_(context), header_(std::move(header)), programFolder_(std::move(programFolder)), today_(today) {
  // Taken from header_ because the header parameter has already been moved from. Trailing blanks
  // are off, which is what lets readLines compare it with the clipped key of the line rows.
  number_ = header_.clipped(Cotizaciones::NUMCOTIZACION);
  buildBands();
  buildHeader(QImage());
}

QString RepGCotizadorImpuestos::logoFile(const QString& rutaImagen, const QString& programFolder) {
  return report::pictureFileFromData(rutaImagen, programFolder);
}

QString RepGCotizadorImpuestos::money(data::FieldName field) const {
  return header_.decimal(field).toString(2);
}

QString RepGCotizadorImpuestos::rate(data::FieldName field) const {
  return header_.decimal(field).toString(4);
}

// Runs twice, from the constructor and from body. Assigning a fresh band first discards the
// earlier contents, so the texts are not added a second time. A null logo leaves the picture area
// blank and the texts where they are.
void RepGCotizadorImpuestos::buildHeader(const QImage& logo) {
  ReportBand& h = layout_.header;
  h = ReportBand(1500);
  if (!logo.isNull()) {
    const QSizeF room(1500, 900);
    // Fits the picture into 1500 by 900 without distorting it: 600 by 200 pixels becomes 1500 by
    // 500, and 600 by 600 becomes 900 by 900. Small pictures are enlarged too. The texts start at
    // 1700, clear of the widest result.
    const QSizeF size = QSizeF(logo.size()).scaled(room, Qt::KeepAspectRatio);
    h.image(QRectF(QPointF(0, 0), size), logo);
  }
  const double x = 1700;
  h.text(QRectF(x, 0, kWidth - x, 300), QStringLiteral("ORVEK    - Orvek-"), textStyle(14, true))
      .text(QRectF(x, 400, 1200, kRow), QStringLiteral("COTIZACION:"), kPrompt)
      .field(
          QRectF(x + 1300, 400, 3000, kRow), [this](const PrintContext&) { return number_; }, kValue)
      .text(QRectF(x, 620, 1200, kRow), QStringLiteral("EMPRESA:"), kPrompt)
      .field(
          QRectF(x + 1300, 620, kWidth - x - 1300, kRow),
          [this](const PrintContext&) { return companyName_; }, kValue)
      .text(QRectF(x, 840, 1300, kRow), QStringLiteral("Fecha de impresión"), kPrompt)
      .field(
          QRectF(x + 1300, 840, 1500, kRow), [this](const PrintContext&) { return printDate_; }, kValue)
      .text(QRectF(x, 1060, 800, kRow), QStringLiteral("Moneda:"), kPrompt)
      .field(
          QRectF(x + 800, 1060, 1200, kRow),
          [this](const PrintContext&) { return header_.clipped(Cotizaciones::MONEDA); }, kValue)
      .text(QRectF(x + 2300, 1060, 1400, kRow), QStringLiteral("Tipo de Cambio:"), kPrompt)
      .field(
          QRectF(x + 3700, 1060, 1200, kRow),
          [this](const PrintContext&) { return rate(Cotizaciones::TIPOCAMBIO); }, kValue)
      .line(QLineF(0, 1400, kWidth, 1400), 15);
}

// Called once, from the constructor, before any table has been read. Nothing here may therefore
// depend on lines, note or follow-up directly; such values go into callbacks that look them up at
// print time.
void RepGCotizadorImpuestos::buildBands() {
  separator_ = ReportBand(120).line(QLineF(0, 60, kWidth, 60), 10);
  lineSeparator_ = ReportBand(160).line(QLineF(0, 50, kWidth, 50), 10).line(QLineF(0, 110, kWidth, 110), 10);
  emptyLine_ = ReportBand(kRow);

  // Row of the line being printed. It needs current_ to be a valid index into lines_, so bands
  // using it may be printed only after body has set current_ for a line section. Callbacks below
  // copy this lambda, since the local variable is gone by the time they run.
  auto line = [this]() -> const data::Record& { return lines_[static_cast<size_t>(current_)].row; };
  lineBand_ =
      ReportBand(480)
          .text(QRectF(0, 20, 900, kRow), QStringLiteral("Fracción"), kPrompt)
          .field(
              QRectF(900, 20, 2500, kRow),
              [line](const PrintContext&) {
                return line().clipped(CotizacionPartida::FRACCION) + QLatin1Char('-') +
                       QString::number(line().toInt(CotizacionPartida::PARTIDA));
              },
              kValue)
          .box(QRectF(0, 240, kWidth, 230), 8)
          .wrappedField(
              QRectF(40, 260, kWidth - 80, kRow),
              [this](const PrintContext&) { return lines_[static_cast<size_t>(current_)].descripcion; },
              kValue);
  // Makes a callback for a rate of the current line. Field and number of places are copied into
  // it, so one helper serves several columns and outlives this method.
  auto lineRate = [line](data::FieldName field, int places) {
    return [line, field, places](const PrintContext&) { return line().decimal(field).toString(places); };
  };
  lineDetail_ =
      ReportBand(450)
          .text(QRectF(0, 20, 1500, kRow), QStringLiteral("Valor de Mercancia:"), kPrompt)
          .field(
              QRectF(1500, 20, 1100, kRow),
              [line](const PrintContext&) {
                return QStringLiteral("$") + line().decimal(CotizacionPartida::VALORMERCANCIA).toString(4);
              },
              kAmount)
          .text(QRectF(2800, 20, 1400, kRow), QStringLiteral("Tasa Importación:"), kPrompt)
          .field(QRectF(4200, 20, 800, kRow), lineRate(CotizacionPartida::TASAIMPO, 4), kAmount)
          .text(QRectF(5200, 20, 800, kRow), QStringLiteral("Tipo tasa:"), kPrompt)
          .field(
              QRectF(6000, 20, 1500, kRow),
              [line](const PrintContext&) { return line().clipped(CotizacionPartida::TLC); }, kValue)
          .text(QRectF(0, 240, 1500, kRow), QStringLiteral("Tasa DTA:"), kPrompt)
          .field(
              QRectF(1500, 240, 1300, kRow),
              [line](const PrintContext&) { return line().clipped(CotizacionPartida::TASADTA); }, kValue)
          .text(QRectF(2800, 240, 1400, kRow), QStringLiteral("Tasa IEPS:"), kPrompt)
          .field(QRectF(4200, 240, 800, kRow), lineRate(CotizacionPartida::TASAIEPS, 4), kAmount)
          .text(QRectF(5200, 240, 800, kRow), QStringLiteral("Tasa IVA:"), kPrompt)
          .field(
              QRectF(6000, 240, 600, kRow),
              [line](const PrintContext&) {
                return QString::number(line().toInt(CotizacionPartida::TASAIVA));
              },
              kAmount);
  lineObservations_ =
      ReportBand(300)
          .box(QRectF(0, 20, kWidth, 260), 8)
          .text(QRectF(40, 40, 1300, kRow), QStringLiteral("Observaciones:"), kPrompt)
          .wrappedField(
              QRectF(1400, 40, kWidth - 1440, kRow),
              [line](const PrintContext&) { return line().text(CotizacionPartida::OBSERVACIONES).trimmed(); },
              kValue);

  // Totals: two columns of prompts and amounts, then the summary.
  totals_ = ReportBand(kTotalsHeight);
  // These helpers add to totals_ and fix the column widths: 2200 for a prompt, 1100 for an amount,
  // 700 for a unit. They are called while the band is being built, whereas the value functions
  // given to amount and label are stored and run at print time.
  auto prompt = [this](double x, double y, const QString& text, bool bold = false) {
    totals_.text(QRectF(x, y, 2200, kRow), text, bold ? kPrompt : kValue);
  };
  auto amount = [this](double x, double y, std::function<QString()> value) {
    totals_.field(
        QRectF(x, y, 1100, kRow), [value](const PrintContext&) { return value(); }, kAmount);
  };
  auto label = [this](double x, double y, std::function<QString()> value) {
    totals_.field(
        QRectF(x, y, 700, kRow), [value](const PrintContext&) { return value(); }, kValue);
  };
  auto headerMoney = [this](data::FieldName field) { return [this, field] { return money(field); }; };
  // Wraps a constant text as a function, because label takes a function. The text is converted
  // once and kept inside the closure.
  auto fixed = [](const char* text) { return [t = QString::fromUtf8(text)] { return t; }; };
  const double left = 0, leftValue = 2000, leftUnit = 3150;
  const double right = 3900, rightValue = 6100;
  double y = 40;
  prompt(left, y, QStringLiteral("DATOS DE MERCANCIA:"), true);
  prompt(right, y, QStringLiteral("CUENTA EN EL EXTRANJERO:"), true);
  y += 230;
  // Row i of this table and row i of the next share one height on the page, so both need the same
  // number of entries, and the loop bound must change with them.
  const std::pair<const char*, data::FieldName> goods[] = {
      {"Valor de Mercancía:", Cotizaciones::VALORMERCANCIA},
      {"Fletes:", Cotizaciones::FLETES},
      {"Incrementables:", Cotizaciones::INCREMENTABLES},
      {"Total Mercancía:", Cotizaciones::TOTALMERCANCIA}};
  const std::pair<const char*, data::FieldName> foreign[] = {{"Bodega:", Cotizaciones::BODEGA},
                                                             {"Fletes:", Cotizaciones::FLETESCA},
                                                             {"Otros:", Cotizaciones::OTROSCA},
                                                             {"Total:", Cotizaciones::TOTALCA}};
  for (int i = 0; i < 4; ++i) {
    prompt(left, y, QString::fromUtf8(goods[i].first));
    amount(leftValue, y, headerMoney(goods[i].second));
    prompt(right, y, QString::fromUtf8(foreign[i].first));
    // The right-hand amounts start at 5200 and end at 6300, which leaves a gap of 100 before the
    // unit labels at 6400.
    amount(rightValue - 900, y, headerMoney(foreign[i].second));
    y += 210;
  }
  // Placed by absolute height, not by y: 270 is the first row of the block and 270 + 3 * 210 = 900
  // the fourth, the foreign total. Moving the block's start or its row step means changing these
  // two lines as well.
  label(leftUnit, 270, [this] { return header_.clipped(Cotizaciones::MONEDA); });
  label(rightValue + 300, 270 + 3 * 210, fixed("Dolares"));
  prompt(left, y, QStringLiteral("Tasa Impo:"));
  amount(leftValue, y, [this] { return rate(Cotizaciones::TASAIMPO); });
  // Prompt and amount both test commercialShown_ at print time, since layoutOpened sets it after
  // the band is built. When the flag is off the row stays in place but prints blank, so the rows
  // below do not move.
  totals_.field(
      QRectF(right, y, 2200, kRow),
      [this](const PrintContext&) {
        return commercialShown_ ? QStringLiteral("Tipo de Cambio Comercial:") : QString();
      },
      kValue);
  amount(rightValue - 900, y,
         [this] { return commercialShown_ ? rate(Cotizaciones::TCAMBIOEXTRANJERO) : QString(); });
  y += 210;
  // The foreign account converted by body. It is empty when no conversion was possible, while the
  // "Pesos" label beside it prints regardless.
  amount(rightValue - 900, y, [this] { return totalPesos_; });
  label(rightValue + 300, y, fixed("Pesos"));
  y += 260;

  prompt(left, y, QStringLiteral("IMPUESTOS AL COMERCIO EXTERIOR:"), true);
  prompt(right, y, QStringLiteral("CUENTA AGENCIA ADUANAL:"), true);
  y += 230;
  // Seven rows here and seven in the agency table, printed side by side from 1810. The totals are
  // the last entries because the unit labels after the loop are set at y - 210, the height of the
  // last row printed.
  const std::pair<const char*, data::FieldName> taxes[] = {
      {"IGIE:", Cotizaciones::IGIE},      {"D.T.A.:", Cotizaciones::DTA},
      {"IVA:", Cotizaciones::IVA},        {"IEPS:", Cotizaciones::IEPS},
      {"Otros:", Cotizaciones::OTROS},    {"Prevalidación:", Cotizaciones::PREVALIDACION},
      {"Total:", Cotizaciones::TOTALIMPO}};
  const std::pair<const char*, data::FieldName> agency[] = {
      {"Tramite Aduanal:", Cotizaciones::TOTALHONORARIOS},
      {"Servicios Compl.:", Cotizaciones::SERVICIOSCOMPLEMENTARIOS},
      {"Gastos:", Cotizaciones::GASTOS},
      {"Validación:", Cotizaciones::VALIDACION},
      {"Flete:", Cotizaciones::FLETEAA},
      {"IVA:", Cotizaciones::IVAAA},
      {"Total:", Cotizaciones::CONTRIBUICIONES}};
  for (int i = 0; i < 7; ++i) {
    prompt(left, y, QString::fromUtf8(taxes[i].first));
    amount(leftValue, y, headerMoney(taxes[i].second));
    prompt(right, y, QString::fromUtf8(agency[i].first));
    amount(rightValue - 900, y, headerMoney(agency[i].second));
    y += 210;
  }
  label(leftUnit, y - 210, fixed("Pesos"));
  label(rightValue + 300, y - 210, fixed("Pesos"));
  y += 50;

  prompt(left, y, QStringLiteral("RESUMEN:"), true);
  y += 230;
  const std::pair<const char*, data::FieldName> summary[] = {
      {"Impuestos:", Cotizaciones::TOTALIMPO},
      {"Cuenta en el Extranjero:", Cotizaciones::TOTALCA},
      {"Cuenta Agencia Aduanal:", Cotizaciones::CONTRIBUICIONES},
      {"Comercializadora:", Cotizaciones::COMERCIALIZADORA},
      {"Cuenta de Terceros:", Cotizaciones::CUENTATERCEROS},
      {"TOTAL:", Cotizaciones::TOTAL}};
  for (int i = 0; i < 6; ++i) {
    // Index 5, the grand total, gets the bold prompt. Index 1, the foreign account, also shows its
    // peso value at 3200, next to the header amount that ends at 3100. Reordering the table means
    // adjusting both indexes.
    prompt(left, y, QString::fromUtf8(summary[i].first), i == 5);
    amount(leftValue, y, headerMoney(summary[i].second));
    if (i == 1) amount(leftValue + 1200, y, [this] { return totalPesos_; });
    y += 210;
  }
  label(leftUnit, y - 210, fixed("Pesos"));
  // The summary starts at 3560 and its six rows of 210 bring y to 4820; with the margin of 40 that
  // is exactly 4860, so there is no room to spare. Builds that define QT_NO_DEBUG skip this check.
  Q_ASSERT(y + 40 <= kTotalsHeight);

  noteBand_ =
      ReportBand(2 * kRow + 60)
          .text(QRectF(0, 40, 800, kRow), QStringLiteral("NOTA:"), kPrompt)
          .wrappedField(
              QRectF(800, 40, kWidth - 800, kRow), [this](const PrintContext&) { return note_; }, kValue);
  foreignObservations_ = ReportBand(2 * kRow + 300)
                             .text(QRectF(0, 40, kWidth, kRow),
                                   QStringLiteral("OBSERVACIONES DE CUENTA EN EL EXTRANJERO:"), kPrompt)
                             .wrappedField(
                                 QRectF(0, 280, kWidth, kRow),
                                 [this](const PrintContext&) {
                                   return header_.text(Cotizaciones::OBSERVACIONOTROSEXTRANJERO).trimmed();
                                 },
                                 kValue);
  followUpBand_ =
      ReportBand(2 * kRow + 300)
          .line(QLineF(0, 40, kWidth, 40), 10)
          .text(QRectF(0, 100, kWidth, kRow), QStringLiteral("SEGUIMIENTO DE LA COTIZACION"), kPrompt)
          .wrappedField(
              QRectF(0, 340, kWidth, kRow), [this](const PrintContext&) { return followUp_; }, kValue);
  generalHeading_ = ReportBand(kRow + 80).field(
      QRectF(0, 40, kWidth, kRow),
      [line](const PrintContext&) {
        return QStringLiteral("INFORMACION GENERAL DE LA FRACCION (") +
               line().clipped(CotizacionPartida::FRACCION) + QLatin1Char(')');
      },
      textStyle(9, true));
  legendCaption_ = ReportBand(kRow + 100)
                       .field(
                           QRectF(0, 40, kWidth, kRow),
                           [this](const PrintContext&) { return legendCaptionText_; }, kPrompt);
  legendPieceBand_ = ReportBand(kRow).wrappedField(
      QRectF(0, 0, kWidth, kRow), [this](const PrintContext&) { return legendPiece_; }, kValue);
}

// Keeps the caller's procedure name before setting the report's own. named_ records that there is
// something to restore.
void RepGCotizadorImpuestos::prepare(report::ReportRun&) {
  callerProcedure_ = context_.procedureName();
  context_.setProcedureName(procedureName());
  named_ = true;
}

// Sets what the header callbacks and the totals band's commercial-rate row need. The date printed
// is the day given to the constructor, not the clock at print time.
void RepGCotizadorImpuestos::layoutOpened(report::ReportRun& run, const report::DrivingRow&) {
  printDate_ =
      platform::formatDate(platform::dayNumberFromDate(today_), platform::DatePicture::DayMonthAbbrYear2);
  readCompany(run);
  commercialShown_ = header_.toInt(Cotizaciones::APLICARCAMBIOCOMERCIAL) != 0;
}

// Looks the company up by the header's EMPRESA key. A failure shows a message and leaves the name
// blank; the report carries on.
void RepGCotizadorImpuestos::readCompany(report::ReportRun& run) {
  companyName_.clear();
  data::Table& t = context_.table(QStringLiteral("sEmpresas"));
  data::BorrowedTable borrowed(t);
  t.clear();
  t.setValue(Empresas::CLAVE_EMPRESA, header_.value(Cotizaciones::EMPRESA));
  // A table that could not be opened has been reported by the data layer: no text of its own.
  const Status found = borrowed.ok() ? t.tryFetch(QStringLiteral("CATEMP:PK_CLAVEEMP")) : Status(Error{});
  if (found) {
    companyName_ = t.record().clipped(Empresas::NOMBRE);
    return;
  }
  run.showMessage(QStringLiteral("Error en empresa ") + found.error().detail, kSistema);
}

// Uses the first configuration row in SCOT:PKID order. A table that cannot be used, no row, no
// file name or a picture that cannot be decoded all give a null image, which buildHeader takes as
// "no logo".
QImage RepGCotizadorImpuestos::readLogo() {
  data::Table& t = context_.table(QStringLiteral("sConfiguracionCotizador"));
  data::BorrowedTable borrowed(t);
  if (!borrowed.ok() || !t.setOrder(QStringLiteral("SCOT:PKID")) || !t.tryNext()) return {};
  const QString file = logoFile(t.record().text(ConfiguracionCotizador::RUTAIMAGEN), programFolder_);
  if (file.isEmpty()) return {};
  QImageReader reader(file);
  return reader.read();
}

// Loads the quotation's lines in key order, then looks up a description for each. A lookup that
// fails shows a message and leaves that description empty, but the line itself still belongs to
// the report. If the line table cannot be opened or positioned, lines_ stays empty.
void RepGCotizadorImpuestos::readLines(report::ReportRun& run) {
  lines_.clear();
  data::Table& t = context_.table(QStringLiteral("sCotizacionPartida"));
  {
    data::BorrowedTable borrowed(t);
    if (!borrowed.ok()) return;
    t.clear();
    t.setValue(CotizacionPartida::IDCOTIZACION, header_.value(Cotizaciones::NUMCOTIZACION));
    t.setValue(CotizacionPartida::PARTIDA, 1);
    if (!t.setPosition(QStringLiteral("SCOTPART:PK_COTPARTIDA"))) return;
    while (t.tryNext() && t.record().clipped(CotizacionPartida::IDCOTIZACION) == number_)
      lines_.push_back(Line{t.record(), {}, {}, {}});
  }
  data::Table& f = context_.table(QStringLiteral("sFracciones"));
  data::BorrowedTable borrowed(f);
  for (Line& line : lines_) {
    f.clear();
    f.setValue(Fracciones::FRACCION, line.row.value(CotizacionPartida::FRACCION));
    const Status found = borrowed.ok() ? f.tryFetch(QStringLiteral("SFRACC:AKFRACCION")) : Status(Error{});
    if (found)
      line.descripcion = f.record().clipped(Fracciones::DESCRIPCION);
    else
      run.showMessage(QStringLiteral("Error en fraccion ") + found.error().detail, kSistema);
  }
}

// Returns an empty text, without a message, when the table cannot be used or the key is not found.
QString RepGCotizadorImpuestos::readNote() {
  data::Table& t = context_.table(QStringLiteral("sNotasCotizacion"));
  data::BorrowedTable borrowed(t);
  t.clear();
  t.setValue(NotasCotizacion::CLAVE, header_.value(Cotizaciones::NOTA));
  if (borrowed.ok() && t.tryFetch(QStringLiteral("SNO:PKCLAVE")))
    return t.record().text(NotasCotizacion::NOTA);
  return {};
}

// Counts the steps marked done (listo=1) and, if there are any, takes the concept of the one with
// the highest orden: with steps 1 and 3 done, that of step 3. followUpDecision turns both into the
// text and the stop flag. If the count fails, a default decision is returned after the message; if
// the second query fails, the decision is made without a concept.
FollowUpDecision RepGCotizadorImpuestos::readFollowUp(report::ReportRun& run) {
  const QString prefix = QStringLiteral("Seguimiento de Cotización: ");
  const std::vector<std::pair<QString, QVariant>> binds = {{QStringLiteral(":cot"), number_}};
  auto count = queryRows(context_,
                         QStringLiteral("select count(*) from {sSeguimientoXCot} where cotizazcion=:cot "
                                        "and listo=1"),
                         binds);
  if (!count) {
    run.showMessage(prefix + count.error().detail, kSistema);
    return {};
  }
  // queryRows delivers text, so the count is trimmed and converted; no row, or text that is not a
  // number, counts as 0.
  const long long done = count->empty() ? 0 : count->front().value(0).trimmed().toLongLong();
  if (done <= 0) return followUpDecision(done, std::nullopt);
  auto last = queryRows(context_,
                        QStringLiteral("select concepto from {sSeguimientoXCot} where cotizazcion=:cot "
                                       "and listo=1 order by orden desc"),
                        binds);
  if (!last) run.showMessage(prefix + last.error().detail, kSistema);
  std::optional<QString> concepto;
  if (last && !last->empty()) concepto = last->front().value(0);
  return followUpDecision(done, concepto);
}

// Fills into with the legends of one tariff number for one operation, in orden order; 1 selects
// the import prefix and capacity, any other value the export ones. The result says whether the
// count found rows, not whether their text was read: if the second query fails, a message is
// shown, into is built from an empty list and the result is still true. With false, into is left
// untouched.
bool RepGCotizadorImpuestos::readLegends(report::ReportRun& run, const QString& fraccion, int operation,
                                         QString& into) {
  const QString prefix = operation == 1 ? QStringLiteral("Impo: ") : QStringLiteral("Expo: ");
  const std::vector<std::pair<QString, QVariant>> binds = {{QStringLiteral(":fraccion"), fraccion},
                                                           {QStringLiteral(":tipo"), operation}};
  auto count = queryRows(context_,
                         QStringLiteral("select count(*) from {sInformacionGeneral} where fraccion=:fraccion "
                                        "and tipoOperacion=:tipo"),
                         binds);
  if (!count) {
    run.showMessage(prefix + count.error().detail, kSistema);
    return false;
  }
  if (count->empty() || count->front().value(0).trimmed().toLongLong() <= 0) return false;
  auto rows =
      queryRows(context_,
                QStringLiteral("select leyenda, nota from {sInformacionGeneral} where fraccion=:fraccion "
                               "and tipoOperacion=:tipo order by orden"),
                binds);
  QStringList legends;
  if (!rows)
    run.showMessage(prefix + rows.error().detail, kSistema);
  else
    for (const QStringList& row : *rows) legends << row.value(0);
  into = legendText(legends, operation == 1 ? kImportLegendCapacity : kExportLegendCapacity);
  return true;
}

// Prints the caption, then one band per piece of text. Blank pieces use the fixed empty band,
// which keeps the spacing of the legend.
void RepGCotizadorImpuestos::printLegends(report::ReportRun& run, const QString& caption,
                                          const QString& text) {
  legendCaptionText_ = caption;
  run.print(legendCaption_);
  for (const QString& piece : legendPieces(text)) {
    if (piece.trimmed().isEmpty()) {
      run.print(emptyLine_);
      continue;
    }
    // legendPieceBand_ reads this member through its callback, so it has to be replaced before
    // each print.
    legendPiece_ = piece;
    run.print(legendPieceBand_);
  }
}

void RepGCotizadorImpuestos::body(report::ReportRun& run, const report::DrivingRow&) {
  buildHeader(readLogo());
  const std::optional<data::Decimal> pesos = foreignAccountInPesos(
      header_.decimal(Cotizaciones::TOTALCA), header_.toInt(Cotizaciones::APLICARCAMBIOCOMERCIAL) != 0,
      header_.decimal(Cotizaciones::TCAMBIOEXTRANJERO), header_.decimal(Cotizaciones::TIPOCAMBIO));
  // Printed in two places of the totals band, the foreign account block and the summary. An absent
  // conversion becomes an empty text, so both stay blank instead of showing a zero.
  totalPesos_ = pesos ? pesos->toString(2) : QString();
  readLines(run);

  // shape.lines is filled in step with lines_, one entry per line at the same index; the legend
  // loop below relies on that. The two legend flags start as false and stay so when the legends
  // are not read.
  ReportShape shape;
  for (const Line& line : lines_)
    shape.lines.push_back(
        {!line.row.text(CotizacionPartida::OBSERVACIONES).trimmed().isEmpty(), false, false});
  // The flag follows the header's note key, not the text found: a key without a matching note
  // still sets it, and note_ is then empty.
  shape.note = !header_.clipped(Cotizaciones::NOTA).trimmed().isEmpty();
  if (shape.note) note_ = readNote();
  shape.foreignObservations = !header_.text(Cotizaciones::OBSERVACIONOTROSEXTRANJERO).trimmed().isEmpty();
  shape.followUp = readFollowUp(run);
  followUp_ = shape.followUp.text;
  // When the follow-up decision stops the report, the legend queries are skipped. Otherwise each
  // line costs at least two count statements, plus one for the rows of each operation that has
  // legends.
  if (!shape.followUp.stopReport) {
    for (size_t i = 0; i < lines_.size(); ++i) {
      const QString fraccion = lines_[i].row.clipped(CotizacionPartida::FRACCION);
      shape.lines[i].importLegends = readLegends(run, fraccion, 1, lines_[i].impo);
      shape.lines[i].exportLegends = readLegends(run, fraccion, 2, lines_[i].expo);
    }
  }

  using S = ReportSection;
  for (const SectionEntry& entry : sectionOrder(shape)) {
    // Set before the switch because the line bands, the general heading and both legend cases use
    // current_ to find their line.
    current_ = entry.line;
    switch (entry.section) {
      case S::Separator:
        run.print(separator_);
        break;
      case S::Line:
        run.print(lineBand_);
        break;
      case S::LineDetail:
        run.print(lineDetail_);
        break;
      case S::LineObservations:
        run.print(lineObservations_);
        break;
      case S::LineSeparator:
        run.print(lineSeparator_);
        break;
      case S::Totals:
        run.print(totals_);
        break;
      case S::Note:
        run.print(noteBand_);
        break;
      case S::ForeignObservations:
        run.print(foreignObservations_);
        break;
      case S::FollowUp:
        run.print(followUpBand_);
        break;
      case S::GeneralHeading:
        run.print(generalHeading_);
        break;
      case S::ImportLegends:
        printLegends(run, QStringLiteral("IMPORTACION"), lines_[static_cast<size_t>(current_)].impo);
        break;
      case S::ExportLegends:
        printLegends(run, QStringLiteral("EXPORTACION"), lines_[static_cast<size_t>(current_)].expo);
        break;
    }
  }
}

// Restores the name saved by prepare. The flag makes a call without a preceding prepare, or a
// second call, do nothing, so an empty or outdated name is not written into the context.
void RepGCotizadorImpuestos::closed() {
  if (named_) context_.setProcedureName(callerProcedure_);
  named_ = false;
}

}  // namespace orvek::quotation
