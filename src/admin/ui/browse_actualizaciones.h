#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QWidget>

#include "admin/update_history.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QTextEdit;

namespace orvek::data {
class DataContext;
}
namespace orvek::measures {
class PanelDocumento;
}

namespace orvek::admin {

// "Lista de Actualizaciones": the data updates that reached the installation, newest first, with
// the selected one's changes and its change note ("Documentos\Actualizacion\" & CONSECUTIVO &
// ".rtf") in a document panel (Ctrl+A opens it, Ctrl+G saves a copy). A started window, read-only;
// keeps its data context alive. GUI thread only.
class BrowseActualizaciones : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* kProcedure = "BrowseActualizaciones";
  enum Column { Actualizacion, Sistema, Fecha, Cambios, Ruta, ColumnCount };

  // Shows a message box (title "Sistema"); empty: a QMessageBox.
  using ShowMessage = std::function<void(QWidget* parent, const QString& title, const QString& text)>;

  // `programFolder` empty: the installation's. A failed read is shown through `showMessage`.
  explicit BrowseActualizaciones(std::shared_ptr<data::DataContext> context, QString programFolder = {},
                                 ShowMessage showMessage = {}, QWidget* parent = nullptr);

  QTableView* list() const { return list_; }
  QStandardItemModel* model() const { return model_; }
  measures::PanelDocumento* panel() const { return panel_; }
  QTextEdit* changes() const { return changes_; }
  QLineEdit* locator() const { return locator_; }
  QPushButton* selectButton() const { return select_; }
  QPushButton* closeButton() const { return close_; }
  const std::vector<UpdateHistoryRow>& rows() const { return rows_; }

  // Selects the row (0-based) and shows its changes and note.
  void selectRow(int row);

 private:
  void load();
  void rowChanged();
  void locate();

  std::shared_ptr<data::DataContext> context_;
  ShowMessage showMessage_;
  std::vector<UpdateHistoryRow> rows_;
  QLineEdit* locator_ = nullptr;
  QTableView* list_ = nullptr;
  QStandardItemModel* model_ = nullptr;
  QTextEdit* changes_ = nullptr;
  measures::PanelDocumento* panel_ = nullptr;
  QPushButton* select_ = nullptr;
  QPushButton* close_ = nullptr;
};

}  // namespace orvek::admin
