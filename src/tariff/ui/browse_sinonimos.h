#pragma once

#include <memory>

#include <QWidget>

#include "data/data_context.h"
#include "data/sys_id.h"
#include "kits/statements/text_rows_model.h"
#include "tariff/ui/tariff_window_context.h"

class QLineEdit;
class QPushButton;
class QTableView;

namespace orvek::platform {
class FieldHistoryRecord;
}

namespace orvek::tariff {

// The window "Sistema ORVEK" of the synonym maintenance: every synonym of
// sSinonimosFraccion by line, then SysID, read through the table object, with
// the "Buscar:" locator on the line; "&Agregar", "&Editar" and "&Borrar" (also
// Insert, a double click and Delete) run the form UpdatesSinonimosFraccion.
// Opened by the frame's menu and F5 on a data context of its own over the
// frame's connection. Belongs to the GUI thread.
class BrowseSinonimos : public QWidget {
  Q_OBJECT

 public:
  explicit BrowseSinonimos(const TariffWindowContext& context, QWidget* parent = nullptr);
  ~BrowseSinonimos() override;

  QTableView* list() const { return list_; }
  statements::TextRowsModel* model() const { return model_; }
  QLineEdit* searchEntry() const { return search_; }
  QPushButton* insertButton() const { return insertButton_; }
  QPushButton* changeButton() const { return changeButton_; }
  QPushButton* deleteButton() const { return deleteButton_; }
  QPushButton* closeButton() const { return closeButton_; }
  data::DataContext& dataContext() { return *data_; }

  // Rereads the list and stands on the synonym with that SysID (-1: on the
  // row it stood on, as far as it is still there).
  void reload(data::SysId sysId = -1);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void runForm(int request);
  data::SysId currentSysId() const;
  int locate(const QString& text) const;

  TariffWindowContext context_;
  std::unique_ptr<data::DataContext> data_;
  std::shared_ptr<platform::FieldHistoryRecord> history_;
  bool tableOpen_ = false;
  statements::TextRowsModel* model_ = nullptr;
  QTableView* list_ = nullptr;
  QLineEdit* search_ = nullptr;
  QPushButton* insertButton_ = nullptr;
  QPushButton* changeButton_ = nullptr;
  QPushButton* deleteButton_ = nullptr;
  QPushButton* closeButton_ = nullptr;
};

}  // namespace orvek::tariff
