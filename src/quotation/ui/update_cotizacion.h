#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QDialog>

#include "data/background_reader.h"
#include "quotation/quotation_calc.h"
#include "quotation/quotation_form_rules.h"
#include "quotation/ui/catalogue_key_entry.h"
#include "quotation/ui/quotation_window_context.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QTableWidget;
class QTabWidget;

namespace orvek::quotation {

// UpdateCotizacion: the form of one quotation, its header in the context's
// sCotizaciones buffer (insert: primed empty; change: the current row), its
// lines through UpdateCotizacionPartida and its follow-up steps. Every change
// of an input reruns the computation; the lines and steps are stored as they
// are made, the header when "&Aceptar" saves it (or before its first line or
// step). The companies of the "Empresa:" list are read on a background reader
// with its own connection. GUI thread, on the caller's context.
class UpdateCotizacion : public QDialog {
  Q_OBJECT

 public:
  // Delete: removes the header row without opening (the caller has asked and
  // removed the lines and steps). ResponseCompleted when the quotation was
  // saved (or deleted), ResponseCancelled otherwise.
  static int run(const QuotationWindowContext& context, int request, QWidget* parent = nullptr);

  UpdateCotizacion(QuotationWindowContext context, int request, QWidget* parent = nullptr);
  ~UpdateCotizacion() override;

  int response() const { return response_; }
  int request() const { return request_; }
  const QuotationTotals& totals() const { return totals_; }
  // True while the companies are being read.
  bool busy() const { return reader_->busy(); }

  // The actions of the controls, callable as the controls call them.
  void companyChosen();
  void exchangeRateLeft();
  void feeLeft();
  void feeLookup();
  void noteLeft();
  void noteLookup();
  void addLines();
  void changeLine();
  void deleteLine();
  void updateFollowUp();
  void toggleStep(int row);
  void accept() override;

  // A decimal entry by its header field ("FLETES", "TIPOCAMBIO", ...).
  QLineEdit* entry(const QString& field) const;
  // A shown amount by its field, or LOC:TOTALIMPO, LOC:CUENTAEXTRANJERA, LOC:EXTRANJEROPESOS.
  QLabel* amount(const QString& field) const;
  QComboBox* empresa() const { return empresa_; }
  QComboBox* moneda() const { return moneda_; }
  QComboBox* ivaRate() const { return iva_; }
  QComboBox* ivaAaRate() const { return ivaAa_; }
  QCheckBox* prevalidar() const { return prevalidar_; }
  QCheckBox* cambioComercial() const { return comercial_; }
  QLineEdit* fee() const { return fee_; }
  QLabel* feeType() const { return feeType_; }
  QLineEdit* note() const { return note_; }
  QLabel* foreignCurrency() const { return foreignCurrency_; }
  QTableWidget* lines() const { return lines_; }
  QTableWidget* steps() const { return steps_; }
  QPushButton* newLineButton() const { return newLine_; }
  QPushButton* changeLineButton() const { return changeLine_; }
  QPushButton* deleteLineButton() const { return deleteLine_; }
  QPushButton* followUpButton() const { return followUp_; }
  QPushButton* calculatorButton() const { return calculator_; }
  QPushButton* infoButton(int i) const { return info_[i]; }
  QPushButton* acceptButton() const { return accept_; }
  QPushButton* cancelButton() const { return cancel_; }

 private:
  // The form's sections, built in this order (the order of the focus chain).
  void build();
  QGridLayout* buildHeading();
  // Lists the companies in key order in the "Empresa:" list once they are read;
  // the text of the entry is kept.
  void fillCompanies(QStandardItemModel* companies);
  QGroupBox* buildGoods();
  QGroupBox* buildLines();
  QGroupBox* buildTaxes();
  QGroupBox* buildForeignAccount();
  QGroupBox* buildBrokerAccount();
  QGroupBox* buildSummary();
  QWidget* buildFollowUp();
  QHBoxLayout* buildBottom();
  void connectEntries();
  void connectControls();
  void connectLookups();
  void connectButtons();
  QLineEdit* addEntry(const QString& field, int places = 4);
  QLabel* addAmount(const QString& field);
  void open();
  void fillIvaLists();
  void collect();
  void display();
  void recalc();
  void changed();
  void refreshLists();
  void followLineCount();
  void setPrevalidation(bool on);
  bool autonumber(const QString& failure);
  bool checkBeforeLines();
  void say(const QString& text, const QString& title = QStringLiteral("Sistema"));
  void focusOn(FormCheck::Focus focus);
  data::Decimal prevalidationDefault();

  QuotationWindowContext context_;
  std::unique_ptr<data::BackgroundReader> reader_;
  int request_;
  int response_;
  QuotationTotals totals_;
  std::map<QString, QLineEdit*> entries_;
  std::map<QString, QLabel*> amounts_;
  QTabWidget* tabs_ = nullptr;
  QComboBox* empresa_ = nullptr;
  QDateEdit* fecha_ = nullptr;
  QComboBox* moneda_ = nullptr;
  QComboBox* iva_ = nullptr;
  QComboBox* ivaAa_ = nullptr;
  QCheckBox* prevalidar_ = nullptr;
  QCheckBox* comercial_ = nullptr;
  QLineEdit* fee_ = nullptr;
  QLabel* feeType_ = nullptr;
  QLineEdit* note_ = nullptr;
  QPlainTextEdit* observacion_ = nullptr;
  QLabel* foreignCurrency_ = nullptr;
  QTableWidget* lines_ = nullptr;
  QTableWidget* steps_ = nullptr;
  QPushButton* newLine_ = nullptr;
  QPushButton* changeLine_ = nullptr;
  QPushButton* deleteLine_ = nullptr;
  QPushButton* followUp_ = nullptr;
  QPushButton* calculator_ = nullptr;
  QPushButton* info_[3] = {};
  QPushButton* feeButton_ = nullptr;
  QPushButton* noteButton_ = nullptr;
  // The fee and note keys, checked against their catalogues.
  std::optional<forms::KeyEntry> feeKey_;
  std::optional<forms::KeyEntry> noteKey_;
  QPushButton* accept_ = nullptr;
  QPushButton* cancel_ = nullptr;
  bool displaying_ = false;
};

}  // namespace orvek::quotation
