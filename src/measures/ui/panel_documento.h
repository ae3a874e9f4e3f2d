#pragma once

#include <vector>

#include <QString>
#include <QWidget>

#include "measures/text_search.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace orvek::measures {

class LegalDocument;

// What showing a document did. True when the document is shown, or handed to the opener for a PDF.
// The panel itself reports nothing: a window that must tell the user about a document it could
// not show looks at the outcome and says so in its own words.
struct ShowOutcome {
  enum class Kind {
    Shown,           // the text is in the view
    HandedToOpener,  // a PDF went to the desktop's opener; the view keeps what it showed
    Missing,         // no such file: the view is empty, the document path is where it would be
    Unreadable,      // the file exists but cannot be read or converted: the view is empty, the path is set
    Refused,         // the name is refused (outside its area, not a document kind, too long): all empty
  };
  Kind kind = Kind::Refused;
  QString reason;  // why it is not shown, in Spanish, without the file name; empty when shown

  explicit operator bool() const { return kind == Kind::Shown || kind == Kind::HandedToOpener; }
};

// The document panel: shows one legal document read-only, with a quick search, a button that
// hands the file to the desktop's opener (Ctrl+A) and one that saves a copy (Ctrl+G). A window
// owns one panel per document it shows; panels share nothing. GUI thread only.
//
// Messages, the save dialog and the opener go through panelDocumentoHooks().
class PanelDocumento : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    bool searchButton = true;
    bool openButton = true;  // also enables Ctrl+A and shows the printing hint
    bool saveButton = true;  // also enables Ctrl+G
    QString searchCaption;   // empty: "Búsqueda Rápida"
    QString openCaption;     // empty: "&Abrir Documento"
    QString programFolder;   // empty: the program folder of the installation
  };

  explicit PanelDocumento(QWidget* parent = nullptr);
  PanelDocumento(const Options& options, QWidget* parent = nullptr);
  ~PanelDocumento() override;

  // Shows the document <program folder>/Documentos/<area>/<fileName>. `area` is the window's own
  // area folder; `fileName` comes from data and is confined to the area (see locateDocument).
  // RTF, TXT, HTM and DOC files are shown; a PDF is handed to the opener and the panel keeps what it
  // showed. Nothing is ever reported from here: a missing or unreadable file leaves the view empty
  // with the document path set (so "Abrir Documento" hands it to the opener, which reports it); a
  // refused name (any other kind included) leaves the view and the path empty.
  ShowOutcome MostrarDocumento(const QString& area, const QString& fileName);

  // Shows a file whose path the program built itself (a file it has just written), with the same
  // rules for kinds and buttons. Never use it for paths that come from data.
  ShowOutcome MostrarArchivo(const QString& path);

  // Leaves the panel empty: no document path, an empty control.
  void clearDocument();
  // Leaves the control empty with `path` as document path and save target: a
  // file the window located itself and does not show ("Abrir Documento" and
  // "Guardar" still act on it).
  void keepPathOnly(const QString& path);

  // Opens the quick-search bar over the document and puts the focus in it.
  void BusquedaRapida();
  // Hands the document to the desktop's opener; nothing while no document path is set.
  void AbrirDocumento();
  // Asks where to save a copy and copies the document there; nothing while no document path is set
  // or when the dialog is cancelled. Confirms with "Archivo Guardado con Exito" only when the copy
  // is complete and identical; a failure says so.
  void GuardarDocumento();

  // Searches for the text (without regard to case or accents), highlights every match and
  // selects the first one at or after the cursor. Returns the number of matches.
  int buscar(const QString& text);
  // Moves to the next / previous match, wrapping around; false when there is none.
  bool siguiente();
  bool anterior();

  QString documentPath() const { return documentPath_; }
  QString saveTarget() const { return saveTarget_; }
  const std::vector<TextRange>& matches() const { return matches_; }
  int currentMatch() const { return current_; }
  QTextEdit* view() const { return view_; }
  QLineEdit* searchEdit() const { return searchEdit_; }
  QWidget* searchBar() const { return searchBar_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void setDocument(LegalDocument* doc);
  ShowOutcome showPath(const QString& path);
  ShowOutcome showNothing(const QString& path, ShowOutcome::Kind kind, const QString& reason);
  void selectMatch(int index);
  void highlightAround(int index);
  void updateButtons();
  void watchKeys(QWidget* w);

  Options options_;
  QString programFolder_;
  QString documentPath_;  // empty while nothing is shown
  QString saveTarget_;
  QTextEdit* view_ = nullptr;
  LegalDocument* document_ = nullptr;  // child of this panel; replaced with each document
  QWidget* searchBar_ = nullptr;
  QLineEdit* searchEdit_ = nullptr;
  QLabel* searchCount_ = nullptr;
  QPushButton* searchButton_ = nullptr;
  QPushButton* openButton_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  std::vector<TextRange> matches_;
  int current_ = -1;
  int highlightedFrom_ = 0;  // matches [from, to) carry a highlight
  int highlightedTo_ = 0;
};

}  // namespace orvek::measures
