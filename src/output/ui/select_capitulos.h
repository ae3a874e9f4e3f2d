#pragma once

#include <optional>

#include <QDialog>

class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace orvek::data {
class DataContext;
}

namespace orvek::output {

// The chapter picker ("SELECCIONAR CAPITULO"): the chapters of
// sCapituloSeccion in chapter order, headings that sort the list, a "Buscar:"
// locator on the chapter number, "&Elegir" and "&Salir". Reads through the
// caller's context's sCapituloSeccion table object, whose record buffer holds
// the chosen chapter afterwards. GUI thread.
class SelectCapitulos : public QDialog {
  Q_OBJECT

 public:
  // Runs the picker modally, the list on `start` (or the first chapter after
  // it); the chosen chapter, or nullopt when the picker was left with "&Salir".
  static std::optional<int> run(data::DataContext& context, int start, QWidget* parent = nullptr);

  SelectCapitulos(data::DataContext& context, int start, QWidget* parent = nullptr);
  ~SelectCapitulos() override;

  std::optional<int> chosen() const { return chosen_; }
  QTableView* list() const { return list_; }
  QLineEdit* searchEntry() const { return search_; }
  QPushButton* chooseButton() const { return choose_; }
  QPushButton* closeButton() const { return close_; }
  // Makes the first chapter at or after `number` (in chapter order) current.
  void locate(int number);

 private:
  void choose();

  data::DataContext& context_;
  QStandardItemModel* model_ = nullptr;
  QTableView* list_ = nullptr;
  QLineEdit* search_ = nullptr;
  QPushButton* choose_ = nullptr;
  QPushButton* close_ = nullptr;
  std::optional<int> chosen_;
};

}  // namespace orvek::output
