#pragma once

#include <QDialog>

#include "data/sys_id.h"
#include "tariff/synonym_store.h"
#include "tariff/ui/tariff_window_context.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace orvek::tariff {

// The dialog "Actualización de Sinonimos": edits the line, part number and
// synonym of one synonym, kept by its SysID, and saves them through the search
// window's store. A line that the tariff does not hold opens the tariff-line
// picker. Called modally by the synonym search window only. Belongs to the GUI
// thread.
class UpdateSinonimoFrac : public QDialog {
  Q_OBJECT

 public:
  UpdateSinonimoFrac(const TariffWindowContext& context, SynonymStore& store, data::SysId sysId,
                     const QString& fraccion, const QString& sinonimo, const QString& parte,
                     QWidget* parent = nullptr);

  QLineEdit* fraccionEntry() const { return fraccion_; }
  QLineEdit* parteEntry() const { return parte_; }
  QPlainTextEdit* sinonimoText() const { return sinonimo_; }
  QPushButton* lookupButton() const { return lookupButton_; }
  QPushButton* saveButton() const { return saveButton_; }
  QPushButton* cancelButton() const { return cancelButton_; }

 private:
  void lineAccepted();
  void pickLine();
  void save();

  TariffWindowContext context_;
  SynonymStore& store_;
  data::SysId sysId_;
  bool checkingLine_ = false;
  QLineEdit* fraccion_ = nullptr;
  QPushButton* lookupButton_ = nullptr;
  QLineEdit* parte_ = nullptr;
  QPlainTextEdit* sinonimo_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
};

}  // namespace orvek::tariff
