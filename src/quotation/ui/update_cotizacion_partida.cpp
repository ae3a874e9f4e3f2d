/*
 * Runs the dialog that edits one line of a quotation, working on the current record of the
 * sCotizacionPartida buffer. Opening numbers a new line and copies the buffer into the entries.
 * Leaving the tariff code or the treaty name then looks up rates in sFracciones, sIEPS and sTLCS
 * and writes them into the entries, not into the line's buffer. Saving runs the same two lookups
 * again, in that order, copies the entries back to the buffer, and inserts or updates the row. The
 * tariff lookup must come first because it leaves its row current in sFracciones for the steps
 * that follow, and because the treaty rate replaces the general one.
 */
#include "quotation/ui/update_cotizacion_partida.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/data_context.h"
#include "data/schema/quotation_fields.h"
#include "data/schema/tariff_fields.h"
#include "data/schema/treaty_fields.h"
#include "data/table.h"
#include "kits/forms/window_codes.h"
#include "quotation/quotation_form_rules.h"
#include "quotation/quotation_store.h"

namespace orvek::quotation {

using namespace data::fields;

namespace {

const QString kSistema = QStringLiteral("Sistema");

// Surrounding blanks are dropped before the text is parsed, so the stored number does not depend
// on them.
data::Decimal decimalOf(const QLineEdit* e) { return data::Decimal::fromStringOr0(e->text().trimmed()); }

// The pattern takes an optional minus sign, up to integerDigits digits and an optional fraction of
// up to places digits. With 9 and 4, "-123456789.1234" and ".5" fit, while a fifth decimal is
// refused as it is typed. An empty text fits too.
QLineEdit* decimalEntry(QWidget* parent, int integerDigits, int places) {
  auto* e = new QLineEdit(parent);
  e->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("-?\\d{0,%1}(\\.\\d{0,%2})?").arg(integerDigits).arg(places)), e));
  e->setAlignment(Qt::AlignRight);
  return e;
}

// Reads a tariff table by a key whose components are set first; false when
// the row is not there (the buffer is then cleared).
bool fetch(data::Table& t, const QString& key, const std::vector<std::pair<QString, QString>>& values) {
  // A table that cannot be opened returns here with its buffer untouched, and the callers treat it
  // like a missing row.
  if (!t.isOpen() && !t.open()) return false;
  // Clearing first keeps components left over from an earlier row out of the key. On success the
  // fetched row stays in the buffer, where the callers read the rates.
  t.clear();
  for (const auto& [field, value] : values) t.setValue(field, value);
  return t.fetchOrClear(key).ok();
}

}  // namespace

// The form lives only for this call. exec() blocks until it closes, and the response is read
// before the form is destroyed.
int UpdateCotizacionPartida::run(const QuotationWindowContext& context, int request, QWidget* parent) {
  UpdateCotizacionPartida form(context, request, parent);
  form.exec();
  return form.response();
}

UpdateCotizacionPartida::UpdateCotizacionPartida(QuotationWindowContext context, int request, QWidget* parent)
    : QDialog(parent), context_(std::move(context)), request_(request), response_(forms::ResponseCancelled) {
  setObjectName(QStringLiteral("UpdateCotizacionPartida"));
  setWindowTitle(QString::fromUtf8("Partida de Cotización"));
  data::DataContext& dataContext = *context_.data;
  data::Table& line = dataContext.table(QStringLiteral("sCotizacionPartida"));
  // A new line belongs to the quotation in the sCotizaciones buffer, so that buffer must hold its
  // number before the form opens. The line number set here is what the heading shows; save() asks
  // for it again.
  if (request_ == forms::RequestInsert) {
    const QString number =
        dataContext.table(QStringLiteral("sCotizaciones")).clipped(Cotizaciones::NUMCOTIZACION);
    line.setValue(CotizacionPartida::IDCOTIZACION, number);
    auto next = nextLineNumber(dataContext, number);
    if (!next) show(next.error().text());
    line.setValue(CotizacionPartida::PARTIDA, next ? *next : 1);
  }

  heading_ = new QLabel(this);
  valor_ = decimalEntry(this, 9, 4);
  aduana_ = new QLineEdit(this);
  // Shown only: display() fills this entry, and store() does not write it back.
  aduana_->setReadOnly(true);
  aduana_->setAlignment(Qt::AlignRight);
  fraccion_ = new QLineEdit(this);
  fraccion_->setMaxLength(10);
  lookup_ = new QPushButton(QStringLiteral("..."), this);
  lookup_->setToolTip(QStringLiteral("Fraccion arancelarias a 8 digitos"));
  // Push buttons in a dialog are auto-default unless told otherwise, and Enter in an entry would
  // then click one of them. The two bottom buttons are switched off for the same reason.
  lookup_->setAutoDefault(false);
  tasaImpo_ = decimalEntry(this, 9, 4);
  manual_ = new QCheckBox(QStringLiteral("Tasa Manual"), this);
  manual_->setToolTip(QStringLiteral("Nos dice si esta cotizacion fue elaborada con tasa manual."));
  especifico_ = decimalEntry(this, 9, 4);
  tipoTasa_ = new QComboBox(this);
  // Editable, so a name outside the list can be typed as well; treatyAccepted() deals with names
  // that have no country code.
  tipoTasa_->setEditable(true);
  tipoTasa_->addItems(treatyChoices());
  tipoTasa_->lineEdit()->setMaxLength(34);
  tasaDta_ = new QComboBox(this);
  tasaDta_->setEditable(true);
  tasaDta_->addItems(dtaRateKeys(dataContext));
  ieps_ = decimalEntry(this, 9, 4);
  obs_ = new QPlainTextEdit(this);
  obs_->setToolTip(QStringLiteral("Publicar en reporte observacion individual por partida"));

  auto* info = new QWidget(this);
  auto* form = new QFormLayout(info);
  form->addRow(QStringLiteral("Valor de la Mercancia:"), valor_);
  form->addRow(QStringLiteral("Valor Aduana:"), aduana_);
  auto* fraccionRow = new QHBoxLayout;
  fraccionRow->addWidget(fraccion_);
  fraccionRow->addWidget(lookup_);
  form->addRow(QString::fromUtf8("Fracción :"), fraccionRow);
  auto* rateRow = new QHBoxLayout;
  rateRow->addWidget(tasaImpo_);
  rateRow->addWidget(manual_);
  form->addRow(QStringLiteral("Tasa de Impo :"), rateRow);
  form->addRow(QStringLiteral("Especifico:"), especifico_);
  form->addRow(QStringLiteral("Tipo Tasa:"), tipoTasa_);
  form->addRow(QStringLiteral("Tasa DTA:"), tasaDta_);
  iepsPrompt_ = new QLabel(QStringLiteral("Tasa IEPS:"), this);
  form->addRow(iepsPrompt_, ieps_);
  auto* notes = new QWidget(this);
  auto* notesLayout = new QVBoxLayout(notes);
  notesLayout->addWidget(new QLabel(QStringLiteral("Observaciones:"), notes));
  notesLayout->addWidget(obs_);
  auto* tabs = new QTabWidget(this);
  tabs->addTab(info, QStringLiteral("Info Partida"));
  tabs->addTab(notes, QStringLiteral("Observaciones"));

  save_ = new QPushButton(QStringLiteral("Guardar"), this);
  save_->setToolTip(QStringLiteral("Guardar cambios de la partida"));
  cancel_ = new QPushButton(QStringLiteral("Cancelar"), this);
  save_->setAutoDefault(false);
  cancel_->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(save_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading_);
  layout->addWidget(tabs);
  layout->addLayout(buttons);

  // editingFinished can also come when nothing was typed, so the modified flag decides whether the
  // tariff is read. The flag is cleared before the lookup, so pressing Enter and then leaving the
  // entry does not repeat it.
  connect(fraccion_, &QLineEdit::editingFinished, this, [this] {
    if (fraccion_->isModified()) {
      fraccion_->setModified(false);
      fraccionAccepted();
    }
  });
  connect(lookup_, &QPushButton::clicked, this, &UpdateCotizacionPartida::lookupFraccion);
  // clicked comes only from the user, not from setChecked(), so display() can set the box without
  // starting manualToggled().
  connect(manual_, &QCheckBox::clicked, this, &UpdateCotizacionPartida::manualToggled);
  // A name typed and left, or chosen from the list: the combo reports a typed
  // name that is in its list both ways, and it is looked up once.
  connect(tipoTasa_, &QComboBox::activated, this, [this] {
    if (tipoTasa_->currentText() != treatyDone_) treatyAccepted();
  });
  // textEdited comes from typing and not from setEditText(). Forgetting the last name on each
  // keystroke lets the same name be looked up again once it has been retyped.
  connect(tipoTasa_->lineEdit(), &QLineEdit::textEdited, this, [this] { treatyDone_.clear(); });
  connect(tipoTasa_->lineEdit(), &QLineEdit::editingFinished, this, [this] {
    if (!tipoTasa_->lineEdit()->isModified()) return;
    tipoTasa_->lineEdit()->setModified(false);
    // When the list signal has already handled this name, treatyDone_ equals it and the second
    // lookup, with its possible message, is skipped.
    if (tipoTasa_->currentText() != treatyDone_) treatyAccepted();
  });
  connect(save_, &QPushButton::clicked, this, &UpdateCotizacionPartida::save);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

  // The connections above react to user input only, so filling the entries here starts no lookup
  // and the stored rates are shown as they are.
  display();
  // The IEPS entry follows whether the stored tariff line has an IEPS entry.
  const QString f = fraccion_->text().trimmed();
  // Only the enabled state is set here; the rate shown remains the stored one. fraccionAccepted()
  // is the place that replaces it. A disabled entry is still read by store().
  const bool hasIeps =
      !f.isEmpty() && fetch(dataContext.table(QStringLiteral("sIEPS")), QStringLiteral("SIE:AKFRACCSINPUNTO"),
                            {{IEPS::FRACCION_SIN_PUNTO, f}});
  iepsPrompt_->setEnabled(hasIeps);
  ieps_->setEnabled(hasIeps);
  context_.placeWindow(this, objectName());
}

void UpdateCotizacionPartida::show(const QString& text) { context_.message(this, kSistema, text); }

void UpdateCotizacionPartida::showHeading() {
  const data::Table& line = context_.data->table(QStringLiteral("sCotizacionPartida"));
  heading_->setText(QString::fromUtf8("Cotización: %1   Partida: %2")
                        .arg(line.clipped(CotizacionPartida::IDCOTIZACION))
                        .arg(line.record().toInt(CotizacionPartida::PARTIDA)));
}

// Setting the texts also resets the modified flag of the line edits, so moving through an
// unchanged form does not replace stored rates.
void UpdateCotizacionPartida::display() {
  const data::Record& r = context_.data->table(QStringLiteral("sCotizacionPartida")).record();
  valor_->setText(r.decimal(CotizacionPartida::VALORMERCANCIA).toString(4));
  aduana_->setText(r.decimal(CotizacionPartida::VALORADUANAPARTIDA).toString(4));
  fraccion_->setText(r.clipped(CotizacionPartida::FRACCION));
  tasaImpo_->setText(r.decimal(CotizacionPartida::TASAIMPO).toString(4));
  const bool manual = r.toInt(CotizacionPartida::TASAMANUAL) == 1;
  manual_->setChecked(manual);
  // The import rate can be typed only while the manual flag is 1; otherwise it comes from the
  // lookups.
  tasaImpo_->setReadOnly(!manual);
  especifico_->setText(r.decimal(CotizacionPartida::ESPECIFICO).toString(4));
  tipoTasa_->setEditText(r.clipped(CotizacionPartida::TLC));
  tasaDta_->setEditText(r.clipped(CotizacionPartida::TASADTA));
  ieps_->setText(r.decimal(CotizacionPartida::TASAIEPS).toString(4));
  obs_->setPlainText(r.text(CotizacionPartida::OBSERVACIONES));
  showHeading();
}

// Fills the buffer only; the row is written by save(). The quotation and line numbers are not
// touched here, so they must already be set.
void UpdateCotizacionPartida::store() {
  data::Table& line = context_.data->table(QStringLiteral("sCotizacionPartida"));
  auto set = [&](data::FieldName field, const QVariant& v) { line.setValue(field, v); };
  set(CotizacionPartida::VALORMERCANCIA, QVariant::fromValue(decimalOf(valor_)));
  set(CotizacionPartida::FRACCION, fraccion_->text().trimmed());
  set(CotizacionPartida::TASAIMPO, QVariant::fromValue(decimalOf(tasaImpo_)));
  set(CotizacionPartida::TASAMANUAL, manual_->isChecked() ? 1 : 0);
  set(CotizacionPartida::ESPECIFICO, QVariant::fromValue(decimalOf(especifico_)));
  set(CotizacionPartida::TLC, tipoTasa_->currentText());
  set(CotizacionPartida::TASADTA, tasaDta_->currentText());
  set(CotizacionPartida::TASAIEPS, QVariant::fromValue(decimalOf(ieps_)));
  set(CotizacionPartida::OBSERVACIONES, obs_->toPlainText());
}

// On success the tariff line is the current row of sFracciones, and the callers read their rates
// from there. The argument selects the message and whether the entry is emptied; in each failing
// case the focus returns to the entry.
bool UpdateCotizacionPartida::checkFraccion(Check how) {
  const QString f = fraccion_->text().trimmed();
  // The length is tested on the trimmed text. "12345678" goes on to the table, while "1234.56.78"
  // fits the entry's 10 characters but is refused here.
  if (f.size() != 8) {
    show(QString::fromUtf8("Favor de capturar una fracción de 8 dígitos."));
    fraccion_->setFocus();
    return false;
  }
  data::DataContext& dataContext = *context_.data;
  data::Table& fracciones = dataContext.table(QStringLiteral("sFracciones"));
  if (!fetch(fracciones, QStringLiteral("SFRACC:AKFRACCION"), {{Fracciones::FRACCION, f}})) {
    switch (how) {
      case Check::Typed:
        show(QString::fromUtf8("No existe esa fracción, selecciona una Fracción Valida"));
        // Only this case empties the entry, and "Guardar" comes through it too. The other two
        // leave the text to be corrected.
        fraccion_->clear();
        break;
      case Check::Lookup:
        show(QString::fromUtf8("No existe esa fracción, favor de capturar una fracción."));
        break;
      case Check::Manual:
        show(QString::fromUtf8("No existe esa fracción, favor de capturar una fracción valida."));
        break;
    }
    fraccion_->setFocus();
    return false;
  }
  return true;
}

// Replaces the rates that depend on the tariff code. A refused code returns before an entry for a
// rate is changed.
bool UpdateCotizacionPartida::fraccionAccepted() {
  if (!checkFraccion(Check::Typed)) return false;
  data::DataContext& dataContext = *context_.data;
  const data::Table& fracciones = dataContext.table(QStringLiteral("sFracciones"));
  data::Table& ieps = dataContext.table(QStringLiteral("sIEPS"));
  const bool hasIeps = fetch(ieps, QStringLiteral("SIE:AKFRACCSINPUNTO"),
                             {{IEPS::FRACCION_SIN_PUNTO, fraccion_->text().trimmed()}});
  // Without a sIEPS row the rate becomes 0.0000 and the entry is disabled, so the rate of a
  // previous code does not stay on the line.
  ieps_->setText((hasIeps ? ieps.record().decimal(IEPS::TASA) : data::Decimal()).toString(4));
  iepsPrompt_->setEnabled(hasIeps);
  ieps_->setEnabled(hasIeps);
  // A manual import rate survives a change of code; the specific rate below follows the tariff in
  // both modes.
  if (!manual_->isChecked())
    tasaImpo_->setText(fracciones.record().decimal(Fracciones::ADVIMPONUM).toString(4));
  especifico_->setText(fracciones.record().decimal(Fracciones::TASAMIXTA).toString(4));
  return true;
}

// The picker hands its choice back through the sFracciones buffer. When it is cancelled or not
// supplied, the text already in the entry goes through the same checks.
void UpdateCotizacionPartida::lookupFraccion() {
  data::DataContext& dataContext = *context_.data;
  data::Table& fracciones = dataContext.table(QStringLiteral("sFracciones"));
  fracciones.clear();
  fracciones.setValue(Fracciones::FRACCION, fraccion_->text().trimmed());
  if (context_.pickTariffLine && context_.pickTariffLine(this) == forms::ResponseCompleted)
    fraccion_->setText(fracciones.clipped(Fracciones::FRACCION));
  const QString f = fraccion_->text().trimmed();
  // Only an 8-character code is tried here, so that an unknown one gets the lookup message and
  // keeps its text. A shorter text such as "123" skips this and is reported by fraccionAccepted().
  if (f.size() == 8 && !fetch(fracciones, QStringLiteral("SFRACC:AKFRACCION"), {{Fracciones::FRACCION, f}})) {
    checkFraccion(Check::Lookup);
    return;
  }
  if (!fraccionAccepted()) return;
  tipoTasa_->setEditText(QString::fromLatin1(kGeneral));
}

// The box has already changed when this runs. Ticking it only unlocks the rate and keeps its
// value; clearing it needs a valid code, because the rate is taken from the tariff again before
// the entry is locked.
void UpdateCotizacionPartida::manualToggled() {
  if (manual_->isChecked()) {
    tasaImpo_->setReadOnly(false);
    return;
  }
  if (!checkFraccion(Check::Manual)) return;
  tasaImpo_->setText(context_.data->table(QStringLiteral("sFracciones"))
                         .record()
                         .decimal(Fracciones::ADVIMPONUM)
                         .toString(4));
  tasaImpo_->setReadOnly(true);
}

void UpdateCotizacionPartida::treatyAccepted() {
  const QString f = fraccion_->text().trimmed();
  // Without a tariff code there is nothing to look up. The name is not recorded as done either, so
  // it can be looked up once a code is there.
  if (f.isEmpty()) return;
  const QString name = tipoTasa_->currentText();
  // Recorded before the lookup, so a second signal for the same name does not show the message
  // twice.
  treatyDone_ = name;
  const std::optional<QString> code = treatyCode(name);
  data::DataContext& dataContext = *context_.data;
  const bool manual = manual_->isChecked();
  // A name without a country code first gets the general rate, so a rate from an earlier treaty
  // does not remain. Unless the name is the general one, the treaty table is still searched and
  // the message below can follow.
  if (!code && !manual) {
    // The general rate of the line's own tariff line, read again.
    data::Table& fracciones = dataContext.table(QStringLiteral("sFracciones"));
    fetch(fracciones, QStringLiteral("SFRACC:AKFRACCION"), {{Fracciones::FRACCION, f}});
    tasaImpo_->setText(rateFromText(fracciones.text(Fracciones::ADVIMPOTXT)).toString(4));
  }
  if (name == QLatin1String(kGeneral)) return;
  data::Table& tlcs = dataContext.table(QStringLiteral("sTLCS"));
  if (!fetch(tlcs, QStringLiteral("STLC:PKFRACCIONPAIS"),
             {{TLCS::FRACCION, f}, {TLCS::PAIS, code.value_or(QString())}})) {
    // The message does not undo the name, and nothing is returned to the caller, so save() goes on
    // after it.
    show(QString::fromUtf8("No existe ningún tratado con ese país."));
    return;
  }
  // In manual mode the treaty is still checked but the typed rate is kept.
  if (!manual) tasaImpo_->setText(rateFromText(tlcs.text(TLCS::TASATXT)).toString(4));
}

void UpdateCotizacionPartida::save() {
  data::DataContext& dataContext = *context_.data;
  data::Table& line = dataContext.table(QStringLiteral("sCotizacionPartida"));
  // The number is asked for again at the moment of saving and replaces the one set on opening,
  // since the form may have been open for some time.
  if (request_ == forms::RequestInsert) {
    const QString number =
        dataContext.table(QStringLiteral("sCotizaciones")).clipped(Cotizaciones::NUMCOTIZACION);
    auto next = nextLineNumber(dataContext, number);
    if (!next) show(next.error().text());
    line.setValue(CotizacionPartida::IDCOTIZACION, number);
    line.setValue(CotizacionPartida::PARTIDA, next ? *next : 1);
  }
  // The entries accepted once more, in control order.
  if (!fraccionAccepted()) return;
  treatyAccepted();
  store();
  if (!line.isOpen() && !line.open()) return;
  const bool saved = (request_ == forms::RequestInsert ? line.insert() : line.update()).ok();
  // A failed write leaves the form open with its entries, and the response stays cancelled.
  if (!saved) return;
  response_ = forms::ResponseCompleted;
  accept();
}

}  // namespace orvek::quotation
