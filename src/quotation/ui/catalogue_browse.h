#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QWidget>

#include "data/background_reader.h"
#include "data/record.h"
#include "platform/ui/field_history.h"
#include "quotation/quotation_catalogues.h"
#include "quotation/ui/quotation_window_context.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace orvek::quotation {

// BrowseHonorarios, BrowseNotas and BrowseSeguimientoCot: the rows of a
// catalogue in key order, with a locator on the key, and the buttons that run
// the catalogue's form. Opened to select (RequestSelect) it is the picker of
// the catalogue's key: "&Elegir", a double click or Enter leave the row in the
// caller's record buffer and finish with ResponseCompleted. The rows are read
// on a background reader with its own connection. GUI thread, on the context
// it is given (the caller's when it picks).
class CatalogueBrowse : public QWidget {
  Q_OBJECT

 public:
  // The picker, modal: positioned on the key value in the table's buffer; the
  // chosen row is left in that buffer. Returns the browse's response.
  static int run(const QuotationWindowContext& context, Catalogue which, int request,
                 QWidget* parent = nullptr);

  // `request` 0: the browse was started, not called.
  CatalogueBrowse(QuotationWindowContext context, Catalogue which, int request = 0,
                  QWidget* parent = nullptr);
  ~CatalogueBrowse() override;

  int response() const { return response_; }
  QTableWidget* list() const { return list_; }
  QLineEdit* locator() const { return locator_; }
  QPlainTextEdit* noteView() const { return note_; }
  QPushButton* chooseButton() const { return choose_; }
  QPushButton* insertButton() const { return insert_; }
  QPushButton* changeButton() const { return change_; }
  QPushButton* deleteButton() const { return delete_; }
  QPushButton* closeButton() const { return close_; }
  // The key shown in `row` of the list.
  QString keyAt(int row) const;
  // True while the rows, or the row chosen for a form, are being read.
  bool busy() const { return reader_->busy(); }

 signals:
  // The browse ended ("&Elegir" or "&Cerrar") with this response.
  void finished(int response);

 private:
  // Reads the rows again and then stands on `key` (see positionOn).
  void reload(const QVariant& key);
  void showRows(std::vector<data::Record> rows);
  void positionOn(const QVariant& key);
  void locate(const QString& text);
  void showNote();
  void withCurrent(std::function<void()> then);
  void runForm(int request);
  void runFormOnCurrent(int request);
  void choose();
  void leave();

  QuotationWindowContext context_;
  const CatalogueDef& def_;
  int request_;
  int response_;
  bool opened_ = false;
  std::vector<data::Record> rows_;
  std::shared_ptr<platform::FieldHistoryRecord> history_ = std::make_shared<platform::FieldHistoryRecord>();
  QTableWidget* list_ = nullptr;
  QLineEdit* locator_ = nullptr;
  QPlainTextEdit* note_ = nullptr;
  QPushButton* choose_ = nullptr;
  QPushButton* insert_ = nullptr;
  QPushButton* change_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* close_ = nullptr;
  std::unique_ptr<data::BackgroundReader> reader_;
};

}  // namespace orvek::quotation
