/*
 * Opens a separate window on one fixed law document. The constructor only builds the panel and the
 * close button; start(), the one way in because the constructor is private, also starts the window
 * and then loads the document.
 */
#include "measures/ui/vent_leyes_ieps.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "measures/ui/panel_documento.h"
#include "measures/ui/started_window.h"

namespace orvek::measures {

// Each call makes a new window without a parent, so calls do not share or reuse one.
VentLeyesIEPS* VentLeyesIEPS::start(const MeasureFormContext& context) {
  auto* w = new VentLeyesIEPS;
  startWindow(w, context, QStringLiteral("VentLeyesIEPS"));
  w->panel_->MostrarDocumento(QStringLiteral("Leyes"), QStringLiteral("Ley del IEPS.rtf"));
  return w;
}

VentLeyesIEPS::VentLeyesIEPS() : QWidget(nullptr) {
  setWindowTitle(QStringLiteral("Ley de IEPS"));
  PanelDocumento::Options options;
  options.searchButton = false;
  options.openCaption = QStringLiteral("&Abrir");
  panel_ = new PanelDocumento(options, this);
  panel_->setObjectName(QStringLiteral("documento"));
  auto* close = new QPushButton(QStringLiteral("Salir"), this);
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(panel_, 1);
  layout->addWidget(close, 0, Qt::AlignRight);
  resize(760, 600);
}

}  // namespace orvek::measures
