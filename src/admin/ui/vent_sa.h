#pragma once

#include <QDialog>

#include "admin/ui/configuration_context.h"

class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace orvek::admin {

// "Iniciar sesión como super administrador.": after the super
// administrator's login, sets the update counters FECHAULTIMAACT and
// CONSECUTIVOACT of every configuration row. Called modally by the
// configuration form on its data context: opening reads the first
// configuration row into the context's sConfiguracion buffer; after "&OK" that
// buffer (and the table's basis for its change check) holds the stored row
// with the typed counters. GUI thread.
class VentSA : public QDialog {
  Q_OBJECT

 public:
  static constexpr const char* kProcedure = "VentSA";
  static constexpr int kCompleted = 1;
  static constexpr int kCancelled = 2;

  explicit VentSA(const ConfigurationContext& context, QWidget* parent = nullptr);
  ~VentSA() override;

  // "Login": enables the counters when the name and password are right.
  bool login();
  // "&OK": checks the login again, updates the counters and closes (response 1).
  void confirm();
  int response() const { return response_; }

  QLineEdit* userEdit() const { return user_; }
  QLineEdit* passwordEdit() const { return password_; }
  QLineEdit* dateEdit() const { return date_; }
  QToolButton* calendarButton() const { return calendar_; }
  QSpinBox* consecutiveEdit() const { return consecutive_; }
  QPushButton* loginButton() const { return login_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

 private:
  bool credentialsMatch() const;
  void enableCounters(bool on);
  void chooseDate();
  // Reads the first configuration row into the buffer, the stored row too.
  bool readFirstRow();

  const ConfigurationContext& context_;
  int response_ = kCancelled;
  bool tableOpen_ = false;
  QLineEdit* user_ = nullptr;
  QLineEdit* password_ = nullptr;
  QLineEdit* date_ = nullptr;
  QToolButton* calendar_ = nullptr;
  QSpinBox* consecutive_ = nullptr;
  QPushButton* login_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// The first configuration row (lowest SYSID) read into the context's
// sConfiguracion buffer as the table's current row. False when there is none
// or it cannot be read.
bool readFirstConfigurationRow(data::DataContext& context);

}  // namespace orvek::admin
