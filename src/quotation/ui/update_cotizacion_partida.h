#pragma once

#include <QDialog>

#include "quotation/ui/quotation_window_context.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace orvek::quotation {

// UpdateCotizacionPartida, "Partida de Cotización": one line of a quotation
// with the rates looked up from the tariff tables. Insert: the
// sCotizacionPartida buffer primed empty and the quotation in the
// sCotizaciones buffer; change: the line as the current row of
// sCotizacionPartida. GUI thread, on the caller's context.
class UpdateCotizacionPartida : public QDialog {
  Q_OBJECT

 public:
  // ResponseCompleted when the line was saved, ResponseCancelled otherwise.
  static int run(const QuotationWindowContext& context, int request, QWidget* parent = nullptr);

  UpdateCotizacionPartida(QuotationWindowContext context, int request, QWidget* parent = nullptr);

  int response() const { return response_; }

  // What leaving an entry does (its editing finished), also called by the
  // buttons and by "Guardar".
  // The tariff line: false when it is not 8 characters or not in the tariff.
  bool fraccionAccepted();
  void treatyAccepted();
  void manualToggled();
  void lookupFraccion();
  void save();

  QLineEdit* valor() const { return valor_; }
  QLineEdit* valorAduana() const { return aduana_; }
  QLineEdit* fraccion() const { return fraccion_; }
  QPushButton* fraccionButton() const { return lookup_; }
  QLineEdit* tasaImpo() const { return tasaImpo_; }
  QCheckBox* tasaManual() const { return manual_; }
  QLineEdit* especifico() const { return especifico_; }
  QComboBox* tipoTasa() const { return tipoTasa_; }
  QComboBox* tasaDta() const { return tasaDta_; }
  QLineEdit* tasaIeps() const { return ieps_; }
  QLabel* tasaIepsPrompt() const { return iepsPrompt_; }
  QPlainTextEdit* observaciones() const { return obs_; }
  QLabel* heading() const { return heading_; }
  QPushButton* saveButton() const { return save_; }
  QPushButton* cancelButton() const { return cancel_; }

 private:
  enum class Check { Typed, Lookup, Manual };
  bool checkFraccion(Check how);
  void show(const QString& text);
  void display();
  void store();
  void showHeading();

  QuotationWindowContext context_;
  int request_;
  int response_;
  QLabel* heading_ = nullptr;
  QLineEdit* valor_ = nullptr;
  QLineEdit* aduana_ = nullptr;
  QLineEdit* fraccion_ = nullptr;
  QPushButton* lookup_ = nullptr;
  QLineEdit* tasaImpo_ = nullptr;
  QCheckBox* manual_ = nullptr;
  QLineEdit* especifico_ = nullptr;
  QComboBox* tipoTasa_ = nullptr;
  QComboBox* tasaDta_ = nullptr;
  QLabel* iepsPrompt_ = nullptr;
  QLineEdit* ieps_ = nullptr;
  QPlainTextEdit* obs_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QString treatyDone_;  // the treaty name looked up last
};

}  // namespace orvek::quotation
