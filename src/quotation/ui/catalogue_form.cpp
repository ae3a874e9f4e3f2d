/*
 * Builds a dialog from the catalogue's field definitions, one control per field, and moves values
 * between those controls and the record buffer of the catalogue's table. Construction ends with
 * load(), which fills the controls from the buffer. Accepting runs save(), which puts the entries
 * back through store(), checks a fee and then inserts or updates the row. The controls and their
 * labels are kept by field name, so the later steps find them with control() and prompt().
 */
#include "quotation/ui/catalogue_form.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

#include "data/data_context.h"
#include "data/table.h"
#include "kits/forms/delete_request.h"
#include "kits/forms/window_codes.h"
#include "quotation/quotation_form_rules.h"

namespace orvek::quotation {

namespace {

using K = CatalogueField::Kind;

// The entry of a decimal field: digits with at most `places` decimals, and
// no more integer digits than the column holds.
QValidator* decimalValidator(int integerDigits, int places, QObject* parent) {
  // For 5 integer digits and 2 places the pattern becomes -?\d{0,5}(\.\d{0,2})?, which takes
  // "-123.45" and stops a third decimal. Each part is optional, so an empty entry also matches;
  // store() reads that as 0.
  return new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("-?\\d{0,%1}(\\.\\d{0,%2})?").arg(integerDigits).arg(places)),
      parent);
}

}  // namespace

int CatalogueForm::run(const QuotationWindowContext& context, Catalogue which, int request,
                       std::shared_ptr<platform::FieldHistoryRecord> history, QWidget* parent) {
  const CatalogueDef& def = catalogue(which);
  if (request == forms::RequestDelete) return forms::deleteRequested(context.data->table(def.table), true);
  CatalogueForm form(context, which, request, std::move(history), parent);
  form.exec();
  return form.response();
}

CatalogueForm::CatalogueForm(QuotationWindowContext context, Catalogue which, int request,
                             std::shared_ptr<platform::FieldHistoryRecord> history, QWidget* parent)
    : QDialog(parent),
      context_(std::move(context)),
      def_(catalogue(which)),
      request_(request),
      response_(forms::ResponseCancelled) {
  setObjectName(def_.formProcedure);
  setWindowTitle(request_ == forms::RequestInsert ? def_.insertTitle : def_.changeTitle);
  // Without a record from the caller a new one is made, so nothing is carried over from an earlier
  // opening.
  history_ = new platform::FieldHistory(
      this, history ? std::move(history) : std::make_shared<platform::FieldHistoryRecord>());
  const data::TableDef& table = context_.data->table(def_.table).def();
  auto* form = new QFormLayout;
  for (const CatalogueField& f : def_.fields) {
    const data::FieldDef* field = table.field(f.field);
    QWidget* control = nullptr;
    switch (f.kind) {
      case K::Text: {
        auto* e = new QLineEdit(this);
        e->setMaxLength(field->size);
        control = e;
        break;
      }
      case K::MultiLine:
        control = new QPlainTextEdit(this);
        break;
      case K::Whole: {
        auto* s = new QSpinBox(this);
        // A spin box starts with the range 0 to 99 and clamps setValue() to it. Without the full
        // int range, load() would show a stored 150 as 99 and store() would write 99 back.
        s->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        control = s;
        break;
      }
      case K::Decimal: {
        auto* e = new QLineEdit(this);
        // The integer digits come from the column and the decimals from the catalogue's field: a
        // column of size 10 with 2 places leaves 8 digits before the point.
        e->setValidator(decimalValidator(field->size - field->places, f.places, e));
        e->setAlignment(Qt::AlignRight);
        control = e;
        break;
      }
      case K::Choice: {
        auto* c = new QComboBox(this);
        c->addItems(f.choices);
        control = c;
        break;
      }
    }
    control->setObjectName(f.field);
    auto* label = new QLabel(f.caption, this);
    label->setBuddy(control);
    form->addRow(label, control);
    controls_[f.field] = control;
    prompts_[f.field] = label;
    history_->addField(control, f.field);
  }
  accept_ = new QPushButton(QStringLiteral("&Aceptar"), this);
  cancel_ = new QPushButton(QStringLiteral("&Cancelar"), this);
  accept_->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(accept_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  connect(accept_, &QPushButton::clicked, this, &CatalogueForm::save);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  // control() gives null for a catalogue without TIPO, so the connection is made only where
  // followType() has a choice to follow.
  if (auto* type = qobject_cast<QComboBox*>(control(QStringLiteral("TIPO"))))
    connect(type, &QComboBox::currentTextChanged, this, &CatalogueForm::followType);
  load();
  context_.placeWindow(this, def_.formProcedure);
}

QWidget* CatalogueForm::control(const QString& field) const {
  const auto it = controls_.find(field);
  return it == controls_.end() ? nullptr : it->second;
}

QLabel* CatalogueForm::prompt(const QString& field) const {
  const auto it = prompts_.find(field);
  return it == prompts_.end() ? nullptr : it->second;
}

void CatalogueForm::load() {
  data::Table& t = context_.data->table(def_.table);
  // Set in the buffer before the loop, so that the combo box picks the value up like any stored
  // one.
  if (request_ == forms::RequestInsert && def_.which == Catalogue::Honorarios)
    t.setValue(QStringLiteral("TIPO"), QStringLiteral("Fijo"));
  for (const CatalogueField& f : def_.fields) {
    QWidget* c = control(f.field);
    switch (f.kind) {
      case K::Decimal:
        static_cast<QLineEdit*>(c)->setText(t.record().decimal(f.field).toString(f.places));
        break;
      case K::Choice: {
        auto* combo = static_cast<QComboBox*>(c);
        const int i = combo->findText(t.clipped(f.field));
        // A stored value that is not among the choices shows the first one, and accepting the form
        // then stores that choice.
        combo->setCurrentIndex(i < 0 ? 0 : i);
        break;
      }
      case K::Whole:
        static_cast<QSpinBox*>(c)->setValue(static_cast<int>(t.record().toInt(f.field)));
        break;
      default:
        platform::FieldHistory::setValueOf(c, t.clipped(f.field));
    }
  }
  // Called outright because the combo box emits currentTextChanged only when its text changes: if
  // the loaded type was already the current entry, the fields would not have been enabled to
  // match.
  followType();
}

// A fixed fee takes the amount, any other type the percentage.
void CatalogueForm::followType() {
  auto* type = qobject_cast<QComboBox*>(control(QStringLiteral("TIPO")));
  if (!type) return;
  const bool fixed = type->currentText() == QLatin1String("Fijo");
  for (const char* f : {"CANTIDAD", "PORCENTAJE"}) {
    // With "Fijo", CANTIDAD gives true == true and is enabled, PORCENTAJE gives false == true and
    // is disabled; any other type reverses both. A disabled entry keeps its text, and store()
    // still writes it.
    const bool on = (QByteArray(f) == "CANTIDAD") == fixed;
    control(QString::fromLatin1(f))->setEnabled(on);
    prompt(QString::fromLatin1(f))->setEnabled(on);
  }
}

// The entries into the record buffer.
bool CatalogueForm::store() {
  data::Table& t = context_.data->table(def_.table);
  for (const CatalogueField& f : def_.fields) {
    QWidget* c = control(f.field);
    if (f.kind == K::Decimal) {
      const QString text = static_cast<QLineEdit*>(c)->text();
      const auto value = data::Decimal::fromString(text.isEmpty() ? QStringLiteral("0") : text);
      // The first entry that does not parse stops the loop and gets the focus; the fields before
      // it are already in the buffer by then.
      if (!value) {
        context_.message(this, QStringLiteral("Sistema"),
                         QStringLiteral("El valor de %1 no es un número.").arg(prompt(f.field)->text()));
        c->setFocus();
        return false;
      }
      t.setValue(f.field, QVariant::fromValue(*value));
    } else {
      t.setValue(f.field, platform::FieldHistory::valueOf(c));
    }
  }
  return true;
}

// Each early return leaves the dialog open with response_ still cancelled, so the user can correct
// the entries and accept again.
void CatalogueForm::save() {
  if (!store()) return;
  data::Table& t = context_.data->table(def_.table);
  // The check reads the buffer, not the controls, so it has to follow store(). An empty text from
  // feeCheck() means the fee is accepted.
  if (def_.which == Catalogue::Honorarios) {
    const QString refused =
        feeCheck(t.text(QStringLiteral("TIPO")), t.record().decimal(QStringLiteral("PORCENTAJE")),
                 t.record().decimal(QStringLiteral("CANTIDAD")));
    if (!refused.isEmpty()) {
      context_.message(this, QStringLiteral("Sistema"), refused);
      return;
    }
  }
  if (!t.open()) return;
  const bool saved = (request_ == forms::RequestInsert ? t.insert() : t.update()).ok();
  // The table is closed before the result is looked at, so a refused write does not leave it open.
  t.close();
  if (!saved) return;
  // Reached only after a successful write, so a refused row does not become the one Ctrl+H
  // recalls. The response is set before accept() because run() reads it once exec() returns.
  history_->save();
  response_ = forms::ResponseCompleted;
  accept();
}

}  // namespace orvek::quotation
