/*
 * Shows the caller's image records as a list with the picture of the current row beside it, and
 * can hand one record back. The constructor ends by calling load(), which reads the rows through
 * the caller's own table buffer, puts that buffer back and selects the row nearest the part number
 * found in it. rows_ and the list share row numbers, so the picture, the choice and a typed letter
 * all find their record by list row. A choice is passed back in the same buffer, next to the
 * response code.
 */
#include "tariff/ui/select_imagenes.h"

#include <iterator>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "data/data_context.h"
#include "data/table.h"
#include "kits/forms/window_codes.h"
#include "platform/ui/enter_as_tab.h"
#include "platform/ui/picture_box.h"

namespace orvek::tariff {

namespace {

const QString kImages = QStringLiteral("sImagenes");
const QString kProcedure = QStringLiteral("SelectImagenes");

struct Column {
  const char* heading;
  const char* field;
  bool shown;
};
// The position here is the column number in the list. Hidden columns are filled too, and load()
// reads each field by the name given here.
constexpr Column kColumns[] = {{"consecutivo", "CONSECUTIVO", false},
                               {"Nombre", "EMPRESA", false},
                               {"Fraccion", "FRACCION", true},
                               {"Numero de Parte", "NUMPARTE", true},
                               {"Descripcion", "DESCRIPCION", false},
                               {"Pais", "PAIS", false},
                               {"ruta", "RUTA", false}};

}  // namespace

int SelectImagenes::run(const TariffWindowContext& context, data::DataContext& caller, int request,
                        QWidget* parent) {
  SelectImagenes picker(context, caller, request, parent);
  picker.exec();
  return picker.response();
}

// The response starts as what closing gives, so Escape, which does not go through the close
// button's handler, returns the same code as that button.
SelectImagenes::SelectImagenes(const TariffWindowContext& context, data::DataContext& caller, int request,
                               QWidget* parent)
    : QDialog(parent),
      context_(context),
      caller_(caller),
      request_(request),
      response_(request == forms::RequestSelect ? forms::ResponseCancelled : forms::ResponseCompleted) {
  setObjectName(kProcedure);
  setWindowTitle(QStringLiteral("Seleccione una Imagen"));
  list_ = new QTableWidget(0, static_cast<int>(std::size(kColumns)), this);
  list_->setStatusTip(QStringLiteral("Browsing the sImagenes file"));
  QStringList headings;
  for (const Column& c : kColumns) headings << QString::fromLatin1(c.heading);
  list_->setHorizontalHeaderLabels(headings);
  for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i)
    list_->setColumnHidden(i, !kColumns[i].shown);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->verticalHeader()->hide();
  list_->horizontalHeader()->setStretchLastSection(true);
  list_->installEventFilter(this);
  choose_ = new QPushButton(QStringLiteral("&Elegir"), this);
  choose_->setToolTip(QStringLiteral("Select the Record"));
  choose_->setVisible(request_ == forms::RequestSelect);
  close_ = new QPushButton(QStringLiteral("&Cerrar"), this);
  close_->setToolTip(QStringLiteral("Close Window"));
  for (QPushButton* b : {choose_, close_}) b->setAutoDefault(false);
  auto* note = new QLabel(
      QString::fromUtf8(
          "NOTA: De no aparecer en esta lista el número de parte. Se debe a que no fue dado de "
          "alta en el módulo\nde Imagenes de Fracciones Arancelarias. Asigne manualmente el numero "
          "de parte y este automáticamente \nse dara de alta en dicho catálogo."),
      this);
  auto* sheet = new QTabWidget(this);
  picture_ = new platform::PictureBox(sheet);
  sheet->addTab(picture_, QString());

  auto* top = new QHBoxLayout;
  top->addWidget(list_, 2);
  top->addWidget(sheet, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(choose_);
  buttons->addStretch();
  buttons->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addWidget(note);
  layout->addLayout(buttons);
  resize(760, 480);

  connect(list_, &QTableWidget::currentCellChanged, this, &SelectImagenes::showPicture);
  connect(list_, &QTableWidget::activated, this, [this] {
    if (request_ == forms::RequestSelect) choose();
  });
  connect(choose_, &QPushButton::clicked, this, &SelectImagenes::choose);
  connect(close_, &QPushButton::clicked, this, [this] {
    response_ = request_ == forms::RequestSelect ? forms::ResponseCancelled : forms::ResponseCompleted;
    done(response_);
  });
  auto* enterAsTab = new platform::EnterAsTab(this);
  enterAsTab->AddExcluded(close_);
  enterAsTab->Setup();
  // Must follow the building above: load() uses the list, the choose button and the picture, and
  // its row selection reaches showPicture through the connection already made.
  load();
  context_.placeWindow(this, kProcedure);
}

QString SelectImagenes::partAt(int row) const {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return {};
  return rows_[static_cast<size_t>(row)].clipped(QStringLiteral("NUMPARTE"));
}

void SelectImagenes::load() {
  data::Table& images = caller_.table(kImages);
  // Reading moves through this same buffer, so the caller's record is copied first and its part
  // number is taken as the starting point.
  const data::Record primed = images.record();
  const QString start = primed.clipped(QStringLiteral("NUMPARTE"));
  if (images.open()) {
    // The positioning below relies on the rows coming in part number order. Rows with a blank part
    // number are left out, and if the order cannot be set the list stays empty.
    if (images.setOrder(QStringLiteral("SIM:AK:NUMPARTE")))
      while (images.tryNext())
        if (!images.clipped(QStringLiteral("NUMPARTE")).trimmed().isEmpty()) rows_.push_back(images.record());
    images.close();
  }
  // Puts the caller's record back, so leaving without a choice does not change it.
  images.record() = primed;
  list_->setRowCount(static_cast<int>(rows_.size()));
  // The position is the first row not below start, ignoring case, or the last row when all are
  // below it. With parts A10, B20 and C30, start b gives row 1, D gives row 2 and a blank start
  // gives row 0. An empty list gives -1 and nothing is selected.
  int position = rows_.empty() ? -1 : 0;
  bool positioned = start.isEmpty();
  for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
    const data::Record& row = rows_[static_cast<size_t>(r)];
    for (int c = 0; c < static_cast<int>(std::size(kColumns)); ++c)
      list_->setItem(r, c, new QTableWidgetItem(row.clipped(QString::fromLatin1(kColumns[c].field))));
    if (!positioned && partAt(r).compare(start, Qt::CaseInsensitive) >= 0) {
      position = r;
      positioned = true;
    }
  }
  if (!positioned && !rows_.empty()) position = static_cast<int>(rows_.size()) - 1;
  if (position >= 0) list_->selectRow(position);
  choose_->setEnabled(!rows_.empty());
  // Needed for an empty list, where no cell change comes to set the picture.
  showPicture();
}

void SelectImagenes::showPicture() {
  const int r = list_->currentRow();
  picture_->showFile(r >= 0 && r < static_cast<int>(rows_.size())
                         ? rows_[static_cast<size_t>(r)].clipped(QStringLiteral("RUTA"))
                         : QString());
}

void SelectImagenes::choose() {
  const int r = list_->currentRow();
  if (r < 0 || r >= static_cast<int>(rows_.size())) return;
  // The whole record is copied, so the caller finds all fields of the chosen row in its buffer,
  // not just the key.
  caller_.table(kImages).record() = rows_[static_cast<size_t>(r)];
  response_ = forms::ResponseCompleted;
  done(response_);
}

// A letter typed in the list moves to the first part number that begins with
// it, whatever its case.
bool SelectImagenes::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString typed = key->text();
    // Spaces, Control and Alt combinations and keys without a printable character, such as Enter
    // and the arrows, go on to the list. Shift is let through, since the match ignores case.
    if (typed.size() == 1 && typed.at(0).isPrint() && !typed.at(0).isSpace() &&
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
        if (partAt(r).startsWith(typed, Qt::CaseInsensitive)) {
          list_->selectRow(r);
          break;
        }
      }
      // Consumed even when no part number matches, so the table's own keyboard search does not act
      // on the letter.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace orvek::tariff
