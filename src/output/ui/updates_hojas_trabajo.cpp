/*
 * Edits the header of a work sheet on one tab and lists its lines on another. folio_ and request_
 * hold the state: a new sheet has no folio until readyForLine() stores its header, and from then
 * on the form behaves as for a change. The line methods share the sHTDetalles record buffer with
 * UpdateHTDetalle and read the list again after each dialog. save() demands at least one stored
 * line, so a new sheet can be accepted only after addLine() has stored its header and a line.
 */
#include "output/ui/updates_hojas_trabajo.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "data/data_context.h"
#include "data/rules/catalogue_rules.h"
#include "data/rules/numbering.h"
#include "data/table.h"
#include "output/ui/update_ht_detalle.h"
#include "output/worksheet_checks.h"
#include "output/worksheet_store.h"
#include "platform/clip.h"
#include "platform/day_numbers.h"
#include "platform/ui/button_row.h"
#include "platform/ui/enter_as_tab.h"

namespace orvek::output {

namespace {

const QString kLines = QStringLiteral("sHTDetalles");

}  // namespace

UpdatesHojasTrabajo::UpdatesHojasTrabajo(const WorksheetWindowContext& context, Request request,
                                         const QString& folio, QWidget* parent)
    : QDialog(parent), context_(context), request_(request) {
  setObjectName(QString::fromLatin1(kProcedure));
  setWindowTitle(QStringLiteral("Hoja de Trabajo"));
  // Must come first: everything below fills widgets that build() creates, and the company key's
  // signals are connected there too.
  build();
  WorksheetHeader h;
  if (request == Insert) {
    // A new sheet: today's date and every kind of legend ticked.
    h.fecha = platform::dayNumberFromDate(context_.currentDate());
    h.flags.fill(1);
  } else {
    auto stored = worksheetHeader(*context_.data, folio);
    if (!stored)
      context_.message(this, stored.error().text(), QString());
    else if (stored->has_value())
      h = **stored;
    // Taken from the record read, not from the argument, so the form names a sheet only when that
    // sheet was found.
    folio_ = h.folio;
  }
  // The date entry shows formatted text only; header() takes the date from this day number instead
  // of parsing that text.
  fecha_day_ = h.fecha;
  folioEdit_->setText(folio_);
  fecha_->setText(platform::formatDate(h.fecha, platform::DatePicture::DayMonthAbbrYear2));
  empresa_->setText(h.empresa);
  // Only the value 1 ticks a box. Any other value shows as unticked and is written back as 0 by
  // header().
  for (size_t i = 0; i < byFlag_.size(); ++i) byFlag_[i]->setChecked(h.flags[i] == 1);
  // The folio stays hidden while the sheet has none; readyForLine() shows it once the header is
  // stored.
  folioLabel_->setVisible(request == Change);
  folioEdit_->setVisible(request == Change);
  showCompanyName();
  reloadLines();
  context_.placeWindow(this, QString::fromLatin1(kProcedure));
}

UpdatesHojasTrabajo::~UpdatesHojasTrabajo() = default;

void UpdatesHojasTrabajo::build() {
  auto* layout = new QVBoxLayout(this);
  heading_ = new QLabel(request_ == Insert ? QStringLiteral("Registro por Agregar.")
                                           : QStringLiteral("Registro por Modificar."),
                        this);
  layout->addWidget(heading_);
  tabs_ = new QTabWidget(this);
  layout->addWidget(tabs_, 1);

  auto* general = new QWidget(tabs_);
  auto* g = new QGridLayout(general);
  folioLabel_ = new QLabel(QStringLiteral("Folio:"), general);
  folioEdit_ = new QLineEdit(general);
  folioEdit_->setReadOnly(true);
  fecha_ = new QLineEdit(general);
  fecha_->setReadOnly(true);
  empresa_ = new QLineEdit(general);
  empresa_->setMaxLength(10);
  empresa_->setToolTip(QStringLiteral("Clave del cliente"));
  empresaButton_ = new QPushButton(QStringLiteral("..."), general);
  empresaButton_->setAutoDefault(false);
  // The button has nothing to call without a picker, so it is disabled then.
  empresaButton_->setEnabled(static_cast<bool>(context_.pickCompany));
  companyName_ = new QLabel(general);
  // Without a company picker to offer, the key stays as typed.
  companyKey_.emplace(std::make_unique<forms::CalledKeySource>(
                          [this](const QString& key) {
                            return worksheetCompany(*context_.data, key) || !context_.pickCompany;
                          },
                          context_.pickCompany),
                      empresa_, this);
  g->addWidget(folioLabel_, 0, 0);
  g->addWidget(folioEdit_, 0, 1, 1, 2);
  g->addWidget(new QLabel(QStringLiteral("Fecha:"), general), 1, 0);
  g->addWidget(fecha_, 1, 1);
  g->addWidget(new QLabel(QStringLiteral("Empresa:"), general), 2, 0);
  g->addWidget(empresa_, 2, 1);
  g->addWidget(empresaButton_, 2, 2, Qt::AlignLeft);
  g->addWidget(companyName_, 3, 1, 1, 3);
  auto* info = new QGroupBox(QStringLiteral("Información:"), general);
  auto* infoLayout = new QVBoxLayout(info);
  const auto& categories = data::rules::worksheetCategoryTable();
  byFlag_.resize(categories.size());
  // The boxes stand in the order of the categories 2 to 10, then 1.
  for (size_t n = 0; n < categories.size(); ++n) {
    // Shifts the table by one place: with ten categories, n = 0 gives i = 1 and n = 9 wraps round
    // to i = 0. boxes_ keeps the order on screen, while byFlag_ keeps the order of the table,
    // which is also that of WorksheetHeader::flags. Mixing the two up would store ticks under the
    // wrong category.
    const size_t i = (n + 1) % categories.size();
    auto* box = new QCheckBox(categories[i].caption, info);
    box->setObjectName(categories[i].flag);
    infoLayout->addWidget(box);
    boxes_ << box;
    byFlag_[i] = box;
  }
  g->addWidget(info, 4, 0, 1, 4);
  g->setRowStretch(5, 1);
  tabs_->addTab(general, QStringLiteral("&1) General"));

  auto* detailTab = new QWidget(tabs_);
  auto* d = new QVBoxLayout(detailTab);
  auto* detail = new QGroupBox(QStringLiteral("DETALLES-->"), detailTab);
  auto* dl = new QVBoxLayout(detail);
  lines_ = new QTableWidget(0, 5, detail);
  lines_->setHorizontalHeaderLabels({QStringLiteral("Linea"), QStringLiteral("Fraccion"),
                                     QStringLiteral("Observaciones"), QStringLiteral("Folio:"),
                                     QStringLiteral("Clave Empresa")});
  // These two columns repeat the sheet's folio and company in every row, so they are filled but
  // not shown.
  lines_->setColumnHidden(Folio, true);
  lines_->setColumnHidden(ClaveEmpresa, true);
  lines_->setSelectionBehavior(QAbstractItemView::SelectRows);
  lines_->setSelectionMode(QAbstractItemView::SingleSelection);
  lines_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lines_->verticalHeader()->hide();
  lines_->horizontalHeader()->setStretchLastSection(true);
  dl->addWidget(lines_, 1);
  newLine_ = new QPushButton(QStringLiteral("&Nuevo"), detail);
  editLine_ = new QPushButton(QStringLiteral("&Editar"), detail);
  deleteLine_ = new QPushButton(QStringLiteral("&Borrar"), detail);
  dl->addLayout(platform::buttonRow({newLine_, editLine_, deleteLine_}));
  d->addWidget(detail);
  tabs_->addTab(detailTab, QStringLiteral("&2) sHTDetalles"));

  accept_ = new QPushButton(QStringLiteral("&Aceptar"), this);
  cancel_ = new QPushButton(QStringLiteral("&Cancelar"), this);
  layout->addLayout(platform::buttonRow({accept_, cancel_}));

  history_ = new platform::FieldHistory(this, context_.sheetHistory);
  history_->addField(empresa_, QStringLiteral("EMPRESA"));
  // Each box is recorded under the name of its own flag, so the order of the boxes on screen has
  // no bearing on the history.
  for (size_t i = 0; i < byFlag_.size(); ++i) history_->addField(byFlag_[i], categories[i].flag);
  connect(empresa_, &QLineEdit::editingFinished, this, &UpdatesHojasTrabajo::empresaLeft);
  // textChanged, unlike textEdited, also comes when the text is set by code, so the name follows a
  // stored company as well as a typed one.
  connect(empresa_, &QLineEdit::textChanged, this, &UpdatesHojasTrabajo::showCompanyName);
  connect(empresaButton_, &QPushButton::clicked, this, &UpdatesHojasTrabajo::pickCompany);
  connect(accept_, &QPushButton::clicked, this, [this] { save(); });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(newLine_, &QPushButton::clicked, this, [this] { addLine(); });
  connect(editLine_, &QPushButton::clicked, this, [this] { editLine(); });
  connect(deleteLine_, &QPushButton::clicked, this, [this] { deleteLine(); });
  connect(lines_, &QTableWidget::cellDoubleClicked, this, [this] { editLine(); });
  auto* enter = new platform::EnterAsTab(this);
  enter->AddExcluded(accept_);
  enter->Setup();
  resize(620, 520);
}

// Builds the header from what the form holds now, for storing, moving and saving alike. Folio and
// date come from members, since their entries are for display; the company key is clipped, as it
// is for the checks in readyForLine().
WorksheetHeader UpdatesHojasTrabajo::header() const {
  WorksheetHeader h;
  h.folio = folio_;
  h.fecha = fecha_day_;
  h.empresa = platform::clipped(empresa_->text());
  for (size_t i = 0; i < byFlag_.size(); ++i) h.flags[i] = byFlag_[i]->isChecked() ? 1 : 0;
  return h;
}

void UpdatesHojasTrabajo::showCompanyName() {
  QString name;
  (void)worksheetCompany(*context_.data, empresa_->text(), &name);  // no name for an unknown key
  companyName_->setText(name);
}

void UpdatesHojasTrabajo::empresaLeft() {
  // A key that was set by code and not edited since is not checked again.
  if (empresa_->isModified()) companyKey_->left();
}

void UpdatesHojasTrabajo::pickCompany() { companyKey_->lookup(); }

// Reads the lines of folio_ again and rebuilds the list. lineRows_ and the rows on screen match
// index for index, which readCurrentLine() relies on, so both must be replaced together. A sheet
// without a folio and a failed read both give an empty list.
void UpdatesHojasTrabajo::reloadLines(int keepLinea) {
  lineRows_.clear();
  if (!folio_.isEmpty()) {
    auto read = worksheetLines(*context_.data, folio_);
    if (!read)
      context_.message(this, read.error().text());
    else
      lineRows_ = std::move(read.value());
  }
  lines_->setRowCount(static_cast<int>(lineRows_.size()));
  const QString empresa = platform::clipped(empresa_->text());
  int keepRow = 0;
  for (int row = 0; row < lines_->rowCount(); ++row) {
    const WorksheetLine& l = lineRows_[static_cast<size_t>(row)];
    if (l.linea == keepLinea) keepRow = row;
    const QString cells[] = {QString::number(l.linea), l.fraccion, l.observaciones, folio_, empresa};
    // The table takes ownership of each new item and deletes the one it replaces.
    for (int col = 0; col < 5; ++col) lines_->setItem(row, col, new QTableWidgetItem(cells[col]));
    lines_->item(row, Linea)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  if (!lineRows_.empty()) lines_->selectRow(keepRow);
}

// Fetches the highlighted line into the shared buffer, from which editLine() and deleteLine() hand
// it on to UpdateHTDetalle. False when no row is current, the table does not open or the line
// cannot be fetched; the callers then show no dialog.
bool UpdatesHojasTrabajo::readCurrentLine() {
  const int row = lines_->currentRow();
  if (row < 0 || row >= static_cast<int>(lineRows_.size())) return false;
  data::Table& t = context_.data->table(kLines);
  if (!t.open()) return false;
  t.clear();
  // Both parts of the key have to be in the buffer before the fetch, which looks the row up by
  // them.
  t.setValue(QStringLiteral("FOLIO"), folio_);
  t.setValue(QStringLiteral("LINEA"), lineRows_[static_cast<size_t>(row)].linea);
  const bool found = t.tryFetch(QStringLiteral("HTD:PKFOLIOLINEA")).ok();
  // editLine() reads LINEA from the record after this close, so the code counts on the buffer
  // keeping its contents.
  t.close();
  return found;
}

// Sees to it that a stored header under the right folio exists before a line is added. After the
// company check, a new sheet is stored with the user's consent, and an existing one is moved when
// its company has changed. False means that no line may be added.
bool UpdatesHojasTrabajo::readyForLine() {
  const QString key = platform::clipped(empresa_->text());
  const QString problem = worksheetCompanyCheck(key, worksheetCompany(*context_.data, key).ok());
  if (!problem.isEmpty()) {
    context_.message(this, problem);
    // The company entry is on the first tab, which must be in front before the entry can take the
    // focus.
    tabs_->setCurrentIndex(0);
    empresa_->setFocus();
    return false;
  }
  if (request_ == Insert) {
    // A refusal stores nothing, and the form goes on as a new sheet.
    if (!context_.ask(this, QStringLiteral("Desea grabar el encabezado de la hoja de trabajo?")))
      return false;
    const int today = platform::dayNumberFromDate(context_.currentDate());
    const Result<QString> added = addWorksheet(*context_.data, today, header());
    if (!added) {
      // The numbering text runs on into its cause; the insert's stands alone.
      const Error& e = added.error();
      context_.message(this, e.message.endsWith(u',') ? e.text() : e.message);
      return false;
    }
    folio_ = *added;
    // Without this change of state the next new line would store a second header.
    request_ = Change;
    heading_->setText(QStringLiteral("Registro por Modificar."));
    folioEdit_->setText(folio_);
    folioLabel_->show();
    folioEdit_->show();
    return true;
  }
  // A saved sheet takes the company in the form: its folio keeps date and
  // counter, and the header and its lines move to the new folio together.
  const QString moved = data::rules::numberForCompany(folio_, key);
  // An equal folio means there is nothing to move; changed ticks then wait for save().
  if (moved == folio_) return true;
  // The move takes the whole header as the form shows it, so changed ticks are passed along with
  // the new company.
  WorksheetHeader h = header();
  h.folio = moved;
  if (Status s = moveWorksheet(*context_.data, folio_, h); !s) {
    context_.message(this, s.error().text());
    return false;
  }
  // Changed only after the move has succeeded; after a failure the form goes on with the old
  // folio.
  folio_ = moved;
  folioEdit_->setText(folio_);
  return true;
}

bool UpdatesHojasTrabajo::addLine() {
  if (!readyForLine()) return false;
  const int response = UpdateHTDetalle::run(context_, UpdateHTDetalle::Insert, folio_, this);
  // An insert gets its number inside the dialog, so it can be read from the buffer only
  // afterwards. It is used only for a completed insert; a cancelled one passes 0 instead.
  const int linea = context_.data->table(kLines).record().toInt(QStringLiteral("LINEA"));
  reloadLines(response == UpdateHTDetalle::kCompleted ? linea : 0);
  return response == UpdateHTDetalle::kCompleted;
}

bool UpdatesHojasTrabajo::editLine() {
  if (!readCurrentLine()) return false;
  // Noted before the dialog runs, because the dialog works on the same buffer. The same line is
  // selected again whether or not the change was stored.
  const int linea = context_.data->table(kLines).record().toInt(QStringLiteral("LINEA"));
  const int response = UpdateHTDetalle::run(context_, UpdateHTDetalle::Change, folio_, this);
  reloadLines(linea);
  return response == UpdateHTDetalle::kCompleted;
}

bool UpdatesHojasTrabajo::deleteLine() {
  if (!readCurrentLine()) return false;
  const int response = UpdateHTDetalle::run(context_, UpdateHTDetalle::Delete, folio_, this);
  // The list is read again even when the line was not deleted, so it shows what the table holds
  // now.
  reloadLines();
  return response == UpdateHTDetalle::kCompleted;
}

// Accepts the form only when the sheet has lines in the database; the list on screen is not
// consulted. A new sheet without a folio counts as 0 with no query and is refused.
bool UpdatesHojasTrabajo::save() {
  // An unreadable count counts as no lines.
  const Result<int> count = folio_.isEmpty() ? Result<int>(0) : worksheetLineCount(*context_.data, folio_);
  if (!count || *count == 0) {
    context_.message(this, QStringLiteral("No es permitido guardar hojas de trabajo sin detalles."));
    return false;
  }
  if (Status s = saveWorksheet(*context_.data, header()); !s) {
    context_.message(this, s.error().message);
    return false;
  }
  // Comes after the header is stored, so a failed save leaves the history alone and the form open.
  history_->save();
  response_ = kCompleted;
  accept();
  return true;
}

}  // namespace orvek::output
