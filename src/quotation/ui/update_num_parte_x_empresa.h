#pragma once

#include <memory>
#include <optional>

#include <QDialog>

#include "data/record.h"
#include "kits/forms/ui/key_entry.h"
#include "platform/ui/field_history.h"
#include "quotation/ui/quotation_window_context.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace orvek::platform {
class PictureBox;
}

namespace orvek::quotation {

// UpdateNumParteXEmpresa ("Form sNumPartesXEmpresa"): one part number of a
// client company, in the context's sNumPartesXEmpresa buffer (insert: primed
// with the company key; change: the current row). A part number typed on an
// insert takes its tariff line, country, description and photo from the
// picture catalogue (the picture of the form's company, else the one without
// company). Its lookups are the picture picker (the context's pickImage), the
// tariff-line picker (pickTariffLine) and BrowseGPaises. GUI thread, on the
// caller's context.
class UpdateNumParteXEmpresa : public QDialog {
  Q_OBJECT

 public:
  // Delete: asks the data layer's confirmation and deletes without opening.
  // ResponseCompleted when the part number was saved or deleted. `history`
  // is the Ctrl+H record the caller keeps for this form (may be null).
  static int run(const QuotationWindowContext& context, int request,
                 std::shared_ptr<platform::FieldHistoryRecord> history, QWidget* parent = nullptr);

  UpdateNumParteXEmpresa(QuotationWindowContext context, int request,
                         std::shared_ptr<platform::FieldHistoryRecord> history, QWidget* parent = nullptr);

  int response() const { return response_; }
  QLineEdit* empresa() const { return empresa_; }
  QLineEdit* numParte() const { return numParte_; }
  QLineEdit* fraccion() const { return fraccion_; }
  QLineEdit* pais() const { return pais_; }
  QPlainTextEdit* descripcion() const { return descripcion_; }
  QLineEdit* foto() const { return foto_; }
  platform::PictureBox* picture() const { return picture_; }
  QPushButton* acceptButton() const { return accept_; }
  QPushButton* cancelButton() const { return cancel_; }

  // The actions of the controls, callable as the controls call them.
  void partAccepted();
  void partLookup();
  bool lineAccepted();
  void lineLookup();
  bool countryAccepted();
  void countryLookup();
  void photoChosen();
  void accept() override;

 private:
  void build();
  void load();
  void store();
  void fillFrom(const data::Record& picture);
  void say(const QString& text, const QString& title = QStringLiteral("Sistema"));

  QuotationWindowContext context_;
  int request_;
  int response_;
  platform::FieldHistory* history_ = nullptr;
  QLineEdit* empresa_ = nullptr;
  QLineEdit* numParte_ = nullptr;
  QLineEdit* fraccion_ = nullptr;
  QLineEdit* pais_ = nullptr;
  QPlainTextEdit* descripcion_ = nullptr;
  QLineEdit* foto_ = nullptr;
  platform::PictureBox* picture_ = nullptr;
  QPushButton* partButton_ = nullptr;
  QPushButton* lineButton_ = nullptr;
  QPushButton* countryButton_ = nullptr;
  QPushButton* photoButton_ = nullptr;
  QPushButton* accept_ = nullptr;
  QPushButton* cancel_ = nullptr;
  std::optional<forms::KeyEntry> lineKey_;
  std::optional<forms::KeyEntry> countryKey_;
};

}  // namespace orvek::quotation
