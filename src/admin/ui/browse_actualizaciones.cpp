#include "admin/ui/browse_actualizaciones.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

#include "measures/ui/panel_documento.h"
#include "platform/day_numbers.h"

namespace orvek::admin {

BrowseActualizaciones::BrowseActualizaciones(std::shared_ptr<data::DataContext> context,
                                             QString programFolder, ShowMessage showMessage, QWidget* parent)
    : QWidget(parent), context_(std::move(context)), showMessage_(std::move(showMessage)) {
  setWindowTitle(QStringLiteral("Lista de Actualizaciones"));
  auto* heading = new QLabel(QStringLiteral("LISTA DE ACTUALIZACIONES DEL SISTEMA ORVEK"), this);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);

  locator_ = new QLineEdit(this);
  locator_->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
  locator_->setMaximumWidth(110);

  model_ = new QStandardItemModel(0, ColumnCount, this);
  model_->setHorizontalHeaderLabels({QStringLiteral("Actualización"), QStringLiteral("Sistema"),
                                     QStringLiteral("Fecha"), QStringLiteral("Cambios"),
                                     QStringLiteral("Ruta")});
  list_ = new QTableView(this);
  list_->setModel(model_);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->verticalHeader()->hide();
  list_->horizontalHeader()->setStretchLastSection(false);
  list_->setColumnHidden(Cambios, true);
  list_->setColumnHidden(Ruta, true);
  list_->setColumnWidth(Actualizacion, 200);
  list_->setColumnWidth(Sistema, 200);

  changes_ = new QTextEdit(this);
  changes_->setReadOnly(true);
  changes_->setMaximumHeight(90);

  measures::PanelDocumento::Options options;
  options.programFolder = std::move(programFolder);
  panel_ = new measures::PanelDocumento(options, this);

  select_ = new QPushButton(QStringLiteral("&Elegir"), this);
  close_ = new QPushButton(QStringLiteral("&Cerrar"), this);

  auto* top = new QHBoxLayout;
  top->addWidget(heading);
  top->addStretch();
  top->addWidget(new QLabel(QStringLiteral("Fecha:"), this));
  top->addWidget(locator_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(select_);
  buttons->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(list_, 1);
  layout->addWidget(new QLabel(QStringLiteral("CAMBIOS O MEJORAS:"), this));
  layout->addWidget(changes_);
  layout->addWidget(panel_, 2);
  layout->addLayout(buttons);

  connect(locator_, &QLineEdit::textEdited, this, &BrowseActualizaciones::locate);
  connect(select_, &QPushButton::clicked, this, [this] { selectRow(list_->currentIndex().row()); });
  connect(close_, &QPushButton::clicked, this, [this] { close(); });
  // Ctrl+A and Ctrl+G act from anywhere in the window (the panel takes them itself when it has the focus).
  auto* open = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_A), this);
  open->setContext(Qt::WidgetWithChildrenShortcut);
  connect(open, &QShortcut::activated, this, [this] {
    if (!panel_->documentPath().isEmpty()) panel_->AbrirDocumento();
  });
  auto* save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), this);
  save->setContext(Qt::WidgetWithChildrenShortcut);
  connect(save, &QShortcut::activated, this, [this] {
    if (!panel_->documentPath().isEmpty()) panel_->GuardarDocumento();
  });

  load();
  connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &BrowseActualizaciones::rowChanged);
  if (!rows_.empty()) selectRow(0);
}

void BrowseActualizaciones::load() {
  if (!context_) return;
  auto read = readUpdateHistory(*context_);
  if (!read.ok()) {
    if (showMessage_) {
      showMessage_(this, QStringLiteral("Sistema"), read.error().text());
    } else {
      QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Sistema"), read.error().text(), QMessageBox::Ok,
                      this);
      box.exec();
    }
    return;
  }
  rows_ = std::move(*read);
  for (const UpdateHistoryRow& r : rows_) {
    model_->appendRow(
        {new QStandardItem(r.actualizacion), new QStandardItem(r.modulo),
         new QStandardItem(platform::formatDate(r.fecha, platform::DatePicture::DayMonthAbbrYear2)),
         new QStandardItem(r.cambios), new QStandardItem(r.ruta)});
  }
}

void BrowseActualizaciones::selectRow(int row) {
  if (row < 0 || row >= int(rows_.size())) return;
  list_->setCurrentIndex(model_->index(row, Actualizacion));
  list_->selectRow(row);
  rowChanged();
}

void BrowseActualizaciones::rowChanged() {
  const int row = list_->currentIndex().row();
  if (row < 0 || row >= int(rows_.size())) return;
  const UpdateHistoryRow& r = rows_[size_t(row)];
  changes_->setPlainText(r.cambios);
  // A missing note leaves the panel empty with its path set, so "Abrir Documento" hands it over.
  panel_->MostrarDocumento(QString::fromLatin1(kUpdateNotesArea), updateNoteFileName(r.consecutivo));
}

// The locator on FECHA: the first row (newest first) dated on or before the typed date.
void BrowseActualizaciones::locate() {
  const QString text = locator_->text().trimmed();
  std::optional<int> day = platform::parseDate(text, platform::DatePicture::DayMonthYear4);
  if (!day || *day == platform::kNoDate)
    day = platform::parseDate(text, platform::DatePicture::DayMonthYear2);
  if (!day || *day == platform::kNoDate) return;
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].fecha <= *day) {
      selectRow(int(i));
      return;
    }
  }
  if (!rows_.empty()) selectRow(int(rows_.size()) - 1);
}

}  // namespace orvek::admin
