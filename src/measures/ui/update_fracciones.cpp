/*
 * Shows one sFracciones record in a modal form with a line tab and a history tab. The constructor
 * fetches the row, lets the build methods create the widgets, and only then lets the fill methods
 * query the IEPS entries and the rate history, because filling writes into lists that building
 * creates. A failed query is reported through the context and the form still opens. After that the
 * lists drive the rest: a double click reads the hidden key column of the IEPS list and passes it,
 * with the stored dotted code, to the observation window.
 */
#include "measures/ui/update_fracciones.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "kits/forms/window_codes.h"
#include "measures/measure_form_texts.h"
#include "measures/measure_reads.h"
#include "measures/rate_history.h"
#include "measures/ui/ven_observaciones_ieps.h"
#include "measures/ui/vent_leyes_ieps.h"

namespace orvek::measures {

namespace {

// Used both to fetch the row and to look up the table in the dictionary, so the blank fallback
// record has the same table as the fetched one.
const QString kLine = QStringLiteral("sFracciones");

// Column positions in the IEPS list. The order has to match both the headings given in
// buildLineTab and the cells pushed in fillIeps, since cells are placed and read back by position.
enum IepsColumn { Consecutivo, Fraccion, FraccionPunto, Fundamento, Condicion, Tasa };

// "SI" / "NO" for a one-letter S/N field, shown and not changed.
QComboBox* yesNo(QWidget* parent, const QString& name, const QString& value) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->addItems({QStringLiteral("SI"), QStringLiteral("NO")});
  // "S" selects SI and "N" selects NO. Anything else, an empty value or a lowercase "s" included,
  // gives index -1, which leaves the box blank instead of showing a wrong answer.
  c->setCurrentIndex(value == QLatin1String("S") ? 0 : value == QLatin1String("N") ? 1 : -1);
  c->setEnabled(false);
  return c;
}

}  // namespace

int UpdateFracciones::run(const MeasureFormContext& context, int request, data::SysId sysId) {
  UpdateFracciones form(context, request, sysId);
  return form.showModal();
}

UpdateFracciones::UpdateFracciones(const MeasureFormContext& context, int request, data::SysId sysId)
    : MeasureForm(context, request, QStringLiteral("UpdateFracciones")) {
  setWindowTitle(measureFormTitle(request, kTitleFracciones));
  // When no row comes back the form is built on an empty sFracciones record. The argument of
  // value_or is evaluated even when the row is found, so the dictionary must know the table in
  // either case.
  const data::Record line =
      fetchByPrimaryKey(data(), kLine, sysId).value_or(data::Record(*data().dictionary().table(kLine)));
  // Kept as a member because the record is local to the constructor, while openObservation needs
  // the code later.
  fraccionPunto_ = line.clipped(QStringLiteral("FRACCIONPUNTO"));

  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("tabs"));
  tabs_->addTab(buildLineTab(line), QStringLiteral("Fracción"));
  tabs_->addTab(buildHistoryTab(), QStringLiteral("Historico"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading(QStringLiteral("INFORMACION DE LA FRACCION")));
  layout->addWidget(tabs_, 1);
  layout->addLayout(buttonRow(QStringLiteral("Salir"), kCancelTip));
  resize(900, 680);

  // Needs the title, list and law button made by buildLineTab.
  fillIeps(line);
  const QString fraccion = line.clipped(QStringLiteral("FRACCION"));
  // The history is queried only for a code of exactly eight characters, such as "01012101". For
  // any other length, an empty code included, the tab at index 1, the second one added above, is
  // disabled and no query runs.
  if (fraccion.size() == 8) {
    fillHistory(fraccion);
  } else {
    tabs_->setTabEnabled(1, false);
  }
  finishSetup();
}

QWidget* UpdateFracciones::buildLineTab(const data::Record& line) {
  auto* page = new QWidget(this);
  auto* fields = new QFormLayout;
  const auto text = [&line](const char* field) { return line.clipped(QString::fromLatin1(field)); };

  auto* rates = new QHBoxLayout;
  rates->addWidget(new QLabel(QStringLiteral("Impo:"), page));
  rates->addWidget(lineField(QStringLiteral("ADVIMPOTXT"), text("ADVIMPOTXT")));
  rates->addWidget(new QLabel(QStringLiteral("Expo:"), page));
  rates->addWidget(lineField(QStringLiteral("ADVEXPOTXT"), text("ADVEXPOTXT")));
  fields->addRow(QStringLiteral("Advalorem:"), rates);
  addRow(fields, QStringLiteral("Fracción:"),
         lineField(QStringLiteral("FRACCIONPUNTO"), text("FRACCIONPUNTO")));
  addRow(fields, QStringLiteral("UMT:"), lineField(QStringLiteral("UMABREVIACION"), text("UMABREVIACION")));
  addRow(fields, QStringLiteral("Descripcion:"),
         textField(QStringLiteral("DESCRIPCION"), text("DESCRIPCION")));
  addRow(fields, QStringLiteral("Notas:"), textField(QStringLiteral("NOTAS"), text("NOTAS")));

  auto* iva = new QHBoxLayout;
  iva->addWidget(new QLabel(QStringLiteral("Franja:"), page));
  iva->addWidget(lineField(QStringLiteral("TASAIVAFRANJA"), text("TASAIVAFRANJA")));
  iva->addWidget(new QLabel(QStringLiteral("Interior:"), page));
  iva->addWidget(lineField(QStringLiteral("TASAIVAINTERIOR"), text("TASAIVAINTERIOR")));
  fields->addRow(QStringLiteral("IVA:"), iva);
  auto* isan = new QHBoxLayout;
  isan->addWidget(new QLabel(QStringLiteral("Tasa ISAN:"), page));
  isan->addWidget(lineField(QStringLiteral("TASAISAN"), text("TASAISAN")));
  fields->addRow(QStringLiteral("ISAN:"), isan);
  auto* ae = new QHBoxLayout;
  ae->addWidget(new QLabel(QStringLiteral("Arancel Mixto:"), page));
  ae->addWidget(yesNo(page, QStringLiteral("ARANCELMIXTO"), text("ARANCELMIXTO")));
  ae->addWidget(new QLabel(QStringLiteral("Arancel Específico:"), page));
  ae->addWidget(yesNo(page, QStringLiteral("ARANCELESPECIFICO"), text("ARANCELESPECIFICO")));
  ae->addWidget(new QLabel(QStringLiteral("Tasa AE:"), page));
  ae->addWidget(lineField(QStringLiteral("TASAMIXTA"), text("TASAMIXTA")));
  fields->addRow(QStringLiteral("AE:"), ae);

  law_ = new QPushButton(QStringLiteral("Consultar Ley IEPS"), page);
  law_->setObjectName(QStringLiteral("leyIeps"));
  law_->setToolTip(QStringLiteral("Visualizar el documento legal del IEPS"));
  connect(law_, &QPushButton::clicked, this, &UpdateFracciones::openLaw);
  iepsTitle_ = new QLabel(page);
  iepsTitle_->setObjectName(QStringLiteral("titulo"));
  ieps_ = list(QStringLiteral("ieps"),
               {QStringLiteral("consecutivo"), QStringLiteral("Fraccion"), QStringLiteral("Fraccion Punto"),
                QStringLiteral("Fundamento"), QStringLiteral("Condición"), QStringLiteral("Tasa")});
  ieps_->setToolTip(QStringLiteral("Doble clic para visualizar informacion. "));
  // These columns are hidden but not dropped: openObservation still reads Consecutivo from the
  // model.
  for (int c : {Consecutivo, Fraccion, FraccionPunto}) ieps_->setColumnHidden(c, true);
  connect(ieps_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
    if (i.isValid()) openObservation(i.row());
  });

  auto* iepsRow = new QHBoxLayout;
  iepsRow->addWidget(iepsTitle_, 1);
  iepsRow->addWidget(law_);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(fields);
  layout->addLayout(iepsRow);
  layout->addWidget(ieps_, 1);
  return page;
}

QWidget* UpdateFracciones::buildHistoryTab() {
  auto* page = new QWidget(this);
  history_ = list(QStringLiteral("historico"),
                  {QStringLiteral("sys Id"), QStringLiteral("Fracción"), QStringLiteral("Adv Impo"),
                   QStringLiteral("DOF"), QStringLiteral("Término"), QStringLiteral("Acción")});
  // Column 0 holds the sysId of each entry, which stays in the model without being shown.
  history_->setColumnHidden(0, true);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(heading(QStringLiteral("HISTORICO DE LA FRACCION")));
  layout->addWidget(history_, 1);
  return page;
}

// Asks for the number of entries first and uses it to switch the title, the list and the law
// button together. The entries themselves are read only when there is at least one.
void UpdateFracciones::fillIeps(const data::Record& line) {
  const QString fraccion = line.clipped(QStringLiteral("FRACCION"));
  long long count = 0;
  if (const Result<long long> n = iepsEntryCount(data(), fraccion); n) {
    count = *n;
  } else {
    // After the message the count is still 0, so the form continues as for a line without entries.
    context().message(this, n.error().detail);
  }
  // A count of 0 gives "NO APLICA IEPS" and hides list and button; 1 or more gives "LISTA DE IEPS"
  // and shows both.
  const bool applies = count >= 1;
  iepsTitle_->setText(applies ? QStringLiteral("LISTA DE IEPS") : QStringLiteral("NO APLICA IEPS"));
  ieps_->setVisible(applies);
  law_->setVisible(applies);
  if (!applies) return;
  const Result<std::vector<IepsEntry>> entries = iepsEntries(data(), fraccion);
  if (!entries) {
    context().message(this, entries.error().detail);
    return;
  }
  // Six cells per entry in the order of IepsColumn. The condition is cut to its first 255
  // characters for the list.
  std::vector<QStringList> rows;
  for (const IepsEntry& e : *entries)
    rows.push_back({QString::number(e.consecutivo), e.fraccionSinPunto, e.fraccionConPunto, e.fundamento,
                    e.condicion.left(255), e.tasa});
  setRows(ieps_, rows);
}

// Reads the raw rows, has rateHistory turn them into entries, and formats each one into six cells
// in the order of the headings in buildHistoryTab.
void UpdateFracciones::fillHistory(const QString& fraccion) {
  const Result<TextRows> rows = rateHistoryRows(data(), fraccion);
  if (!rows) {
    context().message(this, QStringLiteral("error query"));
    return;
  }
  std::vector<QStringList> shown;
  for (const RateHistoryEntry& e : rateHistory(*rows))
    shown.push_back({QString::number(e.sysId), e.fraccion, e.advImpo, dofText(e.dof), e.termino, e.accion});
  setRows(history_, shown);
}

// Takes the key from the hidden column of the given row, so the row must exist in the list; the
// double-click handler checks its index before calling. The key is stored as text and converted
// back to a number here.
void UpdateFracciones::openObservation(int row) {
  const int consecutivo = ieps_->model()->index(row, Consecutivo).data().toInt();
  VenObservacionesIEPS::start(context(), fraccionPunto_, consecutivo);
}

// Passes nothing but the context, so the window does not depend on the line shown.
void UpdateFracciones::openLaw() { VentLeyesIEPS::start(context()); }

// The answer depends on the request the form was opened with: a selection request ends as
// cancelled, any other as completed.
int UpdateFracciones::responseOnClose() const {
  return request() == forms::RequestSelect ? forms::ResponseCancelled : forms::ResponseCompleted;
}

}  // namespace orvek::measures
