/*
 * Shows a legal document read-only inside a larger window, with text search, opening in an outside
 * program and saving a copy. Requests by area and name or by full path are checked first and meet
 * in showPath; refusals and failures end in showNothing. Open and save work from documentPath_,
 * which is kept apart from the text on show, since a PDF sets the path without changing the view.
 * The search state holds positions in the current document, so setDocument resets it on each
 * change.
 */
#include "measures/ui/panel_documento.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "measures/document_copy.h"
#include "measures/document_loader.h"
#include "measures/document_location.h"
#include "measures/document_panel_texts.h"
#include "measures/ui/panel_documento_hooks.h"
#include "platform/program_paths.h"

namespace orvek::measures {
namespace {

namespace texts = panel_texts;

// The file name for a message: the last component, shortened in the middle when it is very long.
QString fileNameOf(const QString& path) {
  QString p = path;
  p.replace(QLatin1Char('\\'), QLatin1Char('/'));
  QString name = p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
  // A path that ends in a separator has no last component, so the whole path is shown.
  if (name.isEmpty()) name = path;
  constexpr int kShown = 120;
  // The first 80 characters, the ellipsis and the last 39 add up to the 120 allowed; the end is
  // kept so that the extension stays readable.
  if (name.size() > kShown) name = name.left(kShown - 40) + QChar(0x2026) + name.right(39);
  return name;
}

// Removes only spaces, and only at the end; leading spaces and tabs stay.
QString trimTrailingBlanks(QString s) {
  qsizetype n = s.size();
  while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
  s.truncate(n);
  return s;
}

bool isKey(const QKeyEvent* e, Qt::Key key) {
  // Ctrl must be the only modifier, so Ctrl+Shift+A does not match; the keypad flag is masked out
  // because it says where the key is, not what is held.
  return e->key() == key && (e->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

}  // namespace

PanelDocumento::PanelDocumento(QWidget* parent) : PanelDocumento(Options{}, parent) {}

PanelDocumento::PanelDocumento(const Options& options, QWidget* parent) : QWidget(parent), options_(options) {
  programFolder_ = options_.programFolder.isEmpty() ? platform::programFolder() : options_.programFolder;
  build();
}

PanelDocumento::~PanelDocumento() = default;

// Creates every control whatever the options say and then hides those not wanted, so the other
// methods can use the buttons without null checks.
void PanelDocumento::build() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  searchBar_ = new QWidget(this);
  auto* bar = new QHBoxLayout(searchBar_);
  bar->setContentsMargins(0, 0, 0, 0);
  bar->addWidget(new QLabel(QStringLiteral("Buscar:"), searchBar_));
  searchEdit_ = new QLineEdit(searchBar_);
  searchEdit_->setClearButtonEnabled(true);
  bar->addWidget(searchEdit_, 1);
  auto* previous = new QToolButton(searchBar_);
  previous->setText(QStringLiteral("Anterior"));
  previous->setToolTip(QStringLiteral("Coincidencia anterior (Mayús+F3)"));
  auto* next = new QToolButton(searchBar_);
  next->setText(QStringLiteral("Siguiente"));
  next->setToolTip(QStringLiteral("Coincidencia siguiente (F3)"));
  searchCount_ = new QLabel(searchBar_);
  auto* close = new QToolButton(searchBar_);
  close->setText(QStringLiteral("Cerrar"));
  bar->addWidget(previous);
  bar->addWidget(next);
  bar->addWidget(searchCount_);
  bar->addWidget(close);
  searchBar_->hide();
  layout->addWidget(searchBar_);

  view_ = new QTextEdit(this);
  view_->setReadOnly(true);
  view_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  view_->setUndoRedoEnabled(false);
  layout->addWidget(view_, 1);

  auto* buttons = new QHBoxLayout;
  searchButton_ = new QPushButton(
      options_.searchCaption.isEmpty() ? texts::kSearchCaption : options_.searchCaption, this);
  searchButton_->setToolTip(texts::kSearchTip);
  openButton_ =
      new QPushButton(options_.openCaption.isEmpty() ? texts::kOpenCaption : options_.openCaption, this);
  openButton_->setToolTip(texts::kOpenTip);
  saveButton_ = new QPushButton(texts::kSaveCaption, this);
  saveButton_->setToolTip(texts::kSaveTip);
  buttons->addWidget(searchButton_);
  buttons->addWidget(openButton_);
  buttons->addWidget(saveButton_);
  auto* hint = new QLabel(texts::kPrintHint, this);
  buttons->addWidget(hint, 1);
  layout->addLayout(buttons);
  searchButton_->setVisible(options_.searchButton);
  openButton_->setVisible(options_.openButton);
  saveButton_->setVisible(options_.saveButton);
  // The hint goes with the open button: it is hidden when that button is.
  hint->setVisible(options_.openButton);

  connect(searchButton_, &QPushButton::clicked, this, &PanelDocumento::BusquedaRapida);
  connect(openButton_, &QPushButton::clicked, this, &PanelDocumento::AbrirDocumento);
  connect(saveButton_, &QPushButton::clicked, this, &PanelDocumento::GuardarDocumento);
  // Searches again at each change of the text, while Enter only steps to the next match.
  connect(searchEdit_, &QLineEdit::textChanged, this, [this](const QString& t) { buscar(t); });
  connect(searchEdit_, &QLineEdit::returnPressed, this, [this] { siguiente(); });
  connect(next, &QToolButton::clicked, this, [this] { siguiente(); });
  connect(previous, &QToolButton::clicked, this, [this] { anterior(); });
  connect(close, &QToolButton::clicked, this, [this] {
    searchBar_->hide();
    // Takes the marks off the text but keeps matches_; selectMatch notices the empty marks and
    // draws them again if it is called.
    view_->setExtraSelections({});
    view_->setFocus();
  });

  // Must follow the creation of the controls, since findChildren sees only those that exist. Keys
  // go to the focused child first, so a filter on the panel alone would miss those a child
  // consumes.
  for (QWidget* w : findChildren<QWidget*>()) watchKeys(w);
  watchKeys(this);
  updateButtons();
}

void PanelDocumento::watchKeys(QWidget* w) { w->installEventFilter(this); }

// Handles the panel's keys for all its controls. A key arrives first as ShortcutOverride, which is
// only claimed, and then as KeyPress, which does the work; acting on both would run the command
// twice.
bool PanelDocumento::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) {
    return QWidget::eventFilter(watched, event);
  }
  auto* key = static_cast<QKeyEvent*>(event);
  // A button that is not offered has no key either: without the open button, Ctrl+A keeps its
  // usual meaning in the view.
  const bool open = options_.openButton && isKey(key, Qt::Key_A);
  const bool save = options_.saveButton && isKey(key, Qt::Key_G);
  if (event->type() == QEvent::ShortcutOverride) {
    // Claim the keys so that they come here as key presses instead of "select all" or a window shortcut.
    if (open || save) {
      event->accept();
      return true;
    }
    return QWidget::eventFilter(watched, event);
  }
  if (open) {
    AbrirDocumento();
    return true;
  }
  if (save) {
    GuardarDocumento();
    return true;
  }
  // Without a visible search bar F3 is left to the normal handling.
  if (key->key() == Qt::Key_F3 && searchBar_->isVisible()) {
    (key->modifiers() & Qt::ShiftModifier) ? anterior() : siguiente();
    return true;
  }
  // Only Esc typed in the search field hides the bar; elsewhere it goes on, for instance to close
  // the dialog around the panel.
  if (key->key() == Qt::Key_Escape && watched == searchEdit_) {
    searchBar_->hide();
    view_->setFocus();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void PanelDocumento::updateButtons() {
  // Depends on the path, not on the text: a file that could not be read still enables both
  // buttons.
  const bool has = !documentPath_.isEmpty();
  openButton_->setEnabled(has);
  saveButton_->setEnabled(has);
}

// Takes ownership of doc and replaces the one on show. Paths and buttons are left to the caller.
void PanelDocumento::setDocument(LegalDocument* doc) {
  // Highlights point into the document on show: they go before it does.
  matches_.clear();
  current_ = -1;
  highlightedFrom_ = highlightedTo_ = 0;
  view_->setExtraSelections({});
  LegalDocument* old = document_;
  doc->setParent(this);
  document_ = doc;
  view_->setDocument(doc);
  // Deleted only after the view has moved to the new document, so that it never refers to a
  // destroyed one.
  delete old;
  // An open search is repeated, so the count and the marks describe the new document.
  if (searchBar_->isVisible() && !searchEdit_->text().isEmpty()) buscar(searchEdit_->text());
}

void PanelDocumento::clearDocument() {
  documentPath_.clear();
  saveTarget_.clear();
  setDocument(new LegalDocument);
  updateButtons();
}

void PanelDocumento::keepPathOnly(const QString& path) {
  // Has to come first, because it empties both paths.
  clearDocument();
  documentPath_ = path;
  saveTarget_ = path;
  updateButtons();
}

// Leaves the view empty and reports why. With an empty path, as for refusals, open and save end up
// disabled; with the path of a missing or unreadable file they stay enabled.
ShowOutcome PanelDocumento::showNothing(const QString& path, ShowOutcome::Kind kind, const QString& reason) {
  clearDocument();
  documentPath_ = path;
  saveTarget_ = path;
  updateButtons();
  return ShowOutcome{kind, reason};
}

ShowOutcome PanelDocumento::MostrarDocumento(const QString& area, const QString& fileName) {
  const DocumentLocation where = locateDocument(programFolder_, area, fileName);
  switch (where.state) {
    case DocumentLocation::State::Found:
      return showPath(where.path);
    case DocumentLocation::State::Missing:
      return showNothing(where.path, ShowOutcome::Kind::Missing, where.reason);
    case DocumentLocation::State::Refused:
      // Leaves the switch for the refusal below, which passes no path, so nothing of the refused
      // request is kept.
      break;
  }
  return showNothing({}, ShowOutcome::Kind::Refused, where.reason);
}

// The checks run from the cheapest to the one that touches the disk. The first three keep no path;
// a missing file keeps its own.
ShowOutcome PanelDocumento::MostrarArchivo(const QString& path) {
  const QString p = trimTrailingBlanks(path);
  if (p.isEmpty())
    return showNothing({}, ShowOutcome::Kind::Refused, QStringLiteral("no se indicó ningún archivo"));
  if (p.size() > kMaxDocumentPath)
    return showNothing({}, ShowOutcome::Kind::Refused,
                       QStringLiteral("la ruta del archivo es demasiado larga"));
  if (!isDocumentKind(documentKind(p)))
    return showNothing({}, ShowOutcome::Kind::Refused,
                       QStringLiteral("el tipo de archivo no es un documento (rtf, txt, doc, pdf o htm)"));
  if (!QFileInfo::exists(p))
    return showNothing(p, ShowOutcome::Kind::Missing, QStringLiteral("el archivo no existe"));
  return showPath(p);
}

ShowOutcome PanelDocumento::showPath(const QString& path) {
  if (documentKind(path) == DocumentKind::Pdf) {
    // PDF files are read in the desktop's PDF reader; the panel keeps what it showed.
    documentPath_ = path;
    saveTarget_ = path;
    updateButtons();
    AbrirDocumento();
    return ShowOutcome{ShowOutcome::Kind::HandedToOpener, {}};
  }
  auto loaded = DocumentLoader().load(path);
  // The loader's error text becomes the reason, and the previous document is removed from view.
  if (!loaded) return showNothing(path, ShowOutcome::Kind::Unreadable, loaded.error().text());
  // release hands the document over to the panel, which deletes it at the next change.
  setDocument(loaded->release());
  documentPath_ = path;
  saveTarget_ = path;
  updateButtons();
  // Comes after setDocument, whose repeated search may have moved the cursor to a match; the
  // document opens at its top all the same.
  view_->moveCursor(QTextCursor::Start);
  return ShowOutcome{ShowOutcome::Kind::Shown, {}};
}

void PanelDocumento::BusquedaRapida() {
  searchBar_->show();
  searchEdit_->setFocus();
  searchEdit_->selectAll();
  // Text left from an earlier search raises no textChanged, so the search is started here.
  if (!searchEdit_->text().isEmpty()) buscar(searchEdit_->text());
}

void PanelDocumento::AbrirDocumento() {
  const QString path = trimTrailingBlanks(documentPath_);
  if (path.isEmpty()) return;
  // The path was confined when it was shown; only document kinds ever reach the opener.
  if (!isDocumentKind(documentKind(path))) return;
  panelDocumentoHooks().open(window(), path);
}

void PanelDocumento::GuardarDocumento() {
  // Copies the file on disk, not the text in the view, so a PDF can be saved too.
  if (documentPath_.isEmpty()) return;
  const std::optional<QString> chosen = panelDocumentoHooks().saveFileName(
      window(), texts::kSaveDialogTitle, saveTarget_, texts::kSaveDialogFilter);
  // No value or an empty name means that nothing was chosen, and the panel stays as it was.
  if (!chosen || chosen->isEmpty()) return;
  // Remembered before the copy, so the next dialog proposes this name even if the copy fails.
  // documentPath_ does not change: later copies still come from the source file.
  saveTarget_ = *chosen;
  const Status copied = copyDocument(documentPath_, *chosen);
  if (copied) {
    panelDocumentoHooks().message(window(), texts::kMessageTitle, texts::kSaved,
                                  PanelDocumentoHooks::Icon::Information);
  } else {
    panelDocumentoHooks().message(window(), texts::kMessageTitle,
                                  texts::notSaved(fileNameOf(*chosen), copied.error().text()),
                                  PanelDocumentoHooks::Icon::Warning);
  }
}

// Finds all matches, selects one and returns how many there are. Resetting the marked range to
// 0..0 forces selectMatch to draw new marks, since no index lies inside it.
int PanelDocumento::buscar(const QString& text) {
  matches_ = findInDocument(*view_->document(), text);
  current_ = -1;
  highlightedFrom_ = highlightedTo_ = 0;
  if (matches_.empty()) {
    view_->setExtraSelections({});
    searchCount_->setText(text.trimmed().isEmpty() ? QString() : QStringLiteral("Sin coincidencias"));
    return 0;
  }
  // The search starts from the current selection, so typing one more letter stays at the same
  // place if it still matches. With matches at 10, 50 and 90, a selection starting at 50 gives
  // index 1; one at 95 finds none after it and falls back to index 0.
  const int from = view_->textCursor().selectionStart();
  int first = 0;
  for (int i = 0; i < static_cast<int>(matches_.size()); ++i) {
    if (matches_[i].start >= from) {
      first = i;
      break;
    }
  }
  selectMatch(first);
  return static_cast<int>(matches_.size());
}

void PanelDocumento::highlightAround(int index) {
  // Marks at most kHighlighted matches around the current one: a word found thousands of times
  // in a long law would otherwise slow every redraw.
  constexpr int kHighlighted = 1000;
  const int n = static_cast<int>(matches_.size());
  // Centres the range on index and shifts it inward at the ends. Of 3000 matches, index 1700 marks
  // 1200 to 2199 and index 2900 marks 2000 to 2999; with 40 matches, n - kHighlighted is negative
  // and max starts at 0.
  const int begin = std::max(0, std::min(index - kHighlighted / 2, n - kHighlighted));
  const int end = std::min(n, begin + kHighlighted);
  QTextCharFormat mark;
  mark.setBackground(QColor(255, 235, 120));
  QList<QTextEdit::ExtraSelection> marks;
  marks.reserve(end - begin);
  for (int i = begin; i < end; ++i) {
    const TextRange& r = matches_[static_cast<size_t>(i)];
    QTextEdit::ExtraSelection s;
    s.cursor = QTextCursor(view_->document());
    s.cursor.setPosition(r.start);
    s.cursor.setPosition(r.start + r.length, QTextCursor::KeepAnchor);
    s.format = mark;
    marks.append(s);
  }
  view_->setExtraSelections(marks);
  highlightedFrom_ = begin;
  highlightedTo_ = end;
}

// The index must lie within matches_; buscar, siguiente and anterior see to that.
void PanelDocumento::selectMatch(int index) {
  current_ = index;
  // Stepping inside the marked range reuses the marks; they are rebuilt only when the index leaves
  // it or when they were cleared.
  if (index < highlightedFrom_ || index >= highlightedTo_ || view_->extraSelections().isEmpty())
    highlightAround(index);
  const TextRange& r = matches_[static_cast<size_t>(index)];
  QTextCursor c(view_->document());
  // The anchor goes to the start of the match, so selectionStart gives buscar that position next
  // time.
  c.setPosition(r.start);
  c.setPosition(r.start + r.length, QTextCursor::KeepAnchor);
  view_->setTextCursor(c);
  view_->ensureCursorVisible();
  searchCount_->setText(QStringLiteral("%1 de %2").arg(index + 1).arg(matches_.size()));
}

bool PanelDocumento::siguiente() {
  if (matches_.empty()) return false;
  // Wraps from the last match to the first: with 5 matches, index 4 leads to (4 + 1) % 5 = 0.
  selectMatch((current_ + 1) % static_cast<int>(matches_.size()));
  return true;
}

bool PanelDocumento::anterior() {
  if (matches_.empty()) return false;
  const int n = static_cast<int>(matches_.size());
  // Adding n keeps the value from going negative, since % in C++ keeps the sign: with 5 matches,
  // index 0 leads to (0 - 1 + 5) % 5 = 4, the last one.
  selectMatch((current_ - 1 + n) % n);
  return true;
}

}  // namespace orvek::measures
