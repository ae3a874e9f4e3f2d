/*
 * Shows the document of one PROSEC publication in a modal dialog, with its path underneath. The
 * constructor does all the work from the publication it is given and reads no database row. The
 * two buttons record the answer in response_, which run returns in place of the dialog's own
 * result code.
 */
#include "measures/ui/update_doc_prosec.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/rules/document_paths.h"
#include "kits/forms/window_codes.h"
#include "measures/document_panel_texts.h"
#include "measures/prosec.h"
#include "measures/ui/panel_documento.h"
#include "measures/ui/viewer_widgets.h"
#include "platform/clip.h"

namespace orvek::measures {

// The response starts as cancelled, so closing the dialog without pressing a button counts as a
// cancel.
UpdateDocProsec::UpdateDocProsec(ViewerContext context, int request, ProsecPublication publication,
                                 QWidget* parent)
    : QDialog(parent), context_(std::move(context)), request_(request), response_(forms::ResponseCancelled) {
  setWindowTitle(updateDocProsecTitle(request_));
  PanelDocumento::Options options;
  // Read from the member, because the context parameter has already been moved from.
  options.programFolder = context_.programFolder;
  panel_ = new PanelDocumento(options, this);
  fileName_ = new QLabel(this);
  fileName_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  accept_ =
      viewerButton(QStringLiteral("&Aceptar"), QStringLiteral("Accept data and close the window"), this);
  exit_ = viewerButton(QStringLiteral("Salir"), QStringLiteral("Salir"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(accept_);
  buttons->addWidget(exit_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(headingLabel(QStringLiteral("DOCUMENTO DE LA PUBLICACION"), this));
  layout->addWidget(panel_, 1);
  layout->addWidget(fileName_);
  layout->addLayout(buttons);
  resize(860, 640);

  connect(accept_, &QPushButton::clicked, this, [this] {
    // A view request closes as accepted but keeps the cancelled response, since there is nothing
    // to complete.
    if (request_ != forms::RequestView) response_ = forms::ResponseCompleted;
    accept();
  });
  connect(exit_, &QPushButton::clicked, this, [this] {
    response_ = forms::ResponseCancelled;
    reject();
  });

  showDocument(panel_, documentRef(data::rules::prosecDocumentPath(publication.archivo)));
  // Composed separately from the document reference and set whatever showDocument did, so the user
  // sees the expected path even when the view is empty.
  fileName_->setText(context_.folder() + QStringLiteral("/Documentos/Prosec/") +
                     platform::clipped(publication.archivo));
  if (request_ == forms::RequestView) {
    // The panel has no accessors for these buttons, so they are found by caption. This works
    // because the options above leave the captions at their defaults; a panel with its own
    // captions would not match.
    for (QPushButton* button : panel_->findChildren<QPushButton*>()) {
      const QString text = button->text();
      if (text == panel_texts::kSearchCaption || text == panel_texts::kOpenCaption ||
          text == panel_texts::kSaveCaption)
        button->setEnabled(false);
    }
  }
  context_.placeWindow(this, QStringLiteral("UpdateDocProsec"));
}

int UpdateDocProsec::run(const ViewerContext& context, int request, const ProsecPublication& publication,
                         QWidget* parent) {
  UpdateDocProsec form(context, request, publication, parent);
  form.exec();
  return form.response();
}

}  // namespace orvek::measures
