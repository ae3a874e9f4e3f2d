/*
 * Shows finished pages on screen and collects a print request without printing anything itself.
 * Page changes go through showPage(), which keeps the view, the page box, the label and the
 * navigation buttons in step. Zoom is chosen in the combo box, whose change signal resizes the
 * view. The controls count pages from 1 and the view from 0, so the conversion happens between
 * them. Both widgets hold the page list by reference, so it must outlive them.
 */
#include "kits/report/ui/report_previewer.h"

#include <algorithm>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace orvek::report {

PageView::PageView(const PageList& pages, QWidget* parent) : QWidget(parent), pages_(pages) {
  // Qt no longer erases the background with this attribute, so paintEvent() has to cover the whole
  // widget even when there is no page to draw.
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(sizeHint());
}

QSize PageView::sizeHint() const {
  // Dividing by the units per inch gives inches, which the screen's resolution and the zoom turn
  // into pixels: 8.5 inches at 96 dpi and zoom 1.5 make 1224 pixels.
  QSizeF paper = pages_.paperSize() / kUnitsPerInch;
  return QSize(qRound(paper.width() * logicalDpiX() * zoom_), qRound(paper.height() * logicalDpiY() * zoom_));
}

void PageView::setPage(int index) {
  index_ = index;
  update();
}

void PageView::setZoom(double zoom) {
  zoom_ = zoom;
  // The scroll area does not resize its widget by default, so the view sets its own size and the
  // scroll bars follow it.
  resize(sizeHint());
  update();
}

void PageView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  if (index_ < 0 || index_ >= pages_.count()) return;
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // The target is the whole widget, so zoom takes effect only through the widget's size.
  pages_.render(index_, painter, QRectF(rect()));
}

ReportPreviewer::ReportPreviewer(const PageList& pages, const QString& jobTitle, QWidget* parent)
    : QDialog(parent), pages_(pages) {
  setWindowTitle(jobTitle);
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout();
  auto* printBar = new QHBoxLayout();
  first_ = new QPushButton(QStringLiteral("|<"), this);
  previous_ = new QPushButton(QStringLiteral("<"), this);
  next_ = new QPushButton(QStringLiteral(">"), this);
  last_ = new QPushButton(QStringLiteral(">|"), this);
  first_->setToolTip(QStringLiteral("Primera página"));
  previous_->setToolTip(QStringLiteral("Página anterior"));
  next_->setToolTip(QStringLiteral("Página siguiente"));
  last_->setToolTip(QStringLiteral("Última página"));
  pageBox_ = new QSpinBox(this);
  // The lower limit of 1 keeps the range valid when the page list is empty.
  pageBox_->setRange(1, std::max(1, pages.count()));
  pageLabel_ = new QLabel(this);
  zoomBox_ = new QComboBox(this);
  // The number is stored as item data, which the zoom handler and setZoomPercent() use instead of
  // the shown text.
  for (int percent : {25, 50, 75, 100, 125, 150, 200, 300}) {
    zoomBox_->addItem(QStringLiteral("%1 %").arg(percent), percent);
  }
  // Chosen before the signal is connected; the view already starts at the matching factor 1.0.
  zoomBox_->setCurrentIndex(zoomBox_->findData(100));
  bar->addWidget(first_);
  bar->addWidget(previous_);
  bar->addWidget(new QLabel(QStringLiteral("Página"), this));
  bar->addWidget(pageBox_);
  bar->addWidget(pageLabel_);
  bar->addWidget(next_);
  bar->addWidget(last_);
  bar->addSpacing(12);
  bar->addWidget(new QLabel(QStringLiteral("Zoom"), this));
  bar->addWidget(zoomBox_);
  bar->addStretch();

  printer_ = new QComboBox(this);
  printer_->addItem(QStringLiteral("(Impresora predeterminada)"), QString());
  // The name is stored as data as well, because requestPrint() reads the data and not the label.
  for (const QString& name : QPrinterInfo::availablePrinterNames()) printer_->addItem(name, name);
  from_ = new QSpinBox(this);
  to_ = new QSpinBox(this);
  from_->setRange(1, std::max(1, pages.count()));
  to_->setRange(1, std::max(1, pages.count()));
  from_->setValue(1);
  to_->setValue(std::max(1, pages.count()));
  copies_ = new QSpinBox(this);
  copies_->setRange(1, 999);
  copies_->setValue(1);
  print_ = new QPushButton(QStringLiteral("&Imprimir"), this);
  close_ = new QPushButton(QStringLiteral("&Cerrar"), this);
  printBar->addWidget(new QLabel(QStringLiteral("Impresora"), this));
  printBar->addWidget(printer_);
  printBar->addWidget(new QLabel(QStringLiteral("Páginas de"), this));
  printBar->addWidget(from_);
  printBar->addWidget(new QLabel(QStringLiteral("a"), this));
  printBar->addWidget(to_);
  printBar->addWidget(new QLabel(QStringLiteral("Copias"), this));
  printBar->addWidget(copies_);
  printBar->addStretch();
  printBar->addWidget(print_);
  printBar->addWidget(close_);

  view_ = new PageView(pages, this);
  scroll_ = new QScrollArea(this);
  scroll_->setWidget(view_);
  scroll_->setAlignment(Qt::AlignHCenter);
  scroll_->setBackgroundRole(QPalette::Dark);
  layout->addLayout(bar);
  layout->addWidget(scroll_, 1);
  layout->addLayout(printBar);
  resize(900, 700);

  connect(first_, &QPushButton::clicked, this, [this] { showPage(0); });
  connect(previous_, &QPushButton::clicked, this, [this] { showPage(view_->page() - 1); });
  connect(next_, &QPushButton::clicked, this, [this] { showPage(view_->page() + 1); });
  connect(last_, &QPushButton::clicked, this, [this] { showPage(pages_.count() - 1); });
  connect(pageBox_, &QSpinBox::valueChanged, this, [this](int number) { showPage(number - 1); });
  connect(zoomBox_, &QComboBox::currentIndexChanged, this,
          [this](int) { view_->setZoom(zoomBox_->currentData().toInt() / 100.0); });
  // The two range boxes push each other so that the first page never passes the last: with 2 to 3
  // selected, changing the first to 5 gives 5 to 5. The other box's handler then finds equal
  // values and changes nothing, which ends the exchange.
  connect(from_, &QSpinBox::valueChanged, this, [this](int value) {
    if (to_->value() < value) to_->setValue(value);
  });
  connect(to_, &QSpinBox::valueChanged, this, [this](int value) {
    if (from_->value() > value) from_->setValue(value);
  });
  connect(print_, &QPushButton::clicked, this, &ReportPreviewer::requestPrint);
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  // Gives the label and the navigation buttons their first state; until this call they have not
  // been set.
  showPage(0);
}

int ReportPreviewer::currentPage() const { return view_->page() + 1; }

double ReportPreviewer::zoom() const { return view_->zoom(); }

void ReportPreviewer::goToPage(int number) { showPage(number - 1); }

void ReportPreviewer::setZoomPercent(int percent) {
  // A percentage that is not in the list, such as 110, leaves the zoom as it was.
  int index = zoomBox_->findData(percent);
  if (index >= 0) zoomBox_->setCurrentIndex(index);
}

void ReportPreviewer::showPage(int index) {
  // Callers may pass an index one step outside the list. For an empty list the upper limit is 0
  // and not -1, since std::clamp needs its limits in order.
  index = std::clamp(index, 0, std::max(0, pages_.count() - 1));
  view_->setPage(index);
  // Without the blocker, setting the box would emit valueChanged and enter showPage() again.
  QSignalBlocker block(pageBox_);
  pageBox_->setValue(index + 1);
  pageLabel_->setText(QStringLiteral("de %1").arg(pages_.count()));
  first_->setEnabled(index > 0);
  previous_->setEnabled(index > 0);
  // With 3 pages, index 2 gives 3 < 3, so the forward buttons go off on the last page; an empty
  // list turns them off too.
  next_->setEnabled(index + 1 < pages_.count());
  last_->setEnabled(index + 1 < pages_.count());
}

void ReportPreviewer::requestPrint() {
  PrintJob job;
  job.range = PageRange{from_->value(), to_->value()};
  job.copies = copies_->value();
  job.printerName = printer_->currentData().toString();
  // Stored only on this path, so closing the dialog in another way leaves printJob() empty.
  job_ = job;
  accept();
}

}  // namespace orvek::report
