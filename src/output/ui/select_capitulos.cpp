/*
 * Shows the rows of sCapituloSeccion in a modal dialog and gives back the chapter number the user
 * settles on. The constructor reads the table into an item model once; searching, sorting and
 * choosing then work on that model. The table is used again when a chapter is chosen, to leave its
 * record in the caller's buffer. The start value and the search entry both go through locate(),
 * which sets the current row that choose() later reads.
 */
#include "output/ui/select_capitulos.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "data/data_context.h"
#include "data/table.h"

namespace orvek::output {

namespace {
constexpr int kCapitulo = 0;
const QString kKey = QStringLiteral("SCAPSEC:PKCAPITULO");
}  // namespace

std::optional<int> SelectCapitulos::run(data::DataContext& context, int start, QWidget* parent) {
  SelectCapitulos picker(context, start, parent);
  picker.exec();
  // Without a call of choose() this is still empty, so the result of exec() need not be looked at.
  return picker.chosen();
}

SelectCapitulos::SelectCapitulos(data::DataContext& context, int start, QWidget* parent)
    : QDialog(parent), context_(context) {
  setObjectName(QStringLiteral("SelectCapitulos"));
  setWindowTitle(QStringLiteral("Fracciones Arancelarias Mexicanas"));
  model_ = new QStandardItemModel(0, 2, this);
  model_->setHorizontalHeaderLabels({QStringLiteral("Capitulo"), QStringLiteral("Nombre")});
  data::Table& chapters = context_.table(QStringLiteral("sCapituloSeccion"));
  if (!chapters.isOpen()) chapters.open();
  Status read;
  if (chapters.isOpen() && chapters.setOrder(kKey).ok()) {
    // Ends at the first status that is not ok, be it the end of the rows or a failed read;
    // readFailed() tells the two apart below.
    while ((read = chapters.tryNext())) {
      auto* number = new QStandardItem;
      // Kept as an integer, not as text, so that sorting puts 9 before 10.
      number->setData(chapters.text(QStringLiteral("CAPITULO")).toInt(), Qt::DisplayRole);
      number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      auto* name = new QStandardItem(chapters.text(QStringLiteral("CAPITULONOMBRE")).trimmed());
      for (QStandardItem* item : {number, name}) item->setEditable(false);
      model_->appendRow({number, name});
    }
  }
  if (data::readFailed(read)) QMessageBox::warning(this, QStringLiteral("Sistema"), read.error().detail);

  list_ = new QTableView(this);
  list_->setModel(model_);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->verticalHeader()->hide();
  list_->horizontalHeader()->setStretchLastSection(true);
  list_->setColumnWidth(kCapitulo, 70);
  // The view has no proxy model, so a click on a heading reorders the model's own rows. A row
  // number therefore holds only until the next sort.
  list_->setSortingEnabled(true);
  list_->sortByColumn(kCapitulo, Qt::AscendingOrder);
  search_ = new QLineEdit(this);
  search_->setValidator(new QIntValidator(0, 999, search_));
  search_->setMaximumWidth(80);
  choose_ = new QPushButton(QStringLiteral("&Elegir"), this);
  choose_->setToolTip(QStringLiteral("Select the Record"));
  close_ = new QPushButton(QStringLiteral("&Salir"), this);
  close_->setToolTip(QStringLiteral("Close Window"));
  // In a QDialog, Enter in the search entry would otherwise press one of these buttons.
  choose_->setAutoDefault(false);
  close_->setAutoDefault(false);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel(QStringLiteral("Buscar:"), this));
  bottom->addWidget(search_);
  bottom->addStretch();
  bottom->addWidget(choose_);
  bottom->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("SELECCIONAR CAPITULO"), this));
  layout->addWidget(list_);
  layout->addLayout(bottom);
  resize(640, 460);

  // An emptied entry converts to 0, which takes the list back to its lowest chapter.
  connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) { locate(text.toInt()); });
  connect(choose_, &QPushButton::clicked, this, &SelectCapitulos::choose);
  connect(list_, &QTableView::doubleClicked, this, &SelectCapitulos::choose);
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  // Comes last because it needs both the filled model and the view.
  locate(start);
}

SelectCapitulos::~SelectCapitulos() = default;

// Looks through every row for the smallest number not below the one asked for. With chapters 1, 5
// and 9, a search for 6 lands on 9; a search for 10 finds none and falls back to the first row
// shown.
void SelectCapitulos::locate(int number) {
  // The first chapter at or after the number, whatever order the headings gave the list.
  int best = -1;
  int bestNumber = 0;
  for (int r = 0; r < model_->rowCount(); ++r) {
    const int n = model_->item(r, kCapitulo)->data(Qt::DisplayRole).toInt();
    if (n >= number && (best < 0 || n < bestNumber)) {
      best = r;
      bestNumber = n;
    }
  }
  if (best < 0 && model_->rowCount() > 0) best = 0;
  if (best < 0) return;
  const QModelIndex at = model_->index(best, kCapitulo);
  list_->setCurrentIndex(at);
  list_->scrollTo(at);
}

void SelectCapitulos::choose() {
  const QModelIndex current = list_->currentIndex();
  // An empty list has no current row; the dialog then stays open.
  if (!current.isValid()) return;
  const int chapter = model_->item(current.row(), kCapitulo)->data(Qt::DisplayRole).toInt();
  // The caller's record buffer holds the chosen chapter, as for every picker.
  data::Table& chapters = context_.table(QStringLiteral("sCapituloSeccion"));
  // The key field is set on a cleared buffer before the fetch, because the fetch looks the row up
  // by what the buffer holds.
  chapters.clear();
  chapters.setValue(QStringLiteral("CAPITULO"), chapter);
  (void)chapters.tryFetch(kKey);  // a row gone meanwhile leaves the chosen chapter in the buffer
  chosen_ = chapter;
  accept();
}

}  // namespace orvek::output
