#pragma once

#include <QDialog>

#include "admin/ui/configuration_context.h"

class QLineEdit;
class QPushButton;
class QToolButton;

namespace orvek::platform {
class FieldHistory;
}

namespace orvek::admin {

// "Form sComputadoras": one computer of the installation, on the
// sComputadoras buffer of the caller's data context. The first computer saved
// into an empty list gets the update right (DERECHOACT 1); later ones keep
// theirs (0 when new). Called modally by the configuration form; GUI thread.
class UpdateComputadoras : public QDialog {
  Q_OBJECT

 public:
  enum Request { Insert = 1, Change = 2, Delete = 3 };
  static constexpr int kCompleted = 1;
  static constexpr int kCancelled = 2;

  // For Change and Delete the caller has read the row into the buffer.
  UpdateComputadoras(const ConfigurationContext& context, Request request, QWidget* parent = nullptr);
  ~UpdateComputadoras() override;

  // The request run to its end: Delete confirms and deletes without showing
  // the window; the others show it modally. Returns the response.
  static int run(const ConfigurationContext& context, Request request, QWidget* parent);

  // "&Aceptar": saves; true when the row was written and the form closed.
  bool save();
  // "Identificar la Computadora".
  void identify();
  // The folder button.
  void chooseFolder();
  int response() const { return response_; }

  QLineEdit* nameEdit() const { return name_; }
  QLineEdit* ipEdit() const { return ip_; }
  QLineEdit* folderEdit() const { return folder_; }
  QToolButton* folderButton() const { return folderButton_; }
  QPushButton* acceptButton() const { return accept_; }
  QPushButton* identifyButton() const { return identify_; }
  QPushButton* closeButton() const { return close_; }

 private:
  const ConfigurationContext& context_;
  Request request_;
  int response_ = kCancelled;
  platform::FieldHistory* history_ = nullptr;
  QLineEdit* name_ = nullptr;
  QLineEdit* ip_ = nullptr;
  QLineEdit* folder_ = nullptr;
  QToolButton* folderButton_ = nullptr;
  QPushButton* accept_ = nullptr;
  QPushButton* close_ = nullptr;
  QPushButton* identify_ = nullptr;
};

}  // namespace orvek::admin
