/*
 * Shows the document that belongs to a tariff line and lets the user switch between kinds of
 * document for that same line. The constructor builds one radio button per kind, works out the
 * chapter and asks a background reader for its section. Both the answer and a click on a button
 * end in RutaDocumentoCapSec(), which picks the document from the current kind, line, chapter and
 * section.
 */
#include "measures/ui/vent_mostrar_cap_sec_nota_exp.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "kits/statements/sql_file_statement_runner.h"
#include "measures/chapter_documents.h"
#include "measures/ui/panel_documento.h"
#include "measures/ui/viewer_widgets.h"
#include "platform/clip.h"
#include "tariff/tariff_sql.h"

namespace orvek::measures {

VentMostrarCapSecNotaExp::VentMostrarCapSecNotaExp(ViewerContext context, const QString& kind,
                                                   const QString& line, const QString& fraccionPunto,
                                                   QWidget* parent)
    : QDialog(parent), context_(std::move(context)), kind_(kind), line_(line), fraccionPunto_(fraccionPunto) {
  setWindowTitle(QStringLiteral("Documentos"));
  PanelDocumento::Options options;
  options.programFolder = context_.programFolder;
  panel_ = new PanelDocumento(options, this);
  setSaveTip(panel_, QStringLiteral("Guardar Archivo"));
  exit_ = viewerButton(QStringLiteral("SALIR"), QStringLiteral("Salir"), this);

  auto* option = new QGroupBox(this);
  auto* optionRow = new QHBoxLayout(option);
  auto* group = new QButtonGroup(this);
  // Buttons are stored in the order of the choices, and choice() finds them by that position, so
  // reordering the choices also moves the button that choice(2) enables or disables below.
  for (const KindChoice& c : capSecKindChoices()) {
    auto* button = new QRadioButton(c.caption, option);
    group->addButton(button);
    optionRow->addWidget(button);
    choices_.push_back(button);
    // setChecked() does not emit clicked, so marking the caller's kind loads nothing yet. A kind
    // that matches no choice leaves all buttons unmarked.
    if (c.kind == platform::clipped(kind_)) button->setChecked(true);
    const QString choiceKind = c.kind;
    connect(button, &QRadioButton::clicked, this, [this, choiceKind] {
      kind_ = choiceKind;
      RutaDocumentoCapSec();
    });
  }
  optionRow->addStretch();
  optionRow->addWidget(exit_);
  choice(2)->setEnabled(noteChoiceEnabled(line_));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(option);
  layout->addWidget(panel_, 1);
  connect(exit_, &QPushButton::clicked, this, &QDialog::reject);
  resize(900, 650);

  // The chapter of the call; a chapter without row keeps an empty section.
  chapter_ = chapterOfLine(line_);
  if (context_.data) {
    reader_ = std::make_unique<data::BackgroundReader>(*context_.data);
    reader_->ask(QStringLiteral("section"),
                 statements::statementJob(
                     [this, chapter = chapter_, forms = data::SqlForms::forContext(*context_.data)](
                         statements::StatementRunner& runner) {
                       const auto rows = runner.run(tariff::chapterStatement(forms, chapter));
                       // A failed statement is treated like a chapter without a row: the section
                       // stays empty and the document is still shown.
                       const QString seccion = rows && !rows->empty() ? rows->front().value(0) : QString();
                       return [this, seccion] {
                         // The user may have switched kinds while the read was running, with the
                         // section still empty. Calling RutaDocumentoCapSec() again uses the kind
                         // chosen by then together with the section now known.
                         seccion_ = seccion;
                         RutaDocumentoCapSec();
                       };
                     }));
  } else {
    // Without data there is no answer to wait for, so the document is shown at once with an empty
    // section.
    RutaDocumentoCapSec();
  }
  context_.placeWindow(this, QStringLiteral("VentMostrarCapSecNotaExp"));
}

// A late answer is dropped before the panel it fills goes.
VentMostrarCapSecNotaExp::~VentMostrarCapSecNotaExp() { reader_.reset(); }

void VentMostrarCapSecNotaExp::run(const ViewerContext& context, const QString& kind, const QString& line,
                                   const QString& fraccionPunto, QWidget* parent) {
  VentMostrarCapSecNotaExp viewer(context, kind, line, fraccionPunto, parent);
  viewer.exec();
}

// Reads the members afresh at each call, so kind_ or seccion_ must be set before calling it. The
// title depends on the dotted code alone and stays the same for every kind.
void VentMostrarCapSecNotaExp::RutaDocumentoCapSec() {
  showDocument(panel_, capSecDocument(kind_, line_, chapter_, seccion_));
  setWindowTitle(capSecTitle(fraccionPunto_));
}

}  // namespace orvek::measures
