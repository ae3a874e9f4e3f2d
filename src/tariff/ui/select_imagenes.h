#pragma once

#include <vector>

#include <QDialog>

#include "data/record.h"
#include "tariff/ui/tariff_window_context.h"

class QPushButton;
class QTableWidget;

namespace orvek::data {
class DataContext;
}
namespace orvek::platform {
class PictureBox;
}

namespace orvek::tariff {

// SelectImagenes ("Seleccione una Imagen"): the pictures that carry a part
// number, by part number then company, with a preview; the picker of the
// part-number form of a client company. It reads the caller's sImagenes and
// opens on the first part number at or after the one primed in that buffer;
// a chosen picture is left there whole. GUI thread, on the caller's context.
class SelectImagenes : public QDialog {
  Q_OBJECT

 public:
  // Runs the picker modally; ResponseCompleted when a picture was chosen.
  static int run(const TariffWindowContext& context, data::DataContext& caller, int request,
                 QWidget* parent = nullptr);

  SelectImagenes(const TariffWindowContext& context, data::DataContext& caller, int request,
                 QWidget* parent = nullptr);

  int response() const { return response_; }
  QTableWidget* list() const { return list_; }
  platform::PictureBox* picture() const { return picture_; }
  QPushButton* chooseButton() const { return choose_; }
  QPushButton* closeButton() const { return close_; }
  // The part number shown in `row`.
  QString partAt(int row) const;

  void choose();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void load();
  void showPicture();

  TariffWindowContext context_;
  data::DataContext& caller_;
  int request_;
  int response_;
  std::vector<data::Record> rows_;
  QTableWidget* list_ = nullptr;
  platform::PictureBox* picture_ = nullptr;
  QPushButton* choose_ = nullptr;
  QPushButton* close_ = nullptr;
};

}  // namespace orvek::tariff
