#pragma once

#include <memory>
#include <optional>

#include <QPointer>
#include <QWidget>

#include "data/background_reader.h"
#include "data/data_context.h"
#include "data/sys_id.h"
#include "kits/statements/sql_file_statement_runner.h"
#include "tariff/browse_fracciones_mexicanas_new.h"
#include "tariff/line_report_actions.h"
#include "tariff/open_tariff_browses.h"
#include "tariff/ui/frozen_columns_view.h"
#include "tariff/ui/line_pictures.h"
#include "tariff/ui/tariff_window_context.h"

class QLabel;
class QLineEdit;
class QAction;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace orvek::platform {
class EnterAsTab;
}

namespace orvek::platform {
class IncrementalLocator;
}  // namespace orvek::platform

namespace orvek::tariff {

class FrozenColumnsView;
class MeasureSheet;
struct ChildRead;

// The window "Fracciones Arancelarias Mexicanas": the main list of the tariff
// with its locator and NICO toggle, the general information, the pictures of
// the line and the sheet of measures. At most one exists at a time; open()
// brings the existing one forward. It reads its list when first shown.
// Every read of the window (the main list, the details of the current row,
// the measure lists, the pictures, a row re-read after its form) runs on its
// background reader: moving through the list never waits for the server, and
// an answer for a row the user has moved past is never shown. Belongs to the
// GUI thread, as does its connection.
class BrowseFraccionesMexicanasNewWindow : public QWidget {
  Q_OBJECT

 public:
  // Opens the browse, or brings the one already open forward (restored when
  // minimised, made active) and repositions it on a line handed over since.
  static BrowseFraccionesMexicanasNewWindow* open(const TariffWindowContext& context,
                                                  QWidget* parent = nullptr);
  // The open browse, if any.
  static BrowseFraccionesMexicanasNewWindow* instance();

  BrowseFraccionesMexicanasNewWindow(const TariffWindowContext& context, int request = forms::RequestNone,
                                     QWidget* parent = nullptr);
  ~BrowseFraccionesMexicanasNewWindow() override;

  BrowseFraccionesMexicanasNew& browse() { return *browse_; }
  // The window's data context: the called windows and the line report use it.
  data::DataContext& dataContext() { return *data_; }
  // True once the main list has been read (it is read in the background
  // when the window is first shown).
  bool listReady() const { return listReady_; }
  // True while a read of the window has not shown its answer.
  bool busy() const { return reader_->busy(); }
  // RepositionOnSelectedLine followed by the display of the refreshed row.
  void repositionOnSelectedLine();
  // Shows the line a search or picker handed over; when it is the current
  // row's code the list stays on the current row.
  void showHandedOverLine();

  QLineEdit* locatorEntry() const { return locator_; }
  FrozenColumnsView* mainList() const { return list_; }
  QPushButton* nicoButton() const { return nicoButton_; }
  QPushButton* correlationButton() const { return correlationButton_; }
  QPushButton* searchButton() const { return searchButton_; }
  QPushButton* synonymButton() const { return synonymButton_; }
  QPushButton* consultButton() const { return consultButton_; }
  QPushButton* quotationButton() const { return quotationButton_; }
  QPushButton* printButton() const { return printButton_; }
  QPushButton* mailButton() const { return mailButton_; }
  QPushButton* usTariffButton() const { return usButton_; }
  // The entries of the main list's popup, in their order; a right click on
  // the list shows them in a menu.
  const QList<QAction*>& popupEntries() const { return popupEntries_; }
  QPushButton* nextPictureButton() const { return pictures_->nextButton(); }
  QPushButton* previousPictureButton() const { return pictures_->previousButton(); }
  QLabel* hint() const { return hint_; }
  QPlainTextEdit* informacionGeneral() const { return info_; }
  MeasureSheet* sheet() const { return sheet_; }
  // Path of the picture shown; empty when none.
  QString picturePath() const { return pictures_->path(); }
  int pictureIndex() const { return pictures_->index(); }

 signals:
  // The details of the current row were shown.
  void detailsShown();

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildLayout();
  // Reads the main list; the row with `keepSysId` (when given) stays current.
  void readList(std::optional<int> keepSysId = std::nullopt);
  void onListRead(const Result<statements::TextRows>& rows, std::optional<int> keepSysId);
  void finishOpening();
  void toggleNico();
  void applyNico();
  void onCurrentRowChanged(int row);
  // The current row changed: the list shows it and its details are read.
  void showRow();
  // Reads the details of the current row (and the measure list on top).
  void requestDetails();
  void showDetails(const LineDetails& details, const std::optional<ChildRead>& onTop);
  void consult();
  void onRowReread(data::SysId sysId, const Result<statements::TextRows>& rows);
  void openCorrelation();
  void openQuickSearch();
  void openSynonymSearch();
  void buildPopup();
  // The report line of the current row; nothing when the list is empty.
  std::optional<ReportLine> currentReportLine() const;
  void printReport();
  void saveReportAsPdf();
  void mailReport();
  void openQuotations();
  void openViewer(const QString& word);
  void exportToExcel();
  void openUsTariff();
  // F5, F10 or F12, taken by the browse while it has the focus.
  void runKey(int key);
  // Calls the window of `procedure` on this browse's data context, then
  // repositions on the line it handed back.
  void callThenReposition(const QString& procedure);

  TariffWindowContext context_;
  int request_;
  std::unique_ptr<data::DataContext> data_;
  std::unique_ptr<statements::SqlFileStatementRunner> runner_;
  data::SqlForms forms_;
  std::unique_ptr<BrowseFraccionesMexicanasNew> browse_;
  // Declared before the reader: its steps' answers go with the reader.
  std::unique_ptr<LinePictures> pictures_;
  // Declared after the data context and the browse: destroyed before them.
  std::unique_ptr<data::BackgroundReader> reader_;
  std::optional<OpenTariffBrowse> openToken_;
  bool loaded_ = false;
  bool listReady_ = false;
  bool showing_ = false;

  QLineEdit* locator_ = nullptr;
  QPushButton* nicoButton_ = nullptr;
  QPushButton* correlationButton_ = nullptr;
  QPushButton* searchButton_ = nullptr;
  QPushButton* synonymButton_ = nullptr;
  QPushButton* consultButton_ = nullptr;
  QPushButton* quotationButton_ = nullptr;
  QPushButton* printButton_ = nullptr;
  QPushButton* mailButton_ = nullptr;
  QPushButton* usButton_ = nullptr;
  QList<QAction*> popupEntries_;
  QPushButton* closeButton_ = nullptr;
  FrozenColumnsView* list_ = nullptr;
  QPlainTextEdit* info_ = nullptr;
  QLabel* hint_ = nullptr;
  MeasureSheet* sheet_ = nullptr;
  platform::IncrementalLocator* locatorHelper_ = nullptr;
  platform::EnterAsTab* enterAsTab_ = nullptr;
};

}  // namespace orvek::tariff
