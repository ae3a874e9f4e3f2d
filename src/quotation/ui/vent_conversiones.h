#pragma once

#include <memory>

#include <QWidget>

#include "data/decimal.h"
#include "quotation/ui/quotation_window_context.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace orvek::quotation {

// "Módulo Unidades de Medida": converts a quantity from one unit of measure
// to another with the factors of sConversiones. Reads only. "&OK" closes with
// response 1, "&Cerrar" with 2. GUI thread.
class VentConversiones : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kResponseOk = 1;
  static constexpr int kResponseClose = 2;

  explicit VentConversiones(QuotationWindowContext context, QWidget* parent = nullptr);
  ~VentConversiones() override;

  // Converts the quantity between the highlighted units and writes the result
  // line; a quantity of 0 or less is refused with a message and the focus
  // goes back to the quantity.
  void calculate();

  int response() const { return response_; }
  QListWidget* fromUnits() const { return from_; }
  QListWidget* toUnits() const { return to_; }
  QLineEdit* quantity() const { return quantity_; }
  QLabel* result() const { return result_; }
  QPushButton* calculateButton() const { return calculate_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* closeButton() const { return close_; }
  QPushButton* helpButton() const { return help_; }

 private:
  void fillFromUnits();
  void fillToUnits();
  data::Decimal quantityValue() const;
  void closeWith(int response);

  QuotationWindowContext context_;
  std::shared_ptr<statements::StatementRunner> runner_;
  data::SqlForms forms_;
  int response_ = 0;
  QListWidget* from_ = nullptr;
  QListWidget* to_ = nullptr;
  QLineEdit* quantity_ = nullptr;
  QLabel* result_ = nullptr;
  QPushButton* calculate_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* close_ = nullptr;
  QPushButton* help_ = nullptr;
};

}  // namespace orvek::quotation
