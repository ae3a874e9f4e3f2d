#pragma once

#include <map>
#include <memory>
#include <optional>

#include <QDialog>

#include "platform/ui/field_history.h"
#include "quotation/company_store.h"
#include "quotation/quotation_store.h"
#include "quotation/ui/catalogue_key_entry.h"
#include "quotation/ui/quotation_window_context.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QThread;

namespace orvek::platform {
class PictureBox;
}

namespace orvek::quotation {

// UpdateEmpresas ("Form sEmpresas"): one client company of the context's
// sEmpresas buffer (insert: primed empty; change: the company to edit), its
// quotation defaults, saved with it in one transaction by "&Aceptar", and its
// part numbers, kept at once through UpdateNumParteXEmpresa and the CSV
// import ("Importar Partes", read on a worker with its own connection). GUI
// thread, on the caller's context.
class UpdateEmpresas : public QDialog {
  Q_OBJECT

 public:
  // Delete: removes the company without opening the window and without a
  // question (the caller asks), refused while it has part numbers.
  // ResponseCompleted when the company was saved or deleted.
  static int run(const QuotationWindowContext& context, int request, QWidget* parent = nullptr);

  UpdateEmpresas(QuotationWindowContext context, int request, QWidget* parent = nullptr);
  ~UpdateEmpresas() override;

  int response() const { return response_; }
  // Insert until the company is saved early for its first part number.
  int request() const { return request_; }

  // A company entry by its field ("CLAVE_EMPRESA", "NOMBRE", ...).
  QLineEdit* entry(const QString& field) const;
  QComboBox* moneda() const { return moneda_; }
  QLineEdit* tipoCambio() const { return tipoCambio_; }
  QComboBox* tasaIva() const { return iva_; }
  QLineEdit* honorarios() const { return fee_; }
  QLineEdit* otros() const { return otros_; }
  QLineEdit* nota() const { return note_; }
  QTableWidget* parts() const { return parts_; }
  platform::PictureBox* photo() const { return photo_; }
  QPushButton* newPartButton() const { return newPart_; }
  QPushButton* changePartButton() const { return changePart_; }
  QPushButton* deletePartButton() const { return deletePart_; }
  QPushButton* importButton() const { return import_; }
  QPushButton* acceptButton() const { return accept_; }
  QPushButton* cancelButton() const { return cancel_; }
  // True while an import runs.
  bool importing() const { return worker_ != nullptr; }
  // The wait window's text as the import last set it ("12/250").
  const QString& progressText() const { return progressText_; }

  // The actions of the controls, callable as the controls call them.
  void feeLeft();
  void feeLookup();
  void noteLeft();
  void noteLookup();
  void runPartForm(int request);
  void importParts();
  void accept() override;

 signals:
  // An import ended (after its messages were shown).
  void imported(const PartImportOutcome& outcome);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  // The form's sections, built in this order (the order of the focus chain).
  void build();
  QGroupBox* buildCompany();
  QGroupBox* buildDefaults();
  QGroupBox* buildParts();
  void connectControls();
  void load();
  void collect();
  CompanyDefaults defaultsOfForm() const;
  bool checkKeyAndName();
  bool saveEarly();
  void refreshParts(const QString& positionOn = {});
  void showPhoto();
  void importFinished(const PartImportOutcome& outcome);
  void say(const QString& text, const QString& title = QStringLiteral("Sistema"));

  QuotationWindowContext context_;
  int request_;
  int response_;
  QString oldKey_;
  std::map<QString, QLineEdit*> entries_;
  platform::FieldHistory* history_ = nullptr;
  QComboBox* moneda_ = nullptr;
  QLineEdit* tipoCambio_ = nullptr;
  QComboBox* iva_ = nullptr;
  QLineEdit* fee_ = nullptr;
  QPushButton* feeButton_ = nullptr;
  QLineEdit* otros_ = nullptr;
  QLineEdit* note_ = nullptr;
  QPushButton* noteButton_ = nullptr;
  // The fee and note keys, checked against their catalogues.
  std::optional<forms::KeyEntry> feeKey_;
  std::optional<forms::KeyEntry> noteKey_;
  QTableWidget* parts_ = nullptr;
  platform::PictureBox* photo_ = nullptr;
  QPushButton* newPart_ = nullptr;
  QPushButton* changePart_ = nullptr;
  QPushButton* deletePart_ = nullptr;
  QPushButton* import_ = nullptr;
  QPushButton* accept_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QDialog* wait_ = nullptr;
  QThread* worker_ = nullptr;
  QString progressText_;
  std::shared_ptr<platform::FieldHistoryRecord> partHistory_ =
      std::make_shared<platform::FieldHistoryRecord>();
};

}  // namespace orvek::quotation
