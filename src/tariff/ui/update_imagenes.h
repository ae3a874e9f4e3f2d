#pragma once

#include <memory>
#include <optional>

#include <QDialog>

#include "kits/forms/ui/key_entry.h"
#include "tariff/ui/tariff_window_context.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace orvek::data {
class DataContext;
}
namespace orvek::platform {
class FieldHistory;
class FieldHistoryRecord;
class PictureBox;
}  // namespace orvek::platform

namespace orvek::tariff {

// UpdateImagenes: the form of one picture of the image catalogue, in the
// sImagenes buffer of the image browse's data context (insert: cleared;
// change: the current row). The tariff line must exist; a line, company or
// country that is not found opens its picker (SelectFraccionesMex, and the
// context's pickCompany and pickCountry). The company key is stored in
// SIM:EMPRESA. A new picture takes the largest number + 1, read in the
// insert's transaction. GUI thread, on the browse's context.
class UpdateImagenes : public QDialog {
  Q_OBJECT

 public:
  // Delete: asks "Confirmar Borrado" and deletes without opening.
  // ResponseCompleted when the picture was saved or deleted. `history` is the
  // Ctrl+H record the browse keeps for this form (may be null).
  static int run(const TariffWindowContext& context, data::DataContext& data, int request,
                 std::shared_ptr<platform::FieldHistoryRecord> history, QWidget* parent = nullptr);

  UpdateImagenes(const TariffWindowContext& context, data::DataContext& dataContext, int request,
                 std::shared_ptr<platform::FieldHistoryRecord> history, QWidget* parent = nullptr);
  ~UpdateImagenes() override;

  int response() const { return response_; }
  QLineEdit* fraccion() const { return fraccion_; }
  QLineEdit* empresa() const { return empresa_; }
  QLineEdit* numParte() const { return numParte_; }
  QPlainTextEdit* descripcion() const { return descripcion_; }
  QLineEdit* pais() const { return pais_; }
  QPlainTextEdit* ruta() const { return ruta_; }
  QLineEdit* consecutivo() const { return consecutivo_; }
  platform::PictureBox* picture() const { return picture_; }
  QPushButton* acceptButton() const { return accept_; }
  QPushButton* cancelButton() const { return cancel_; }

  // The actions of the controls, callable as the controls call them. The
  // "accepted" checks return false when a picker was cancelled.
  bool lineAccepted();
  void lineLookup();
  bool companyAccepted();
  void companyLookup();
  bool countryAccepted();
  void countryLookup();
  void photoAccepted();
  void photoChosen();
  void accept() override;
  void reject() override;

 private:
  void build();
  void load();
  void store();
  bool changed() const;
  bool saveRow();

  TariffWindowContext context_;
  data::DataContext& data_;
  int request_;
  int response_;
  platform::FieldHistory* history_ = nullptr;
  QLineEdit* fraccion_ = nullptr;
  QLineEdit* empresa_ = nullptr;
  QLineEdit* numParte_ = nullptr;
  QPlainTextEdit* descripcion_ = nullptr;
  QLineEdit* pais_ = nullptr;
  QPlainTextEdit* ruta_ = nullptr;
  QLineEdit* consecutivo_ = nullptr;
  platform::PictureBox* picture_ = nullptr;
  QPushButton* lineButton_ = nullptr;
  QPushButton* companyButton_ = nullptr;
  QPushButton* countryButton_ = nullptr;
  QPushButton* photoButton_ = nullptr;
  QPushButton* accept_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QStringList opened_;
  std::optional<forms::KeyEntry> lineKey_;
  std::optional<forms::KeyEntry> companyKey_;
  std::optional<forms::KeyEntry> countryKey_;
};

}  // namespace orvek::tariff
