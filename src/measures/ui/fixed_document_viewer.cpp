/*
 * Fills a window with one document chosen by the caller, under a heading row with an exit button,
 * and loads it as soon as the window is built.
 */
#include "measures/ui/fixed_document_viewer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "measures/ui/panel_documento.h"
#include "measures/ui/viewer_widgets.h"

namespace orvek::measures {

FixedDocumentViewer::FixedDocumentViewer(ViewerContext context, FixedDocument document, QWidget* parent)
    : QWidget(parent), context_(std::move(context)) {
  setObjectName(document.procedure);
  setWindowTitle(document.title);
  PanelDocumento::Options options;
  // An empty folder here makes the panel fall back to the platform's program folder.
  options.programFolder = context_.programFolder;
  panel_ = new PanelDocumento(options, this);
  setSaveTip(panel_, document.saveTip);
  exit_ = viewerButton(QStringLiteral("Salir"), QStringLiteral("Salir"), this);
  auto* top = new QHBoxLayout;
  top->addWidget(headingLabel(document.heading, this));
  top->addStretch();
  top->addWidget(exit_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  // Stretch 1 gives the panel all the spare height.
  layout->addWidget(panel_, 1);
  connect(exit_, &QPushButton::clicked, this, [this] { close(); });
  // Comes last because it fills the panel created above.
  showDocument(panel_, document.document);
}

}  // namespace orvek::measures
