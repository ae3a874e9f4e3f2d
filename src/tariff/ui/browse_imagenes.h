#pragma once

#include <memory>
#include <vector>

#include <QWidget>

#include "data/background_reader.h"
#include "data/record.h"
#include "tariff/parts_export.h"
#include "tariff/ui/tariff_window_context.h"

class QLineEdit;
class QPushButton;
class QTableWidget;
class QThread;

namespace orvek::data {
class DataContext;
}
namespace orvek::platform {
class FieldHistoryRecord;
class IncrementalLocator;
class PictureBox;
}  // namespace orvek::platform

namespace orvek::tariff {

// BrowseImagenes ("Imagenes de Fracciones"): every picture of the image
// catalogue by number, with a preview, the "Buscar:" locator on the number,
// the form UpdateImagenes ("&Nuevo", "&Editar", "&Borrar", a double click),
// "Ver " (hands the picture's line to the tariff browses, opening the older
// one when none is open) and the parts report (a CSV file written on a worker
// with its own connection, then opened with its program). Runs on a data
// context of its own over the context's connection; the list is read on a
// background reader with a connection of its own. GUI thread.
class BrowseImagenes : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* kProcedure = "BrowseImagenes";

  explicit BrowseImagenes(const TariffWindowContext& context, QWidget* parent = nullptr);
  ~BrowseImagenes() override;

  QTableWidget* list() const { return list_; }
  QLineEdit* locator() const { return locator_; }
  platform::PictureBox* picture() const { return picture_; }
  QPushButton* chooseButton() const { return choose_; }
  QPushButton* viewButton() const { return view_; }
  QPushButton* insertButton() const { return insert_; }
  QPushButton* changeButton() const { return change_; }
  QPushButton* deleteButton() const { return delete_; }
  QPushButton* closeButton() const { return close_; }
  QPushButton* exportButton() const { return export_; }
  data::DataContext& dataContext() { return *data_; }
  // The number of the picture on `row` of the list as shown; -1 when none.
  int numberAt(int row) const;
  // True while the parts report is being written.
  bool exporting() const { return worker_ != nullptr; }
  // True while the list is being read, the catalogue counted for an
  // export or the highlighted row read for a form.
  bool busy() const { return reader_->busy(); }

  // Rereads the list in the background and then stands on the picture
  // numbered `consecutivo` (-1: on the row it stands on when the rows come,
  // as far as it is still there).
  void reload(int consecutivo = -1);
  // Insert, change or delete: the form works on the highlighted row as stored,
  // read again on the reader.
  void runForm(int request);
  void viewLine();
  // "Exportar": counts the catalogue on the reader first; an empty one is
  // not exported.
  void exportParts();

 signals:
  // The parts report ended (after its messages were shown and the file opened).
  void exported(const PartsExportOutcome& outcome);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  const data::Record* current() const;
  void showRows(std::vector<data::Record> rows, int consecutivo);
  void showPicture();
  int locate(const QString& text) const;
  void runFormOnCurrent(int request);
  void exportCounted(const Result<qint64>& rows);
  void exportFinished(const QString& fileName, const PartsExportOutcome& outcome);

  TariffWindowContext context_;
  std::unique_ptr<data::DataContext> data_;
  // Reads from data_, which outlives it.
  std::unique_ptr<data::BackgroundReader> reader_;
  std::shared_ptr<platform::FieldHistoryRecord> history_;
  bool tableOpen_ = false;
  std::vector<data::Record> rows_;
  QTableWidget* list_ = nullptr;
  QLineEdit* locator_ = nullptr;
  platform::IncrementalLocator* locatorHelper_ = nullptr;
  platform::PictureBox* picture_ = nullptr;
  QPushButton* choose_ = nullptr;
  QPushButton* view_ = nullptr;
  QPushButton* insert_ = nullptr;
  QPushButton* change_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* close_ = nullptr;
  QPushButton* export_ = nullptr;
  QWidget* wait_ = nullptr;
  QThread* worker_ = nullptr;
};

}  // namespace orvek::tariff

Q_DECLARE_METATYPE(orvek::tariff::PartsExportOutcome)
