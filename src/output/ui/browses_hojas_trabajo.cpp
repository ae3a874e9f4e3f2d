/*
 * Shows the stored work sheets in a list and lets the user add, edit, delete, print and export
 * them. sheets_ holds the headers behind the table, row for row, and current() turns the selected
 * row into the header that the actions work on. After a change the list is read again through
 * refresh, which also restores the selection. Database reads go through context_.data, and
 * optional callbacks in context_ take the place of the built-in printing, file dialog and file
 * opening.
 */
#include "output/ui/browses_hojas_trabajo.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "data/data_context.h"
#include "data/table.h"
#include "output/ui/rep_hoja_trabajo_runner.h"
#include "output/ui/updates_hojas_trabajo.h"
#include "output/worksheet_checks.h"
#include "output/worksheet_store.h"
#include "platform/csv_text.h"
#include "platform/day_numbers.h"
#include "platform/text_line_writer.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/incremental_locator.h"
#include "platform/ui/shell_open.h"

namespace orvek::output {

BrowsesHojasTrabajo::BrowsesHojasTrabajo(WorksheetWindowContext context, QWidget* parent)
    : QWidget(parent), context_(std::move(context)) {
  setObjectName(QString::fromLatin1(kProcedure));
  setWindowTitle(QStringLiteral("Catalogo de Hojas de Trabajo"));
  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(QStringLiteral("HOJAS DE TRABAJO"), this);
  QFont font = heading->font();
  font.setBold(true);
  heading->setFont(font);
  layout->addWidget(heading);
  locator_ = new QLineEdit(this);
  locator_->setMaxLength(34);
  layout->addWidget(locator_);
  list_ = new QTableWidget(0, 3, this);
  list_->setHorizontalHeaderLabels(
      {QStringLiteral("Folio:"), QStringLiteral("Clave Empresa"), QStringLiteral("Fecha")});
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->verticalHeader()->hide();
  list_->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(list_, 1);
  auto* buttons = new QHBoxLayout;
  choose_ = new QPushButton(QStringLiteral("&Elegir"), this);
  new_ = new QPushButton(QStringLiteral("&Nuevo"), this);
  edit_ = new QPushButton(QStringLiteral("&Editar"), this);
  delete_ = new QPushButton(QStringLiteral("&Borrar"), this);
  print_ = new QPushButton(QStringLiteral("Imprimir"), this);
  csv_ = new QPushButton(QStringLiteral("   CSV"), this);
  close_ = new QPushButton(QStringLiteral("&Cerrar"), this);
  // Started from the menu, the catalogue never selects.
  choose_->setVisible(false);
  for (QPushButton* b : {choose_, new_, edit_, delete_, print_, csv_}) buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(close_);
  layout->addLayout(buttons);
  connect(new_, &QPushButton::clicked, this, [this] { insertSheet(); });
  connect(edit_, &QPushButton::clicked, this, [this] { editSheet(); });
  connect(delete_, &QPushButton::clicked, this, [this] { deleteSheet(); });
  connect(print_, &QPushButton::clicked, this, &BrowsesHojasTrabajo::printSheet);
  connect(csv_, &QPushButton::clicked, this, [this] { exportCsv(); });
  connect(close_, &QPushButton::clicked, this, &QWidget::close);
  connect(list_, &QTableWidget::cellDoubleClicked, this, [this] { editSheet(); });
  auto* locatorHelper = new platform::IncrementalLocator(
      locator_, list_, [this](const QString& text) { return locate(text); }, this);
  // Connected before the first refresh, so that the row selected there already reaches the
  // locator. Qt passes -1 when no cell is current, hence the range test.
  connect(list_, &QTableWidget::currentCellChanged, this, [this, locatorHelper](int row) {
    if (row >= 0 && row < static_cast<int>(sheets_.size()))
      locatorHelper->follow(sheets_[static_cast<size_t>(row)].folio);
  });
  resize(640, 440);
  refresh();
  context_.placeWindow(this, QString::fromLatin1(kProcedure));
}

BrowsesHojasTrabajo::~BrowsesHojasTrabajo() = default;

// For folios A10, B20 and C30, "b" gives row 1, "D" gives row 2 and an empty text gives row 0. The
// scan stops at the first match, so the answer is the nearest folio only while sheets_ is in
// ascending order.
int BrowsesHojasTrabajo::locate(const QString& text) const {
  // The first folio at or after the text, letter case ignored; the last row
  // when every folio comes before it.
  if (sheets_.empty()) return -1;
  for (size_t i = 0; i < sheets_.size(); ++i)
    if (QString::compare(sheets_[i].folio, text, Qt::CaseInsensitive) >= 0) return static_cast<int>(i);
  return static_cast<int>(sheets_.size()) - 1;
}

// Without a valid selection the header returned is a default one; callers recognise this by its
// empty folio.
WorksheetHeader BrowsesHojasTrabajo::current() const {
  const int row = list_->currentRow();
  if (row < 0 || row >= static_cast<int>(sheets_.size())) return {};
  return sheets_[static_cast<size_t>(row)];
}

void BrowsesHojasTrabajo::refresh(const QString& folio) {
  // The folio and row to keep must be read before sheets_ is replaced, because current() looks the
  // row up in the old list.
  const QString keep = folio.isEmpty() ? current().folio : folio;
  const int keepRow = list_->currentRow();
  auto read = worksheetHeaders(*context_.data);
  // On a failed read the old rows and sheets_ both stay, so they still match each other.
  if (!read) {
    context_.message(this, read.error().text());
    return;
  }
  // Replaced before the table is resized, because changes of the current cell look up sheets_
  // while the table is being refilled.
  sheets_ = std::move(read.value());
  list_->setRowCount(static_cast<int>(sheets_.size()));
  int row = -1;
  for (int r = 0; r < list_->rowCount(); ++r) {
    const WorksheetHeader& h = sheets_[static_cast<size_t>(r)];
    if (h.folio == keep) row = r;
    list_->setItem(r, Folio, new QTableWidgetItem(h.folio));
    list_->setItem(r, ClaveEmpresa, new QTableWidgetItem(h.empresa));
    list_->setItem(
        r, Fecha,
        new QTableWidgetItem(platform::formatDate(h.fecha, platform::DatePicture::DayMonthAbbrYear2)));
  }
  if (sheets_.empty()) return;
  // When the folio is gone, the selection stays at the same position: after the last of five rows
  // (index 4) is deleted, the bound gives 3. With no earlier selection, -1 becomes 0.
  if (row < 0) row = qBound(0, keepRow, list_->rowCount() - 1);
  list_->selectRow(row);
}

bool BrowsesHojasTrabajo::insertSheet() {
  UpdatesHojasTrabajo form(context_, UpdatesHojasTrabajo::Insert, {}, this);
  form.exec();
  // A header stored for its first line stays, whatever the answer.
  refresh(form.folio());
  return form.response() == UpdatesHojasTrabajo::kCompleted;
}

bool BrowsesHojasTrabajo::editSheet() {
  const WorksheetHeader h = current();
  if (h.folio.isEmpty()) return false;
  UpdatesHojasTrabajo form(context_, UpdatesHojasTrabajo::Change, h.folio, this);
  form.exec();
  // The list is read again whatever the answer; only the return value tells whether the form was
  // completed.
  refresh(form.folio());
  return form.response() == UpdatesHojasTrabajo::kCompleted;
}

bool BrowsesHojasTrabajo::deleteSheet() {
  const WorksheetHeader h = current();
  if (h.folio.isEmpty()) return false;
  if (!context_.ask(this, QStringLiteral("Esta seguro que desea borrar la hoja de trabajo ") + h.folio +
                              QStringLiteral("?")))
    return false;
  if (Status s = deleteWorksheet(*context_.data, h.folio); !s) {
    context_.message(this, s.error().message);
    return false;
  }
  // The deleted folio is still the current one here, so refresh does not find it and selects the
  // row that took its place.
  refresh();
  return true;
}

void BrowsesHojasTrabajo::printSheet() {
  const QString folio = current().folio;
  if (folio.isEmpty()) {
    context_.message(this, QStringLiteral("Favor de Seleccionar Registro Válido."));
    return;
  }
  // The callback, when set, replaces the built-in run, which is given this window's context only
  // as its source.
  if (context_.printSheet)
    context_.printSheet(this, folio);
  else
    runRepHojaTrabajoOnOwnContext(*context_.data, folio, this);
}

// Returns the path of the written file, or an empty string when the dialog is cancelled, the old
// file cannot be removed or a row cannot be written. Failures in reading the company, the lines or
// the legends are shown but do not stop the export.
QString BrowsesHojasTrabajo::exportCsv() {
  const QString title = QStringLiteral("Guardar como");
  const QString filter = QStringLiteral("*.csv|*.xls");
  QString chosen;
  // The callback takes the patterns parted by a bar, while askFile takes them in Qt's form, parted
  // by two semicolons.
  if (context_.saveFileName) {
    chosen = context_.saveFileName(this, title, filter);
  } else {
    chosen = platform::askFile(this, {title, QStringLiteral("*.csv (*.csv);;*.xls (*.xls)"), QString(),
                                      platform::FileDialogMode::Save, false});
  }
  if (chosen.trimmed().isEmpty()) return {};
  const QString file = platform::csvFileName(chosen);
  // The export replaces a file of that name.
  if (QFile::exists(file) && !QFile::remove(file)) {
    context_.message(this, platform::writeTextError(platform::WriteTextResult::CannotOpen, file).text());
    return {};
  }

  const WorksheetHeader sheet = current();
  QString companyName;
  std::vector<WorksheetLine> lines;
  // With no sheet selected, the company name and the lines stay empty and worksheetCsv gets a
  // default header.
  if (!sheet.folio.isEmpty()) {
    if (const Status company = worksheetCompany(*context_.data, sheet.empresa, &companyName); !company)
      context_.message(this, QStringLiteral("Error en empresa ") + company.error().detail, QString());
    auto read = worksheetLines(*context_.data, sheet.folio);
    if (!read)
      context_.message(this, read.error().message);
    else
      lines = std::move(read.value());
  }
  // Override cursors stack, so this needs exactly one restore; nothing between the two returns
  // early.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const WorksheetCsv csv =
      worksheetCsv(sheet, companyName, lines, [this](const QString& fraccion, int orden) {
        // Called back by worksheetCsv for a tariff line and an order number, so the legends are
        // read while the rows are being built.
        return worksheetLegends(*context_.data, fraccion, orden);
      });
  platform::WriteTextResult written = platform::WriteTextResult::Written;
  for (const QString& row : csv.rows) {
    written = platform::WriteTextToFile(row, file);
    // The first failure ends the writing and is kept in written for the message below.
    if (written != platform::WriteTextResult::Written) break;
  }
  QApplication::restoreOverrideCursor();
  // Messages wait until the cursor is restored, so that the user does not answer them under the
  // wait cursor.
  for (const QString& error : csv.errors) context_.message(this, error);
  if (written != platform::WriteTextResult::Written) {
    context_.message(this, platform::writeTextError(written, file).text());
    return {};
  }
  if (context_.openFile)
    context_.openFile(this, file);
  else
    platform::OpenWithShell(this, file);
  return file;
}

}  // namespace orvek::output
