#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QWidget>

#include "data/background_reader.h"
#include "data/decimal.h"
#include "quotation/ui/quotation_window_context.h"
#include "quotation/unit_conversion.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace orvek::quotation {

// "Módulo Unidades de Medida": converts a quantity from one unit of measure
// to another with the factors of sConversiones. Reads only, on a background
// reader with its own connection (a runner given in the context runs on the
// reader's thread). "&OK" closes with response 1, "&Cerrar" with 2. GUI thread.
class VentConversiones : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kResponseOk = 1;
  static constexpr int kResponseClose = 2;

  explicit VentConversiones(QuotationWindowContext context, QWidget* parent = nullptr);
  ~VentConversiones() override;

  // Converts the quantity between the highlighted units and writes the result
  // line; a quantity of 0 or less is refused with a message and the focus
  // goes back to the quantity. The factor is read in the background.
  void calculate();
  // True while a unit list or a factor is being read.
  bool busy() const { return reader_->busy(); }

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
  using StatementStep = std::function<data::BackgroundReader::Step(statements::StatementRunner& runner)>;
  // Asks the reader in `lane`; the job's statements run on the context's
  // runner when one was given, on the reader's connection otherwise.
  void ask(const QString& lane, StatementStep job);
  void fillFromUnits();
  void fillToUnits();
  data::Decimal quantityValue() const;
  // The result line of `quantity` converted with `pair`, or the refusal.
  void showConversion(const data::Decimal& quantity, const QString& from, const QString& to,
                      const std::optional<ConversionFactor>& pair);
  void closeWith(int response);

  QuotationWindowContext context_;
  std::unique_ptr<data::BackgroundReader> reader_;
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
