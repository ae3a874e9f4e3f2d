/*
 * Edits one sHTDetalles line through the table's shared record buffer: the constructor fills the
 * entries from it, and save() checks them, writes them back and inserts or updates the row. The
 * buffer is also the link with the caller, which must have read the line into it before a change
 * or a delete, and which finds the stored line there afterwards. The constructor opens the table
 * and the destructor closes it again. A delete is done in run() without building the form.
 */
#include "output/ui/update_ht_detalle.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/data_context.h"
#include "data/table.h"
#include "output/worksheet_checks.h"
#include "output/worksheet_store.h"
#include "platform/clip.h"
#include "platform/ui/button_row.h"
#include "platform/ui/enter_as_tab.h"

namespace orvek::output {

namespace {

const QString kLines = QStringLiteral("sHTDetalles");

}  // namespace

int UpdateHTDetalle::run(const WorksheetWindowContext& context, Request request, const QString& folio,
                         QWidget* parent) {
  // Works on the record already in the buffer. A table that does not open and a removal that does
  // not go through both come back as kCancelled, so the caller sees kCompleted only when the line
  // is gone.
  if (request == Delete) {
    data::Table& t = context.data->table(kLines);
    if (!t.open()) return kCancelled;
    const bool deleted = t.remove(true).ok();
    t.close();
    return deleted ? kCompleted : kCancelled;
  }
  UpdateHTDetalle form(context, request, folio, parent);
  form.exec();
  // Stays kCancelled unless save() has stored the line, however the form was closed.
  return form.response();
}

UpdateHTDetalle::UpdateHTDetalle(const WorksheetWindowContext& context, Request request, const QString& folio,
                                 QWidget* parent)
    : QDialog(parent), context_(context), request_(request) {
  setObjectName(QString::fromLatin1(kProcedure));
  setWindowTitle(request == Insert ? QStringLiteral("Detalle Hoja de Trabajo. - Registro por Agregar.")
                                   : QStringLiteral("Detalle Hoja de Trabajo. - Registro por Modificar."));
  data::Table& t = context_.data->table(kLines);
  // Remembered so that the destructor closes the table only when this open succeeded, which keeps
  // opens and closes in pairs.
  open_ = t.open();
  if (request == Insert) {
    // Only an insert clears the buffer; a change depends on the record the caller left in it.
    t.clear();
    t.setValue(QStringLiteral("FOLIO"), folio);
    // The line takes the company of the sheet as stored.
    auto header = worksheetHeader(*context_.data, folio);
    // A failed read and a missing sheet are reported alike. The form still opens, with EMPRESA
    // left as the clear made it.
    if (!header || !header->has_value())
      context_.message(this, QStringLiteral("Error al traer la empresa."));
    else
      t.setValue(QStringLiteral("EMPRESA"), (*header)->empresa);
  }
  QString name;
  // This lookup is for the label only; when it fails, the form opens all the same.
  if (!worksheetCompany(*context_.data, t.clipped(QStringLiteral("EMPRESA")), &name))
    context_.message(this, QStringLiteral("Error al traer nombre de la empresa."));

  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  auto entry = [this](const QString& tip, bool readOnly) {
    auto* e = new QLineEdit(this);
    e->setToolTip(tip);
    e->setReadOnly(readOnly);
    return e;
  };
  folio_ = entry(QStringLiteral("Folio de la hoja de trabajo."), true);
  folio_->setText(t.clipped(QStringLiteral("FOLIO")));
  linea_ = entry(QStringLiteral("Numero de detalle por hoja de trabajo."), true);
  // A new line has no number until save() gives it one, so the entry starts empty and is hidden
  // further down.
  linea_->setText(request == Insert ? QString() : QString::number(t.record().toInt(QStringLiteral("LINEA"))));
  empresa_ = entry(QStringLiteral("Clave del cliente"), true);
  empresa_->setText(t.clipped(QStringLiteral("EMPRESA")));
  companyName_ = new QLabel(name, this);
  fraccion_ = entry(QStringLiteral("Fraccion arancelarias a 8 digitos"), false);
  fraccion_->setMaxLength(8);
  fraccion_->setText(t.clipped(QStringLiteral("FRACCION")));
  fraccionButton_ = new QPushButton(QStringLiteral("..."), this);
  // Without a tariff picker to offer, the code stays as typed; a chosen line
  // gives its first 8 digits.
  lineKey_.emplace(std::make_unique<forms::CalledKeySource>(
                       [this](const QString& code) {
                         // Folio and company are passed blank because only the lookup of the
                         // tariff code is used here.
                         return worksheetLineFacts(*context_.data, {}, {}).fraccionExists(code) ||
                                !context_.pickTariffLine;
                       },
                       [this](QWidget* window, const QString& typed) -> std::optional<QString> {
                         if (!context_.pickTariffLine) return std::nullopt;
                         const auto chosen = context_.pickTariffLine(window, typed);
                         if (!chosen) return std::nullopt;
                         return chosen->left(8);
                       }),
                   fraccion_, this);
  fraccionButton_->setAutoDefault(false);
  fraccionButton_->setEnabled(static_cast<bool>(context_.pickTariffLine));
  observaciones_ = new QPlainTextEdit(this);
  observaciones_->setToolTip(QStringLiteral("Observaciones del usuario."));
  observaciones_->setPlainText(t.record().text(QStringLiteral("OBSERVACIONES")));
  lineaLabel_ = new QLabel(QStringLiteral("Linea:"), this);
  grid->addWidget(new QLabel(QStringLiteral("Folio:"), this), 0, 0);
  grid->addWidget(folio_, 0, 1, 1, 2);
  grid->addWidget(lineaLabel_, 1, 0);
  grid->addWidget(linea_, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Empresa:"), this), 2, 0);
  grid->addWidget(empresa_, 2, 1);
  grid->addWidget(companyName_, 2, 2);
  grid->addWidget(new QLabel(QStringLiteral("Fraccion:"), this), 3, 0);
  grid->addWidget(fraccion_, 3, 1);
  grid->addWidget(fraccionButton_, 3, 2, Qt::AlignLeft);
  grid->addWidget(new QLabel(QStringLiteral("Observaciones:"), this), 4, 0, Qt::AlignTop);
  grid->addWidget(observaciones_, 4, 1, 1, 2);
  layout->addLayout(grid);
  if (request == Insert) {
    lineaLabel_->hide();
    linea_->hide();
  }
  accept_ = new QPushButton(QStringLiteral("&Aceptar"), this);
  cancel_ = new QPushButton(QStringLiteral("&Cancelar"), this);
  layout->addLayout(platform::buttonRow({accept_, cancel_}));

  // Covers just the two entries the user can change; the others are read-only.
  history_ = new platform::FieldHistory(this, context_.lineHistory);
  history_->addField(fraccion_, QStringLiteral("FRACCION"));
  history_->addField(observaciones_, QStringLiteral("OBSERVACIONES"));
  connect(fraccion_, &QLineEdit::editingFinished, this, &UpdateHTDetalle::fraccionLeft);
  connect(fraccionButton_, &QPushButton::clicked, this, &UpdateHTDetalle::pickTariffLine);
  connect(accept_, &QPushButton::clicked, this, [this] { save(); });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  auto* enter = new platform::EnterAsTab(this);
  enter->AddExcluded(accept_);
  enter->Setup();
  resize(560, 320);
  context_.placeWindow(this, QString::fromLatin1(kProcedure));
}

UpdateHTDetalle::~UpdateHTDetalle() {
  // Closes the table after save() and after a cancel alike, since both end in the destruction of
  // the form.
  if (open_) context_.data->table(kLines).close();
}

void UpdateHTDetalle::fraccionLeft() {
  // editingFinished also comes on Enter in an untouched entry. isModified() is true only after an
  // edit by the user, as setText() resets it, so a stored code is not checked again just because
  // the user passed through.
  if (fraccion_->isModified()) lineKey_->left();
}

void UpdateHTDetalle::pickTariffLine() { lineKey_->lookup(); }

// Nothing is written to the buffer before the checks pass. A refused line thus leaves the record
// as it was and the form open, with the focus on the tariff code.
bool UpdateHTDetalle::save() {
  data::Table& t = context_.data->table(kLines);
  const QString folio = t.clipped(QStringLiteral("FOLIO"));
  const QString empresa = t.clipped(QStringLiteral("EMPRESA"));
  // The value that comes back is the LINEA for an insert; for a change only success or failure
  // counts, and the line keeps its number.
  const Result<int> checked = checkWorksheetLine(fraccion_->text(), request_ == Insert,
                                                 worksheetLineFacts(*context_.data, folio, empresa));
  if (!checked) {
    context_.message(this, checked.error().text());
    fraccion_->setFocus();
    return false;
  }
  t.setValue(QStringLiteral("FRACCION"), platform::clipped(fraccion_->text()));
  // Keeps the first 4999 characters: a text of 5200 loses its last 201.
  t.setValue(QStringLiteral("OBSERVACIONES"), observaciones_->toPlainText().left(4999));
  bool stored = false;
  if (request_ == Insert) {
    t.setValue(QStringLiteral("LINEA"), *checked);
    stored = t.insert().ok();
  } else {
    stored = t.update().ok();
  }
  // The form stays open with the entries as typed, and response_ is not touched.
  if (!stored) return false;
  linea_->setText(QString::number(t.record().toInt(QStringLiteral("LINEA"))));
  // Reached only once the row is stored, so the history does not take up values from a refused
  // line. response_ must be set by the time exec() returns, because run() reads it next.
  history_->save();
  response_ = kCompleted;
  accept();
  return true;
}

}  // namespace orvek::output
