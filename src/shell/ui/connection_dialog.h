#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QDialog>
#include <QString>

#include "platform/result.h"
#include "shell/command_line.h"
#include "shell/connection_settings.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QThread;

namespace orvek::shell {

class WindowEventService;
class WindowPositions;

// What the connection dialog needs from the program around it.
struct ConectarServices {
  QString workingFolder;                 // "Orvek.ini" lives here
  CommandLine* commandLine = nullptr;    // gains the kit's diagnostic switches; may be null
  WindowPositions* positions = nullptr;  // window position under "Conectar"; may be null
  WindowEventService* events = nullptr;  // session-end alert while open; may be null
  // Proves the settings: opens a connection of its own and makes sure the test
  // table exists. Runs on a worker thread; must not touch widgets. An attempt
  // the user abandons runs to its end (the connect time-out) unwatched.
  std::function<Status(const ConnectionSettings&)> tester;
  // The database file the settings name when it is an embedded database that
  // does not exist yet (the test refuses it), and the step that makes it new
  // and empty; the dialog offers it after such a refusal. May be empty.
  std::function<std::optional<QString>(const ConnectionSettings&)> missingDatabase;
  std::function<Status(const ConnectionSettings&)> createDatabase;
  // Table-upgrade kit: option (name, value) and display text of a text key.
  std::function<void(const QString& name, const QString& value)> setKitOption;
  std::function<QString(const QString& key)> kitText;
};

// "Conectarse a Servidor SQL...": edits section "FM3MSS" of "Orvek.ini" and
// proves the connection. Accepted after a successful test; rejected when closed
// in any other way (the caller ends the program). Each "Conectar" saves the
// settings first, then tests them on a worker thread while the window shows
// "Conectando..."; a failure shows "Err202: " or "Err101: " with the driver's
// detail and returns to editing. An embedded database file that does not exist
// is made new and empty only when the user says so. "Cancelar", Escape or the
// close box during a test abandon it and return to editing. GUI thread.
class ConnectionDialog : public QDialog {
  Q_OBJECT

 public:
  explicit ConnectionDialog(ConectarServices services, QWidget* parent = nullptr);
  ~ConnectionDialog() override;

  // The settings of the last attempt (or as read, before any).
  const ConnectionSettings& settings() const { return settings_; }
  // The owner string of the last attempt; holds the password: never show or log it.
  const QString& dbOwner() const { return dbOwner_; }
  const QString& versionText() const { return version_; }

  bool optionsShown() const { return optionsShown_; }
  bool connecting() const { return connecting_; }
  // Window height and buttons' top in dialog units, as laid out now.
  int heightInDialogUnits() const { return heightDlu_; }
  int buttonsTopInDialogUnits() const { return buttonsTopDlu_; }

  QPushButton* connectButton() const { return connectButton_; }
  QPushButton* cancelButton() const { return cancelButton_; }
  QPushButton* optionsButton() const { return optionsButton_; }

 signals:
  // After every test: true when it succeeded (the dialog is then accepted).
  void attemptFinished(bool ok);

 public slots:
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildWidgets();
  void place(QWidget* w, int x, int y, int width, int height);
  void layOut();
  void showSettings();
  void takeScreenValues();
  void toggleOptions();
  void startConnect();
  void runTest();
  void finishTest(const Status& outcome);
  void abandonTest();
  // After a refusal of a missing embedded database: true when the user had it
  // made and the test runs again.
  bool offerNewDatabase(const Status& refusal);
  void saveWindowPosition();
  QString kitText(const QString& key) const;

  ConectarServices services_;
  ConnectionSettings settings_;
  QString dbOwner_;
  QString version_;
  bool optionsShown_ = false;
  bool connecting_ = false;
  bool positionRestored_ = false;
  int heightDlu_ = 0;
  int buttonsTopDlu_ = 0;
  double dluX_ = 1.5;
  double dluY_ = 1.625;
  QThread* worker_ = nullptr;  // the attempt being watched; an abandoned one is not

  QGroupBox* connectionBox_ = nullptr;
  QGroupBox* optionsBox_ = nullptr;
  QLabel* databaseLabel_ = nullptr;
  QLineEdit* databaseEdit_ = nullptr;
  QLabel* connectingLabel_ = nullptr;
  QLabel* waitLabel_ = nullptr;
  QPushButton* optionsButton_ = nullptr;
  QLabel* serverLabel_ = nullptr;
  QLineEdit* serverEdit_ = nullptr;
  QLabel* portLabel_ = nullptr;
  QLineEdit* portEdit_ = nullptr;
  QLabel* userLabel_ = nullptr;
  QLineEdit* userEdit_ = nullptr;
  QLabel* passwordLabel_ = nullptr;
  QLineEdit* passwordEdit_ = nullptr;
  QCheckBox* rememberCheck_ = nullptr;
  QCheckBox* autoLogonCheck_ = nullptr;
  QPushButton* connectButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
};

// Outcome of `Conectar` for start-up.
enum class ConectarOutcome { Connected, Cancelled, AlreadyRun };

struct ConectarResult {
  ConectarOutcome outcome = ConectarOutcome::Cancelled;
  ConnectionSettings settings;
  QString dbOwner;  // holds the password: never show or log it
};

// `Conectar`: runs the dialog once per process. A second call shows nothing and
// returns AlreadyRun at once.
ConectarResult Conectar(ConectarServices services);

}  // namespace orvek::shell
