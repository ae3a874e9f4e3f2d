#pragma once

#include <functional>
#include <memory>

#include <QWidget>

#include "data/data_context.h"
#include "tariff/synonym_import.h"
#include "tariff/ui/tariff_window_context.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QThread;

namespace orvek::tariff {

// The window "Sinonimos [Subir Información]": loads synonyms from a CSV file
// into sSinonimosFraccion. "&Procesar" runs the import on a worker thread with
// a connection of its own while "Procesando Información..." shows, then shows
// the import's messages and closes the window, whatever the outcome. Started
// by the frame's menu on a data context of its own. Belongs to the GUI thread.
class VentSubirInfo : public QWidget {
  Q_OBJECT

 public:
  // Asks for the file to import; an empty text when the user cancels.
  using FileChooser = std::function<QString(QWidget* parent)>;

  explicit VentSubirInfo(const TariffWindowContext& context, QWidget* parent = nullptr);
  ~VentSubirInfo() override;

  // Replaces the file dialog (tests).
  void setFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }

  QLineEdit* fileEntry() const { return file_; }
  QPushButton* lookupButton() const { return lookupButton_; }
  QPushButton* processButton() const { return processButton_; }
  QPushButton* closeButton() const { return closeButton_; }
  QPushButton* helpButton() const { return helpButton_; }
  QLabel* processingText() const { return processing_; }
  QProgressBar* progressBar() const { return progress_; }
  bool running() const { return worker_ != nullptr; }

 signals:
  // The import has ended and its messages have been shown; the window closes next.
  void processed(const orvek::tariff::SynonymImportOutcome& outcome);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void chooseFile();
  void process();
  void finish(const SynonymImportOutcome& outcome);

  TariffWindowContext context_;
  std::unique_ptr<data::DataContext> data_;
  FileChooser chooser_;
  QThread* worker_ = nullptr;
  QLineEdit* file_ = nullptr;
  QPushButton* lookupButton_ = nullptr;
  QPushButton* processButton_ = nullptr;
  QPushButton* closeButton_ = nullptr;
  QPushButton* helpButton_ = nullptr;
  QLabel* processing_ = nullptr;
  QProgressBar* progress_ = nullptr;
};

}  // namespace orvek::tariff
