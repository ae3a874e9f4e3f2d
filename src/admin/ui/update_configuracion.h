#pragma once

#include <QHash>
#include <QWidget>

#include "admin/computers.h"
#include "admin/ui/configuration_context.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTableWidget;
class QToolButton;

namespace orvek::platform {
class FieldHistory;
}

namespace orvek::admin {

// "Configuración ": the form of the installation's configuration row
// (sConfiguracion, its first row), with the computers of the installation, the
// logo of the quotation report and the proxy. "&Aceptar" saves the row and
// then mirrors the mail and update settings into "Orvek.ini" and "VivuZaz.ini"
// and rewrites the logo path of the first sConfiguracionCotizador row; a save
// that is refused writes nothing else. Passwords of the row are stored sealed
// under the installation's key, those of "Orvek.ini" under the user's key.
// Started from the frame's menu on a data context of its own; GUI thread.
class UpdateConfiguracion : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* kProcedure = "UpdateConfiguracion";
  // Values of the "MENU:" buttons in button order.
  static constexpr int kMenuValues[] = {1, 2, 3, 4, 6, 5};

  explicit UpdateConfiguracion(ConfigurationContext context, QWidget* parent = nullptr);
  ~UpdateConfiguracion() override;

  // False when there was no configuration row (the window closes itself).
  bool hasRow() const { return hasRow_; }

  // "&Aceptar": true when the row was saved (the window then closes).
  bool save();
  // The "MENU:" value shown (1 to 6).
  int page() const;
  void showPage(int value);
  // The button beside "Fecha Actualización:": VentSA, then the form shows
  // the stored row.
  void changeCounters();
  void chooseServerFolder();
  void chooseDocumentFolder();
  void chooseManualFolder();
  void chooseLogo();
  void updateNow();         // "Actualizar Ahora"
  void manualDownload();    // "Descarga Manual"
  void identifyComputer();  // "Nombre de esta Computadora"
  bool addComputer();
  bool editComputer();
  bool deleteComputer();

  QLineEdit* entry(const QString& field) const { return entries_.value(field); }
  QCheckBox* check(const QString& field) const { return checks_.value(field); }
  QSpinBox* number(const QString& field) const { return numbers_.value(field); }
  QAbstractButton* menuButton(const QString& text) const;
  QAbstractButton* connectionButton(const QString& type) const;
  QAbstractButton* updateTypeButton(const QString& type) const;
  QStackedWidget* pages() const { return pages_; }
  QLineEdit* fromEdit() const { return from_; }
  QCheckBox* secureBox() const { return secure_; }
  QLineEdit* mailUserEdit() const { return mailUser_; }
  QLineEdit* mailPasswordEdit() const { return mailPassword_; }
  QLineEdit* dateEdit() const { return date_; }
  QLineEdit* logoEdit() const { return logo_; }
  QTableWidget* computerList() const { return computers_; }
  QPushButton* acceptButton() const { return accept_; }
  QPushButton* exitButton() const { return exit_; }
  QPushButton* updateNowButton() const { return updateNow_; }
  QPushButton* manualDownloadButton() const { return manualDownload_; }
  QToolButton* documentFolderButton() const { return documentFolder_; }
  QToolButton* manualFolderButton() const { return manualFolder_; }
  QPushButton* newComputerButton() const { return newComputer_; }
  QPushButton* editComputerButton() const { return editComputer_; }
  QPushButton* deleteComputerButton() const { return deleteComputer_; }

 private:
  QWidget* buildGeneralPage();
  QWidget* buildMailPage();
  QWidget* buildUpdatePage();
  QWidget* buildUsersPage();
  QWidget* buildQuotationPage();
  QWidget* buildProxyPage();
  QLineEdit* addEntry(const QString& field, QWidget* page);
  QCheckBox* addCheck(const QString& field, const QString& text, QWidget* page);
  bool openTables();
  void closeTables();
  // The row in the buffer shown in the controls; the [EMAIL] section.
  void loadRow();
  void loadMailSettings();
  void loadLogo();
  void applyConnectionType();
  void applyUpdateType();
  void applyProxy();
  QString connectionType() const;
  QString updateType() const;
  // The controls into the buffer, the row's passwords sealed; a password that
  // cannot be sealed keeps its stored value and its reason goes to `problems`.
  void storeRow(QStringList& problems);
  QString rowSecret(const QString& field, QStringList& problems) const;
  void writeIniFiles(QStringList& problems);
  void writeLogo(QStringList& problems);
  void refreshComputers();
  bool readCurrentComputer();

  ConfigurationContext context_;
  bool hasRow_ = false;
  bool tablesOpen_ = false;
  int fechaUltimaAct_ = 0;
  int logoId_ = 0;
  bool hasLogoRow_ = false;
  // The stored values of the row's passwords and whether they could be opened.
  QHash<QString, QString> storedSecrets_;
  QHash<QString, bool> secretOpened_;
  QString mailPasswordFailure_;
  std::vector<Computer> computerRows_;
  platform::FieldHistory* history_ = nullptr;

  QHash<QString, QLineEdit*> entries_;
  QHash<QString, QCheckBox*> checks_;
  QHash<QString, QSpinBox*> numbers_;
  QButtonGroup* menu_ = nullptr;
  QButtonGroup* connection_ = nullptr;
  QButtonGroup* updateTypes_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QLabel* sysId_ = nullptr;
  QLabel* documentFolderCaption_ = nullptr;
  QLineEdit* from_ = nullptr;
  QCheckBox* secure_ = nullptr;
  QLineEdit* mailUser_ = nullptr;
  QLineEdit* mailPassword_ = nullptr;
  QLineEdit* date_ = nullptr;
  QToolButton* dateButton_ = nullptr;
  QLineEdit* logo_ = nullptr;
  QTableWidget* computers_ = nullptr;
  QToolButton* serverFolder_ = nullptr;
  QToolButton* documentFolder_ = nullptr;
  QToolButton* manualFolder_ = nullptr;
  QToolButton* logoButton_ = nullptr;
  QPushButton* updateNow_ = nullptr;
  QPushButton* manualDownload_ = nullptr;
  QPushButton* newComputer_ = nullptr;
  QPushButton* editComputer_ = nullptr;
  QPushButton* deleteComputer_ = nullptr;
  QPushButton* thisComputer_ = nullptr;
  QPushButton* accept_ = nullptr;
  QPushButton* exit_ = nullptr;
};

}  // namespace orvek::admin
