#pragma once

#include <memory>

#include <QWidget>

#include "data/background_reader.h"
#include "measures/document_location.h"
#include "measures/ui/viewer_context.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;
class QTableView;

namespace orvek::measures {

class PanelDocumento;
class RtfTextControl;

// "DOCUMENTOS DE LA  FRACCIONES ARANCELARIAS MEXICANAS": the further documents of
// sDocumentos ("Documentos\Varios\") by name, the chosen one shown as its kind
// asks: TXT in the RTF text control, RTF in the document panel, PDF in the
// desktop's PDF reader. A started window; writes nothing. GUI thread only; the
// list is read on a background reader with its own connection.
class VentMostrarDocumentosExtras : public QWidget {
  Q_OBJECT

 public:
  enum Column { Consecutivo, Documento, Ruta };

  explicit VentMostrarDocumentosExtras(ViewerContext context, QWidget* parent = nullptr);
  ~VentMostrarDocumentosExtras() override;

  QTableView* list() const { return list_; }
  QStandardItemModel* model() const { return model_; }
  QLabel* documentName() const { return name_; }
  PanelDocumento* panel() const { return panel_; }
  RtfTextControl* textControl() const { return text_; }
  QPushButton* searchButton() const { return search_; }
  QPushButton* saveButton() const { return save_; }
  QPushButton* openButton() const { return open_; }
  QPushButton* exitButton() const { return exit_; }
  // The kind of the document chosen last.
  DocumentKind currentKind() const { return kind_; }
  // True when the viewing area shows the RTF text control (else the panel's).
  bool showsTextControl() const;
  // True while the list is being read.
  bool busy() const { return reader_ && reader_->busy(); }

  // Makes the row current, as the user does in the list.
  void chooseRow(int row);

 private:
  void fill();
  void MostrarDocumentoExtra(int row);

  ViewerContext context_;
  DocumentKind kind_ = DocumentKind::Other;
  QTableView* list_ = nullptr;
  QStandardItemModel* model_ = nullptr;
  QLabel* name_ = nullptr;  // LOC:DOCUMENTNAME
  QStackedWidget* viewing_ = nullptr;
  PanelDocumento* panel_ = nullptr;
  RtfTextControl* text_ = nullptr;
  QPushButton* search_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* open_ = nullptr;
  QPushButton* exit_ = nullptr;
  std::unique_ptr<data::BackgroundReader> reader_;
};

}  // namespace orvek::measures
