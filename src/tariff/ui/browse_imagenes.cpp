/*
 * Lists the image catalogue beside the picture of the highlighted row, opens the edit form, hands
 * a tariff code to the Mexican browse and exports the parts to a CSV file. The records are kept in
 * rows_, and the list rows carry an index into it, so the link survives sorting. An edit runs
 * through runForm() and runFormOnCurrent() and ends in reload(), which reads the catalogue again
 * and refills the list through showRows(). An export counts the rows first, then writes on a
 * worker thread with its own connection and returns to the window through exportFinished().
 */
#include "tariff/ui/browse_imagenes.h"

#include <atomic>

#include <QCloseEvent>
#include <QDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>

#include "data/data_context.h"
#include "data/row_fetch.h"
#include "data/table.h"
#include "kits/forms/window_codes.h"
#include "platform/day_numbers.h"
#include "platform/ui/enter_as_tab.h"
#include "platform/ui/field_history.h"
#include "platform/ui/incremental_locator.h"
#include "platform/ui/picture_box.h"
#include "platform/ui/shell_open.h"
#include "tariff/open_tariff_browses.h"
#include "tariff/ui/update_imagenes.h"

namespace orvek::tariff {

namespace {

const QString kImages = QStringLiteral("sImagenes");
// The lanes keep the three kinds of read apart: runForm() and exportParts() each ask whether their
// own lane is busy, so a running count does not make runForm() ignore a click.
const QString kRowsLane = QStringLiteral("rows");
const QString kCountLane = QStringLiteral("count");
const QString kCurrentLane = QStringLiteral("current");
const QString kImagesOrder = QStringLiteral("SIM:PKCONSECUTIVO");

// These positions must follow the order of the header labels set in the constructor.
enum Column { ColNumero, ColFraccion, ColNumParte, ColRuta };

// Shared by all windows of the process, so that connection names differ from one export to the
// next.
std::atomic<int> workerSerial{0};

// The image catalogue in number order, read on `context`.
std::vector<data::Record> readImages(data::DataContext& context) {
  // A catalogue that cannot be opened or put in order gives an empty vector, not an error.
  std::vector<data::Record> rows;
  data::Table& images = context.table(kImages);
  if (images.open()) {
    if (images.setOrder(kImagesOrder))
      while (images.tryNext()) rows.push_back(images.record());
    images.close();
  }
  return rows;
}

// The number of rows of the image catalogue, counted on `context`.
Result<qint64> countImages(data::DataContext& context) {
  data::Table& images = context.table(kImages);
  // A catalogue that cannot be opened counts as 0 rows, which exportCounted() reports as nothing
  // to export.
  if (!images.open()) return Result<qint64>(0);
  Result<qint64> rows = images.records();
  images.close();
  return rows;
}

// A number cell that sorts as a number.
QTableWidgetItem* numberItem(int value, int index) {
  auto* item = new QTableWidgetItem;
  // Stored as an int, 9 sorts before 10; as texts, "10" would come first. The user role holds the
  // record's position in rows_, which current() reads back.
  item->setData(Qt::DisplayRole, value);
  item->setData(Qt::UserRole, index);
  return item;
}

}  // namespace

BrowseImagenes::BrowseImagenes(const TariffWindowContext& context, QWidget* parent)
    : QWidget(parent), context_(context), history_(std::make_shared<platform::FieldHistoryRecord>()) {
  setObjectName(QString::fromLatin1(kProcedure));
  setWindowTitle(QStringLiteral("Imagenes de Fracciones"));
  data_ = context_.makeDataContext();
  data_->setProcedureName(QString::fromLatin1(kProcedure));
  // Remembers whether the table was opened. If not, reload() shows an empty list, an export is
  // treated as having 0 rows, and the destructor has nothing to close.
  tableOpen_ = data_->table(kImages).open();
  reader_ = std::make_unique<data::BackgroundReader>(*data_);

  auto* heading = new QLabel(QStringLiteral("IMAGENES POR FRACCION ARANCELARIA"), this);
  QFont font = heading->font();
  font.setPointSize(12);
  font.setBold(true);
  heading->setFont(font);
  heading->setStyleSheet(QStringLiteral("color: darkblue;"));
  list_ = new QTableWidget(0, 4, this);
  list_->setHorizontalHeaderLabels({QStringLiteral("Num."), QString::fromUtf8("Fracción"),
                                    QStringLiteral("Num. Parte"), QStringLiteral("ruta")});
  // The number column is hidden but still needed: the first sort, numberAt() and current() all
  // work on its cells.
  list_->setColumnHidden(ColNumero, true);
  list_->setColumnHidden(ColRuta, true);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->verticalHeader()->hide();
  list_->horizontalHeader()->setStretchLastSection(true);
  picture_ = new platform::PictureBox(this);
  locator_ = new QLineEdit(this);
  locator_->setObjectName(QStringLiteral("buscar"));
  locator_->setMaxLength(39);
  choose_ = new QPushButton(QStringLiteral("&Elegir"), this);
  choose_->setToolTip(QStringLiteral("Seleccionar la Imagen"));
  choose_->hide();  // no caller opens the browse to select
  view_ = new QPushButton(QStringLiteral("Ver "), this);
  insert_ = new QPushButton(QStringLiteral("&Nuevo"), this);
  insert_->setToolTip(QStringLiteral("Agregar Imagen"));
  change_ = new QPushButton(QStringLiteral("&Editar"), this);
  change_->setToolTip(QStringLiteral("Editar Imagen"));
  delete_ = new QPushButton(QStringLiteral("&Borrar"), this);
  delete_->setToolTip(QStringLiteral("Borrar Imagen"));
  close_ = new QPushButton(QStringLiteral("&Cerrar"), this);
  close_->setToolTip(QStringLiteral("Cerrar"));
  export_ = new QPushButton(QStringLiteral("CSV"), this);
  export_->setToolTip(QString::fromUtf8("Exportar información a Excel"));
  for (QPushButton* b : {choose_, view_, insert_, change_, delete_, close_, export_})
    b->setAutoDefault(false);

  auto* middle = new QHBoxLayout;
  middle->addWidget(list_, 1);
  middle->addWidget(picture_, 1);
  auto* search = new QHBoxLayout;
  search->addWidget(new QLabel(QStringLiteral("Buscar:"), this));
  search->addWidget(locator_);
  search->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(choose_);
  buttons->addWidget(view_);
  buttons->addStretch();
  buttons->addWidget(insert_);
  buttons->addWidget(change_);
  buttons->addWidget(delete_);
  buttons->addWidget(close_);
  buttons->addWidget(export_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading);
  layout->addLayout(middle, 1);
  layout->addLayout(search);
  layout->addLayout(buttons);
  resize(760, 520);

  locatorHelper_ = new platform::IncrementalLocator(
      locator_, list_, [this](const QString& text) { return locate(text); }, this);
  connect(list_, &QTableWidget::currentCellChanged, this, &BrowseImagenes::showPicture);
  connect(list_, &QTableWidget::activated, this, [this] { runForm(forms::RequestChange); });
  connect(view_, &QPushButton::clicked, this, &BrowseImagenes::viewLine);
  connect(insert_, &QPushButton::clicked, this, [this] { runForm(forms::RequestInsert); });
  connect(change_, &QPushButton::clicked, this, [this] { runForm(forms::RequestChange); });
  connect(delete_, &QPushButton::clicked, this, [this] { runForm(forms::RequestDelete); });
  connect(close_, &QPushButton::clicked, this, &QWidget::close);
  connect(export_, &QPushButton::clicked, this, &BrowseImagenes::exportParts);
  auto* enterAsTab = new platform::EnterAsTab(this);
  enterAsTab->AddExcluded(close_);
  enterAsTab->Setup();
  reload();
}

BrowseImagenes::~BrowseImagenes() {
  // A late answer is dropped before the list it fills goes.
  reader_.reset();
  // The worker uses data_ to make its connection, so it must have ended before the members are
  // destroyed. A call of exportFinished() still queued is dropped together with this object.
  if (worker_) worker_->wait();
  delete worker_;
  if (tableOpen_) data_->table(kImages).close();
}

int BrowseImagenes::numberAt(int row) const {
  const QTableWidgetItem* item = list_->item(row, ColNumero);
  return item ? item->data(Qt::DisplayRole).toInt() : -1;
}

const data::Record* BrowseImagenes::current() const {
  const QTableWidgetItem* item = list_->item(list_->currentRow(), ColNumero);
  if (!item) return nullptr;
  // The shown row is not the position in rows_ once the list is sorted otherwise: with three
  // records in descending number order, shown row 0 carries index 2. The pointer returned is valid
  // only until showRows() replaces rows_.
  const int index = item->data(Qt::UserRole).toInt();
  return index >= 0 && index < static_cast<int>(rows_.size()) ? &rows_[static_cast<size_t>(index)] : nullptr;
}

void BrowseImagenes::reload(int consecutivo) {
  if (!tableOpen_) {
    // The catalogue could not be opened (its message was shown): nothing to list.
    reader_->forget(kRowsLane);
    showRows({}, consecutivo);
    return;
  }
  reader_->ask(kRowsLane,
               [this, consecutivo](Result<data::DataContext*> context) -> data::BackgroundReader::Step {
                 // Without a connection only a notice is given, and the list keeps the rows it
                 // had.
                 if (!context) {
                   return [this, error = context.error()] { context_.notice(this, QString(), error.text()); };
                 }
                 auto rows = std::make_shared<std::vector<data::Record>>(readImages(**context));
                 return [this, rows, consecutivo] { showRows(std::move(*rows), consecutivo); };
               });
}

void BrowseImagenes::showRows(std::vector<data::Record> rows, int consecutivo) {
  // A negative number means staying on the line highlighted now. It has to be read before the
  // cells are replaced.
  if (consecutivo < 0) consecutivo = numberAt(list_->currentRow());
  rows_ = std::move(rows);
  const bool sorting = list_->isSortingEnabled();
  // With sorting on, filling a cell of the sorted column could move its row at once, and the
  // remaining cells of that record would land in another row.
  list_->setSortingEnabled(false);
  list_->setRowCount(static_cast<int>(rows_.size()));
  for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
    const data::Record& row = rows_[static_cast<size_t>(r)];
    list_->setItem(r, ColNumero, numberItem(static_cast<int>(row.toInt(QStringLiteral("CONSECUTIVO"))), r));
    list_->setItem(r, ColFraccion, new QTableWidgetItem(row.clipped(QStringLiteral("FRACCION"))));
    list_->setItem(r, ColNumParte, new QTableWidgetItem(row.clipped(QStringLiteral("NUMPARTE"))));
    list_->setItem(r, ColRuta, new QTableWidgetItem(row.clipped(QStringLiteral("RUTA"))));
  }
  list_->setSortingEnabled(true);
  // Only the first fill sorts by number. Later ones keep the user's column, since switching
  // sorting on again sorts by the header's current setting.
  if (!sorting) list_->sortByColumn(ColNumero, Qt::AscendingOrder);
  // The row is looked for after sorting, because positions are those shown. If the number is gone,
  // the first row is highlighted; an empty list has no position.
  int position = rows_.empty() ? -1 : 0;
  for (int r = 0; r < list_->rowCount(); ++r)
    if (numberAt(r) == consecutivo) position = r;
  if (position >= 0) list_->selectRow(position);
  // Called directly because selecting the row that is already current emits no change, although
  // its record may be new. It also clears the picture when the list is empty.
  showPicture();
}

// The first row, as shown, whose number is at or after the number typed.
int BrowseImagenes::locate(const QString& text) const {
  // Text that is not a number counts as 0. With 3, 8 and 12 shown in that order, "9" gives row 2,
  // "20" the last row and "abc" the first; an empty list gives -1.
  const long long wanted = text.trimmed().toLongLong();
  int last = -1;
  for (int r = 0; r < list_->rowCount(); ++r) {
    if (numberAt(r) >= wanted) return r;
    last = r;
  }
  return last;
}

void BrowseImagenes::showPicture() {
  const data::Record* row = current();
  picture_->showFile(row ? row->clipped(QStringLiteral("RUTA")) : QString());
}

void BrowseImagenes::runForm(int request) {
  if (request == forms::RequestInsert) {
    // A new image starts from an empty buffer, with no stored row to read first.
    data_->table(kImages).clear();
    runFormOnCurrent(request);
    return;
  }
  // The highlighted row is read again first; a click meanwhile does not act twice.
  if (reader_->busy(kCurrentLane)) return;
  const data::Record* row = current();
  if (!row) return;
  reader_->ask(kCurrentLane, data::fetchRowJob(kImages, kImagesOrder, *row,
                                               [this, request](const Result<data::Record>& stored) {
                                                 // If the row can no longer be read, the list is
                                                 // refreshed instead of opening the form on an
                                                 // outdated record.
                                                 if (!stored) {
                                                   reload();
                                                   return;
                                                 }
                                                 // The form works on the buffer of this window's
                                                 // table, so the record just read must be placed
                                                 // there first.
                                                 data_->table(kImages).useRow(*stored);
                                                 runFormOnCurrent(request);
                                               }));
}

void BrowseImagenes::runFormOnCurrent(int request) {
  data::Table& images = data_->table(kImages);
  if (UpdateImagenes::run(context_, *data_, request, history_, this) != forms::ResponseCompleted) return;
  // After an insert or a change, the buffer's number tells which row to highlight. After a delete,
  // -1 stands for the highlighted row, whose number is then missing from the new list, so the
  // first row is taken.
  reload(request == forms::RequestDelete
             ? -1
             : static_cast<int>(images.record().toInt(QStringLiteral("CONSECUTIVO"))));
}

void BrowseImagenes::viewLine() {
  const data::Record* row = current();
  // The code is handed over before the browse is opened, so that it is there when the browse looks
  // for its line. A Mexican browse that is already open is not opened again.
  if (context_.selected) context_.selected->set(row ? row->clipped(QStringLiteral("FRACCION")) : QString());
  if (!mexicanTariffBrowseOpen() && context_.openOlderBrowse) context_.openOlderBrowse(this);
  close();
}

void BrowseImagenes::exportParts() {
  // A click while the catalogue is counted does not export twice.
  if (worker_ || reader_->busy(kCountLane)) return;
  if (!tableOpen_) {
    exportCounted(Result<qint64>(0));
    return;
  }
  // The catalogue as stored, not as last listed.
  reader_->ask(kCountLane, [this](Result<data::DataContext*> context) -> data::BackgroundReader::Step {
    // A connection error is passed on as the result of the count, so exportCounted() is called in
    // either case.
    Result<qint64> rows = context ? countImages(**context) : Result<qint64>(context.error());
    return [this, rows = std::move(rows)] { exportCounted(rows); };
  });
}

void BrowseImagenes::exportCounted(const Result<qint64>& rows) {
  if (worker_) return;
  // Only a successful count of 0 stops here; a failed count goes on to the file dialog.
  if (rows && *rows == 0) {
    context_.notice(this, QStringLiteral("Sistema"), QStringLiteral("No existen datos a exportar"));
    return;
  }
  const QString chosen = context_.fileDialog(this, QStringLiteral("Guardar como"),
                                             QStringLiteral("*.csv (*.csv)"), QString(), true);
  if (chosen.trimmed().isEmpty()) return;
  const QString fileName = partsExportFileName(chosen.trimmed());

  auto* wait = new QDialog(this);
  wait->setWindowTitle(QString());
  auto* bar = new QProgressBar(wait);
  // A range of 0 to 0 makes the bar show activity without a percentage, as the worker reports no
  // progress.
  bar->setRange(0, 0);
  auto* waitLayout = new QVBoxLayout(wait);
  waitLayout->addWidget(bar);
  waitLayout->addWidget(new QLabel(wait));
  // Modal, but shown without a nested event loop: input to the window is blocked while this method
  // returns and the queued end of the export can still arrive.
  wait->setModal(true);
  wait->show();
  wait_ = wait;

  // The worker makes its own connection from this window's and writes there.
  const data::DataContext* source = data_.get();
  // For a connection named "main", the first export of the process uses "main_partes_0".
  const QString name =
      QStringLiteral("%1_partes_%2").arg(source->connectionName()).arg(workerSerial.fetch_add(1));
  const int today = platform::todayDayNumber();
  worker_ = QThread::create([this, source, name, fileName, today] {
    PartsExportOutcome outcome;
    {
      // The context is made in the worker thread and goes out of scope there, before the window is
      // told that the export is over.
      auto context = source->forThread(name);
      if (!context)
        outcome.messages.push_back({QStringLiteral("Sistema"), context.error().text()});
      else
        outcome = writePartsExport(**context, fileName, today);
    }
    // Queued, so that exportFinished() runs in the window's thread. It touches widgets and waits
    // for this worker, which it could not do from inside it.
    QMetaObject::invokeMethod(
        this, [this, fileName, outcome] { exportFinished(fileName, outcome); }, Qt::QueuedConnection);
  });
  worker_->start();
}

void BrowseImagenes::exportFinished(const QString& fileName, const PartsExportOutcome& outcome) {
  // The queued call may arrive while the thread is still ending, and a QThread must not be deleted
  // while it runs.
  worker_->wait();
  delete worker_;
  // Reset before the notices are shown, since closeEvent() and exportParts() take a set pointer as
  // an export in progress.
  worker_ = nullptr;
  wait_->close();
  wait_->deleteLater();
  wait_ = nullptr;
  for (const Notice& n : outcome.messages) context_.notice(this, n.title, n.text);
  if (outcome.written) platform::OpenWithShell(this, fileName);
  emit exported(outcome);
}

void BrowseImagenes::closeEvent(QCloseEvent* event) {
  // The window closes once the report is written.
  if (worker_) {
    // Every close() passes through here, including those of viewLine() and the close button, so
    // worker_ decides for all of them.
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

}  // namespace orvek::tariff
