/*
 * Lists extra documents beside a viewing area and shows the one whose row is current. The
 * constructor wires the widgets and then calls fill(), which reads the list on a background reader
 * and chooses the first row. Every change of the current row leads to MostrarDocumentoExtra(),
 * which resolves the file and picks between two stacked views, a document panel and a text
 * control. The panel is told of the document even when the text control is in front, because
 * saving and opening go through it.
 */
#include "measures/ui/vent_mostrar_documentos_extras.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "kits/statements/sql_file_statement_runner.h"
#include "measures/document_panel_texts.h"
#include "measures/extra_documents.h"
#include "measures/ui/panel_documento.h"
#include "measures/ui/rtf_text_control.h"
#include "measures/ui/viewer_widgets.h"

namespace orvek::measures {

VentMostrarDocumentosExtras::VentMostrarDocumentosExtras(ViewerContext context, QWidget* parent)
    : QWidget(parent), context_(std::move(context)) {
  setWindowTitle(kExtraDocumentsTitle);
  model_ = new QStandardItemModel(0, 3, this);
  model_->setHorizontalHeaderLabels(
      {QStringLiteral("Consecutivo"), QStringLiteral("Documento"), QStringLiteral("Ruta")});
  list_ = new QTableView(this);
  list_->setModel(model_);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->verticalHeader()->hide();
  list_->horizontalHeader()->setStretchLastSection(true);
  // Hidden columns stay in the model, so the path can still be read from the chosen row.
  list_->setColumnHidden(Consecutivo, true);
  list_->setColumnHidden(Ruta, true);
  list_->setMaximumWidth(320);

  name_ = new QLabel(this);
  name_->setFont(QFont(QStringLiteral("Arial"), 11, QFont::Bold));
  PanelDocumento::Options options;
  options.programFolder = context_.programFolder;
  // The panel's own buttons are off because the window has its own row of them, which serves both
  // stacked views.
  options.searchButton = false;
  options.openButton = false;
  options.saveButton = false;
  panel_ = new PanelDocumento(options, this);
  text_ = new RtfTextControl(this);
  viewing_ = new QStackedWidget(this);
  viewing_->addWidget(panel_);
  viewing_->addWidget(text_);

  search_ = viewerButton(panel_texts::kSearchCaption, panel_texts::kSearchTip, this);
  save_ = viewerButton(panel_texts::kSaveCaption, panel_texts::kSaveTip, this);
  open_ = viewerButton(panel_texts::kOpenCaption, panel_texts::kOpenTip, this);
  exit_ = viewerButton(QStringLiteral("Salir"), QStringLiteral("Salir"), this);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(search_);
  buttons->addWidget(open_);
  buttons->addWidget(save_);
  buttons->addWidget(printHintLabel(this), 1);
  buttons->addWidget(exit_);
  auto* right = new QVBoxLayout;
  right->addWidget(name_);
  right->addWidget(viewing_, 1);
  auto* body = new QHBoxLayout;
  body->addWidget(list_);
  body->addLayout(right, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(headingLabel(QStringLiteral("DOCUMENTOS"), this));
  layout->addLayout(body, 1);
  layout->addLayout(buttons);

  // The search belongs to the panel, so it does nothing for a text file, which the text control
  // may be showing, or for a PDF.
  connect(search_, &QPushButton::clicked, this, [this] {
    if (kind_ != DocumentKind::Txt && kind_ != DocumentKind::Pdf) panel_->BusquedaRapida();
  });
  connect(save_, &QPushButton::clicked, panel_, &PanelDocumento::GuardarDocumento);
  connect(open_, &QPushButton::clicked, panel_, &PanelDocumento::AbrirDocumento);
  connect(exit_, &QPushButton::clicked, this, [this] { close(); });
  new DocumentKeys(
      this, [this] { panel_->AbrirDocumento(); }, [this] { panel_->GuardarDocumento(); });

  // Connected after setModel(), which gives the view a new selection model, and before fill(),
  // whose first choice must already reach this handler. Mouse, keyboard and chooseRow() all arrive
  // here.
  connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (current.isValid()) MostrarDocumentoExtra(current.row());
          });
  fill();
}

// A late answer is dropped before the list it fills goes.
VentMostrarDocumentosExtras::~VentMostrarDocumentosExtras() { reader_.reset(); }

// Reads the documents on the reader, then lists them and shows the first.
void VentMostrarDocumentosExtras::fill() {
  // Without data the list stays empty, no reader is made and no document is shown.
  if (!context_.data) return;
  reader_ = std::make_unique<data::BackgroundReader>(*context_.data);
  reader_->ask(
      QStringLiteral("list"),
      statements::statementJob(
          [this, forms = data::SqlForms::forContext(*context_.data)](statements::StatementRunner& runner) {
            auto rows =
                std::make_shared<Result<statements::TextRows>>(runner.run(extraDocumentsStatement(forms)));
            return [this, rows] {
              if (!*rows) {
                context_.message(this, rows->error().text());
                return;
              }
              // value() gives an empty string for an absent column, so each row gets all three
              // items. MostrarDocumentoExtra() relies on this, as it uses the items without a null
              // check.
              for (const QStringList& row : rows->value()) {
                model_->appendRow({new QStandardItem(row.value(0)), new QStandardItem(row.value(1)),
                                   new QStandardItem(row.value(2))});
              }
              if (model_->rowCount() > 0) chooseRow(0);
            };
          }));
}

bool VentMostrarDocumentosExtras::showsTextControl() const { return viewing_->currentWidget() == text_; }

// Only moves the current row; the document follows through currentRowChanged. Choosing the row
// that is already current sends no signal and so does not load the file again. With 4 rows, -1 and
// 4 are ignored.
void VentMostrarDocumentosExtras::chooseRow(int row) {
  if (row < 0 || row >= model_->rowCount()) return;
  // Points at the one visible column, since the other two are hidden.
  list_->setCurrentIndex(model_->index(row, Documento));
}

void VentMostrarDocumentosExtras::MostrarDocumentoExtra(int row) {
  name_->setText(model_->item(row, Documento)->text());
  // Joins the context's folder, the documents area and the row's stored path; the result is either
  // a usable path or an error, and an error takes the branch below.
  const Result<QString> path =
      confinedDocumentPath(context_.folder(), kExtraDocumentsArea, model_->item(row, Ruta)->text());
  if (!path) {
    // A missing or refused file: nothing is shown, without a message (the panel's rule).
    kind_ = DocumentKind::Other;
    // Emptied although the panel comes to the front, so that the previous row's text does not
    // linger behind it.
    text_->clear();
    panel_->MostrarDocumento(kExtraDocumentsArea, model_->item(row, Ruta)->text());
    viewing_->setCurrentWidget(panel_);
    return;
  }
  // Kept as a member because the search button consults it later, long after this call has
  // returned.
  kind_ = documentKind(*path);
  // The heading, the view and the document that "Guardar" and "Abrir Documento"
  // act on always name the chosen row: a document not shown here (a PDF handed
  // to the desktop's reader, a kind the window does not show) leaves the view
  // empty rather than showing the previous one under the new name.
  switch (extraDocumentView(kind_)) {
    // The panel receives the path as well, behind the text control, so that saving and opening act
    // on this row and not on the one before.
    case ExtraDocumentView::TextControl:
      panel_->MostrarArchivo(*path);
      text_->LoadFile(*path);
      viewing_->setCurrentWidget(text_);
      break;
    case ExtraDocumentView::Panel:
      text_->clear();
      panel_->MostrarArchivo(*path);
      viewing_->setCurrentWidget(panel_);
      break;
    // The panel is emptied first because MostrarArchivo() here hands the file to another program,
    // which would leave the previous document in view.
    case ExtraDocumentView::Opener:
      text_->clear();
      panel_->clearDocument();
      panel_->MostrarArchivo(*path);
      viewing_->setCurrentWidget(panel_);
      break;
    // The panel only takes note of the path, so the file can still be saved or opened from the
    // buttons although nothing is displayed.
    case ExtraDocumentView::Nothing:
      text_->clear();
      panel_->keepPathOnly(*path);
      viewing_->setCurrentWidget(panel_);
      break;
  }
}

}  // namespace orvek::measures
