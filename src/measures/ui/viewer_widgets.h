#pragma once

#include <functional>
#include <optional>

#include <QObject>
#include <QString>

#include "measures/document_ref.h"

class QLabel;
class QPushButton;
class QWidget;

namespace orvek::measures {

class PanelDocumento;

// Pieces the document viewers share. GUI thread only.

// The bold heading of a viewer.
QLabel* headingLabel(const QString& text, QWidget* parent);
// "Para imprimir, oprimir el boton de Abrir Documento."
QLabel* printHintLabel(QWidget* parent);
// A push button with its caption and tip that never becomes the default button.
QPushButton* viewerButton(const QString& caption, const QString& tip, QWidget* parent);
// Sets the tip of the panel's "&Guardar" button.
void setSaveTip(PanelDocumento* panel, const QString& tip);
// Shows the document in the panel; nullopt (a blank or refused name) leaves it empty.
void showDocument(PanelDocumento* panel, const std::optional<DocumentRef>& document);

// Claims Ctrl+A and Ctrl+G over a window and its children (also inside text
// views, where Ctrl+A would select everything) and hands them to the window's
// own open and save steps. Owned by the window.
class DocumentKeys : public QObject {
 public:
  DocumentKeys(QWidget* window, std::function<void()> open, std::function<void()> save);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void()> open_;
  std::function<void()> save_;
};

}  // namespace orvek::measures
