/*
 * Shows one catalogue table as a list from which the user picks a row or opens the form to insert,
 * change or delete one. Rows are read through a background reader into `rows_`, whose indexes
 * match the rows of the list widget, and are then shown and positioned by key. Actions on an
 * existing row first read it again and put it in the table's record buffer, which is where the
 * form and the caller of a selection find it. The outcome is kept in `response_` and announced by
 * finished().
 */
#include "quotation/ui/catalogue_browse.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "data/data_context.h"
#include "data/row_fetch.h"
#include "data/table.h"
#include "kits/forms/window_codes.h"
#include "quotation/ui/catalogue_form.h"

namespace orvek::quotation {

namespace {

// Separate lanes let leave() drop a pending single-row read without touching a list load.
const QString kRowsLane = QStringLiteral("rows");
const QString kCurrentLane = QStringLiteral("current");

// Types other than Text and Char are compared as whole numbers. The field must exist in the
// definition, as the lookup is dereferenced unchecked.
bool isWholeKey(const data::TableDef& def, const QString& field) {
  return def.field(field)->type != data::FieldType::Text && def.field(field)->type != data::FieldType::Char;
}

// The rows of `table` in the order of key `order`, read on `context`; the
// table's record buffer is left as it was.
std::vector<data::Record> readRows(data::DataContext& context, const QString& table, const QString& order) {
  std::vector<data::Record> rows;
  data::Table& t = context.table(table);
  // Stepping through the rows overwrites the buffer, so it is copied here and put back on every
  // path, including a failed open.
  const data::Record kept = t.record();
  if (t.open()) {
    // A refused order yields no rows, the same result as an empty table.
    if (t.setOrder(order))
      while (t.tryNext()) rows.push_back(t.record());
    t.close();
  }
  t.record() = kept;
  return rows;
}

}  // namespace

// Runs the list modally and returns its response. The browse is a child of the dialog, so the
// response is read while the dialog still exists. If the dialog is dismissed without the buttons,
// the value set by the constructor stands: cancelled for a selection, completed otherwise.
int CatalogueBrowse::run(const QuotationWindowContext& context, Catalogue which, int request,
                         QWidget* parent) {
  QDialog dialog(parent);
  auto* browse = new CatalogueBrowse(context, which, request, &dialog);
  dialog.setObjectName(browse->objectName());
  dialog.setWindowTitle(browse->windowTitle());
  auto* layout = new QVBoxLayout(&dialog);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browse);
  // The emitted response becomes the dialog's result code and ends exec().
  QObject::connect(browse, &CatalogueBrowse::finished, &dialog, &QDialog::done);
  context.placeWindow(&dialog, catalogue(which).browseProcedure);
  dialog.exec();
  return browse->response();
}

CatalogueBrowse::CatalogueBrowse(QuotationWindowContext context, Catalogue which, int request,
                                 QWidget* parent)
    : QWidget(parent),
      context_(std::move(context)),
      def_(catalogue(which)),
      request_(request),
      response_(request == forms::RequestSelect ? forms::ResponseCancelled : forms::ResponseCompleted) {
  setObjectName(def_.browseProcedure);
  setWindowTitle(def_.browseTitle);
  data::Table& t = context_.data->table(def_.table);
  opened_ = t.open();
  // Taken from the record buffer before any loading, so that the list opens on the row the caller
  // had current.
  const QVariant startKey = t.value(def_.keyField);

  auto* heading = new QLabel(def_.heading, this);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  locator_ = new QLineEdit(this);
  locator_->setObjectName(QStringLiteral("locator"));
  list_ = new QTableWidget(0, static_cast<int>(def_.columns.size()), this);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->verticalHeader()->hide();
  QStringList headings;
  for (const CatalogueColumn& c : def_.columns) headings << c.heading;
  list_->setHorizontalHeaderLabels(headings);
  for (int i = 0; i < static_cast<int>(def_.columns.size()); ++i)
    if (def_.columns[static_cast<size_t>(i)].hidden) list_->setColumnHidden(i, true);
  list_->horizontalHeader()->setStretchLastSection(true);

  choose_ = new QPushButton(QStringLiteral("&Elegir"), this);
  insert_ = new QPushButton(QStringLiteral("&Nuevo"), this);
  change_ = new QPushButton(QStringLiteral("&Editar"), this);
  delete_ = new QPushButton(QStringLiteral("&Borrar"), this);
  close_ = new QPushButton(QStringLiteral("&Cerrar"), this);
  QPushButton* withTips[] = {choose_, insert_, change_, delete_};
  // The tips follow the order of the array: choose, insert, change, delete.
  for (int i = 0; i < 4; ++i) withTips[i]->setToolTip(def_.tips.value(i));
  choose_->setVisible(request_ == forms::RequestSelect);
  const bool hasForm = !def_.formProcedure.isEmpty();
  // A catalogue without a form can be looked at and chosen from, but not edited.
  for (QPushButton* b : {insert_, change_, delete_}) b->setVisible(hasForm);
  locator_->setToolTip(def_.locatorTip);
  // Push buttons in a QDialog are auto-default, so Enter in the locator would otherwise press one
  // of them.
  for (QPushButton* b : {choose_, insert_, change_, delete_, close_}) b->setAutoDefault(false);

  auto* top = new QHBoxLayout;
  top->addWidget(heading);
  top->addStretch();
  top->addWidget(new QLabel(def_.locatorCaption, this));
  top->addWidget(locator_);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(choose_);
  buttons->addStretch();
  buttons->addWidget(insert_);
  buttons->addWidget(change_);
  buttons->addWidget(delete_);
  buttons->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(list_, 1);
  // `note_` exists only for catalogues with a note field, which is why showNote() tests it.
  if (!def_.noteField.isEmpty()) {
    note_ = new QPlainTextEdit(this);
    note_->setReadOnly(true);
    note_->setObjectName(QStringLiteral("nota"));
    layout->addWidget(new QLabel(QStringLiteral("Nota:"), this));
    layout->addWidget(note_);
    connect(list_, &QTableWidget::currentCellChanged, this, &CatalogueBrowse::showNote);
  }
  layout->addLayout(buttons);
  resize(560, 420);

  // textEdited reports typing only, not text set by code.
  connect(locator_, &QLineEdit::textEdited, this, &CatalogueBrowse::locate);
  connect(choose_, &QPushButton::clicked, this, &CatalogueBrowse::choose);
  connect(list_, &QTableWidget::activated, this, [this] {
    if (request_ == forms::RequestSelect) choose();
  });
  connect(insert_, &QPushButton::clicked, this, [this] { runForm(forms::RequestInsert); });
  connect(change_, &QPushButton::clicked, this, [this] { runForm(forms::RequestChange); });
  connect(delete_, &QPushButton::clicked, this, [this] { runForm(forms::RequestDelete); });
  connect(close_, &QPushButton::clicked, this, &CatalogueBrowse::leave);

  // reload() needs both the reader and the finished list widget, so this comes after the widgets
  // are built.
  reader_ = std::make_unique<data::BackgroundReader>(*context_.data);
  reload(startKey);
  // With request 0 the widget acts as its own window: it is placed here and closed in leave(). For
  // other requests run() places the dialog around it.
  if (request_ == 0) context_.placeWindow(this, def_.browseProcedure);
}

CatalogueBrowse::~CatalogueBrowse() {
  // A late answer is dropped before the list it fills goes.
  reader_.reset();
  // Closes only what the constructor managed to open, keeping open and close paired.
  if (opened_) context_.data->table(def_.table).close();
}

// An index outside the list, such as the -1 of no current row, gives an empty key.
QString CatalogueBrowse::keyAt(int row) const {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return {};
  return rows_[static_cast<size_t>(row)].clipped(def_.keyField);
}

void CatalogueBrowse::reload(const QVariant& key) {
  if (!opened_) {
    // The table could not be opened (its message was shown): nothing to list.
    reader_->forget(kRowsLane);
    showRows({});
    positionOn(key);
    return;
  }
  // Works in two steps: the outer function reads with the context the reader hands it and touches
  // no widget, and the function it returns fills the list. Table and order are captured by value
  // so that the reading step does not use the members.
  reader_->ask(kRowsLane,
               [this, key, table = def_.table,
                order = def_.keyLabel](Result<data::DataContext*> context) -> data::BackgroundReader::Step {
                 if (!context) {
                   // Without a context only the message is shown; the rows already listed stay.
                   return
                       [this, error = context.error()] { context_.message(this, QString(), error.text()); };
                 }
                 // The shared pointer lets the returned lambda move the rows out although it is
                 // not mutable, and copying the lambda does not copy the records.
                 auto rows = std::make_shared<std::vector<data::Record>>(readRows(**context, table, order));
                 return [this, rows, key] {
                   showRows(std::move(*rows));
                   positionOn(key);
                 };
               });
}

void CatalogueBrowse::showRows(std::vector<data::Record> rows) {
  rows_ = std::move(rows);
  list_->setRowCount(static_cast<int>(rows_.size()));
  for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
    const data::Record& row = rows_[static_cast<size_t>(r)];
    for (int c = 0; c < static_cast<int>(def_.columns.size()); ++c) {
      const CatalogueColumn& col = def_.columns[static_cast<size_t>(c)];
      // A column with `places` of 0 or more is a decimal shown with that many places and
      // right-aligned; a negative value means plain text.
      const QString text =
          col.places >= 0 ? row.decimal(col.field).toString(col.places) : row.clipped(col.field);
      auto* item = new QTableWidgetItem(text);
      if (col.places >= 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      list_->setItem(r, c, item);
    }
  }
  if (!rows_.empty() && list_->currentRow() < 0) list_->selectRow(0);
  // Called directly because a reload can leave the same cell current, in which case
  // currentCellChanged does not fire and the old note would remain.
  showNote();
}

// The first row whose key is at or after `key` in key order; the last row when
// none is.
void CatalogueBrowse::positionOn(const QVariant& key) {
  if (rows_.empty()) return;
  const bool whole = isWholeKey(context_.data->table(def_.table).def(), def_.keyField);
  // Starts at the last row, the answer when the loop finds nothing. With keys 10, 20 and 30, key
  // 25 selects 30, and so does 40.
  int row = static_cast<int>(rows_.size()) - 1;
  for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
    const QVariant& v = rows_[static_cast<size_t>(r)].value(def_.keyField);
    // Text keys ignore letter case and outer blanks, so typing "mo" stops at the first key from
    // "MO" onwards. Stopping at the first hit relies on the rows being in key order.
    const bool atOrAfter =
        whole ? v.toLongLong() >= key.toLongLong()
              : v.toString().trimmed().compare(key.toString().trimmed(), Qt::CaseInsensitive) >= 0;
    if (atOrAfter) {
      row = r;
      break;
    }
  }
  list_->selectRow(row);
  list_->scrollToItem(list_->item(row, 0));
}

void CatalogueBrowse::locate(const QString& text) {
  // For a numeric key, text that is not a number converts to 0 and positions on the first key of 0
  // or more.
  if (isWholeKey(context_.data->table(def_.table).def(), def_.keyField))
    positionOn(text.trimmed().toLongLong());
  else
    positionOn(text);
}

void CatalogueBrowse::showNote() {
  if (!note_) return;
  const int r = list_->currentRow();
  note_->setPlainText(r >= 0 && r < static_cast<int>(rows_.size())
                          ? rows_[static_cast<size_t>(r)].text(def_.noteField)
                          : QString());
}

// Reads the highlighted row again by its key on the reader, makes it the
// table's current row and then goes on with `then`; nothing when the row is
// gone. A click while the row is read does not act twice.
void CatalogueBrowse::withCurrent(std::function<void()> then) {
  if (reader_->busy(kCurrentLane)) return;
  const int r = list_->currentRow();
  if (r < 0 || r >= static_cast<int>(rows_.size())) return;
  reader_->ask(kCurrentLane,
               data::fetchRowJob(def_.table, def_.keyLabel, rows_[static_cast<size_t>(r)],
                                 [this, then = std::move(then)](const Result<data::Record>& row) {
                                   if (!row) return;
                                   // The buffer must hold the fresh row before `then` runs, since
                                   // the form and the caller of a selection work from it.
                                   context_.data->table(def_.table).useRow(*row);
                                   then();
                                 }));
}

// An insert has no row to read, so it clears the buffer and opens the form at once. Change and
// delete go through withCurrent() and therefore open the form later, when the row has arrived.
void CatalogueBrowse::runForm(int request) {
  if (def_.formProcedure.isEmpty()) return;
  if (request == forms::RequestInsert) {
    context_.data->table(def_.table).clear();
    runFormOnCurrent(request);
    return;
  }
  withCurrent([this, request] { runFormOnCurrent(request); });
}

void CatalogueBrowse::runFormOnCurrent(int request) {
  const int response = CatalogueForm::run(context_, def_.which, request, history_, this);
  if (response != forms::ResponseCompleted) return;
  // The key in the buffer decides where the reloaded list lands: on the new row after an insert,
  // or on the next key when the row itself is no longer there.
  reload(context_.data->table(def_.table).value(def_.keyField));
}

// The response changes only once the row has been read again; if that fails, the window stays open
// and nothing is chosen.
void CatalogueBrowse::choose() {
  withCurrent([this] {
    response_ = forms::ResponseCompleted;
    emit finished(response_);
  });
}

void CatalogueBrowse::leave() {
  // A row being read for a form or a choice is no longer wanted.
  reader_->forget(kCurrentLane);
  response_ = request_ == forms::RequestSelect ? forms::ResponseCancelled : forms::ResponseCompleted;
  emit finished(response_);
  // No dialog listens when the widget is its own window, so it closes itself.
  if (request_ == 0) close();
}

}  // namespace orvek::quotation
