#pragma once

#include <optional>

#include <QDialog>
#include <QWidget>

#include "kits/report/report_page.h"
#include "kits/report/report_run.h"

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace orvek::report {

// Draws one page of a page list at a zoom factor (1.0 = actual size on screen).
class PageView : public QWidget {
  Q_OBJECT

 public:
  PageView(const PageList& pages, QWidget* parent = nullptr);
  void setPage(int index);
  void setZoom(double zoom);
  int page() const { return index_; }
  double zoom() const { return zoom_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const PageList& pages_;
  int index_ = 0;
  double zoom_ = 1.0;
};

// The report previewer: shows the pages of a finished run at 100 % zoom, with
// page navigation, zoom, the printer, the page range and the number of copies.
// "Imprimir" closes it with a print request. GUI thread only.
class ReportPreviewer : public QDialog {
  Q_OBJECT

 public:
  ReportPreviewer(const PageList& pages, const QString& jobTitle, QWidget* parent = nullptr);

  // The request made with "Imprimir", or nullopt when closed without printing.
  std::optional<PrintJob> printJob() const { return job_; }

  int currentPage() const;  // 1-based
  int pageCount() const { return pages_.count(); }
  const PageList& pages() const { return pages_; }
  double zoom() const;
  void goToPage(int number);  // 1-based, clamped
  void setZoomPercent(int percent);

  QPushButton* printButton() const { return print_; }
  QPushButton* nextButton() const { return next_; }
  QPushButton* previousButton() const { return previous_; }
  QPushButton* firstButton() const { return first_; }
  QPushButton* lastButton() const { return last_; }
  QSpinBox* copiesBox() const { return copies_; }
  QSpinBox* fromBox() const { return from_; }
  QSpinBox* toBox() const { return to_; }
  QComboBox* zoomBox() const { return zoomBox_; }
  QLabel* pageLabel() const { return pageLabel_; }

 private:
  void showPage(int index);
  void requestPrint();

  const PageList& pages_;
  PageView* view_;
  QScrollArea* scroll_;
  QPushButton* first_;
  QPushButton* previous_;
  QPushButton* next_;
  QPushButton* last_;
  QSpinBox* pageBox_;
  QLabel* pageLabel_;
  QComboBox* zoomBox_;
  QComboBox* printer_;
  QSpinBox* from_;
  QSpinBox* to_;
  QSpinBox* copies_;
  QPushButton* print_;
  QPushButton* close_;
  std::optional<PrintJob> job_;
};

}  // namespace orvek::report
