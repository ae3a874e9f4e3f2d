#pragma once

#include <memory>
#include <vector>

#include <QDialog>

#include "data/background_reader.h"
#include "measures/ui/viewer_context.h"

class QPushButton;
class QRadioButton;

namespace orvek::measures {

class PanelDocumento;

// "Documentos": the chapter, section, explanatory note, complementary rules or
// general rules of the tariff line a browse is looking at, as the caller asks and
// as the user then switches. Called modally on the browse's thread with its data
// context; reads sCapituloSeccion once, on a background reader with its own
// connection, and shows the document when the answer is in; writes nothing.
class VentMostrarCapSecNotaExp : public QDialog {
  Q_OBJECT

 public:
  // `line`: the selected tariff line (GLO:FRACCIONSELECCIONADA, without dots; two
  // characters for a chapter); `fraccionPunto`: the browse's dotted code, for the title.
  VentMostrarCapSecNotaExp(ViewerContext context, const QString& kind, const QString& line,
                           const QString& fraccionPunto, QWidget* parent = nullptr);
  ~VentMostrarCapSecNotaExp() override;

  // Opens the viewer modally and returns when it is closed.
  static void run(const ViewerContext& context, const QString& kind, const QString& line,
                  const QString& fraccionPunto, QWidget* parent = nullptr);

  const QString& kind() const { return kind_; }
  PanelDocumento* panel() const { return panel_; }
  // The option's choices in order: CAPITULO, SECCION, NOTA, REGLAS COMPLEMENTARIAS, REGLAS GENERALES.
  QRadioButton* choice(int index) const { return choices_.at(static_cast<size_t>(index)); }
  QPushButton* exitButton() const { return exit_; }
  // True while the chapter's section is being read.
  bool busy() const { return reader_ && reader_->busy(); }

 private:
  void RutaDocumentoCapSec();

  ViewerContext context_;
  QString kind_;  // LOC:TEXTO
  QString line_;
  QString fraccionPunto_;
  int chapter_ = 0;
  QString seccion_;
  std::vector<QRadioButton*> choices_;
  PanelDocumento* panel_ = nullptr;
  QPushButton* exit_ = nullptr;
  std::unique_ptr<data::BackgroundReader> reader_;
};

}  // namespace orvek::measures
