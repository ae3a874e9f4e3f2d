#pragma once

#include <memory>

#include <QWidget>

#include "data/background_reader.h"
#include "data/data_context.h"
#include "tariff/ui/tariff_window_context.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace orvek::statements {
class TextRowsModel;
}

namespace orvek::tariff {

// The window "Fracciones Arancelarias Americanas": the chapters of the US
// tariff with their section, the section's name and the chapter's note, read
// only. The chapters are read on a background reader with its own connection.
// Belongs to the GUI thread.
class BrowseCapSecUSA : public QWidget {
  Q_OBJECT

 public:
  explicit BrowseCapSecUSA(const TariffWindowContext& context, QWidget* parent = nullptr);
  ~BrowseCapSecUSA() override;

  QLineEdit* chapterEntry() const { return chapter_; }
  QTableView* list() const { return list_; }
  statements::TextRowsModel* model() const { return model_; }
  QPlainTextEdit* sectionNote() const { return sectionNote_; }
  QPlainTextEdit* chapterNote() const { return chapterNote_; }
  QPushButton* closeButton() const { return closeButton_; }
  // True until the chapters have been read.
  bool busy() const { return reader_->busy(); }

 private:
  int locate(const QString& text) const;
  void showRow(int row);

  TariffWindowContext context_;
  std::unique_ptr<data::DataContext> data_;
  std::unique_ptr<data::BackgroundReader> reader_;
  statements::TextRowsModel* model_ = nullptr;
  QLineEdit* chapter_ = nullptr;
  QTableView* list_ = nullptr;
  QPlainTextEdit* sectionNote_ = nullptr;
  QPlainTextEdit* chapterNote_ = nullptr;
  QPushButton* closeButton_ = nullptr;
};

}  // namespace orvek::tariff
