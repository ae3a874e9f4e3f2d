/*
 * Small helpers shared by the document windows: labels and buttons of one style, access to the
 * document panel, and a key filter. DocumentKeys turns Ctrl+A into open and Ctrl+G into save
 * wherever the focus is among the widgets it watches.
 */
#include "measures/ui/viewer_widgets.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "measures/document_panel_texts.h"
#include "measures/ui/panel_documento.h"

namespace orvek::measures {

QLabel* headingLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setBold(true);
  font.setPointSizeF(font.pointSizeF() * 1.3);
  label->setFont(font);
  return label;
}

QLabel* printHintLabel(QWidget* parent) { return new QLabel(panel_texts::kPrintHint, parent); }

QPushButton* viewerButton(const QString& caption, const QString& tip, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setToolTip(tip);
  // Inside a dialog, Enter pressed in a field would otherwise trigger such a button.
  button->setAutoDefault(false);
  return button;
}

void setSaveTip(PanelDocumento* panel, const QString& tip) {
  for (QPushButton* button : panel->findChildren<QPushButton*>()) {
    // Found by its caption, so a changed kSaveCaption must be the text the panel's button really
    // carries.
    if (button->text() == panel_texts::kSaveCaption) button->setToolTip(tip);
  }
}

void showDocument(PanelDocumento* panel, const std::optional<DocumentRef>& document) {
  if (document) {
    panel->MostrarDocumento(document->area, document->fileName);
  } else {
    panel->MostrarDocumento(QString(), QString());
  }
}

DocumentKeys::DocumentKeys(QWidget* window, std::function<void()> open, std::function<void()> save)
    : QObject(window), open_(std::move(open)), save_(std::move(save)) {
  window->installEventFilter(this);
  // Covers only children that exist now; create the DocumentKeys after the window's widgets.
  for (QWidget* child : window->findChildren<QWidget*>()) child->installEventFilter(this);
}

bool DocumentKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
    return QObject::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier ||
      (key->key() != Qt::Key_A && key->key() != Qt::Key_G)) {
    return QObject::eventFilter(watched, event);
  }
  // Accepting the ShortcutOverride makes Qt deliver the key as a KeyPress instead of a shortcut;
  // the action runs on that second event, hence once.
  event->accept();
  if (event->type() == QEvent::KeyPress) {
    const auto& action = key->key() == Qt::Key_A ? open_ : save_;
    if (action) action();
  }
  return true;
}

}  // namespace orvek::measures
