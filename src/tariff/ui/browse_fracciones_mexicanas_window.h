#pragma once

#include <memory>
#include <optional>

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "data/background_reader.h"
#include "data/data_context.h"
#include "tariff/browse_fracciones_mexicanas.h"
#include "tariff/line_report_actions.h"
#include "tariff/open_tariff_browses.h"
#include "tariff/ui/line_pictures.h"
#include "tariff/ui/tariff_window_context.h"

class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace orvek::platform {
class EnterAsTab;
class IncrementalLocator;
}  // namespace orvek::platform

namespace orvek::tariff {

class MeasureSheet;
struct ChildRead;

// The older window "Fracciones Arancelarias Mexicanas", which the image
// browse's "Ver " opens: every node of the tariff with the legend, the general
// information, the pictures and the sheet of measures of the highlighted line
// (the 8-digit line alone, without NICO). The detail area follows the list
// through a timer of 40 ms (RefreshDebounce), not at every change of the
// highlighted row. At most one exists at a time; open() brings the existing
// one forward. Every read (the main list, the details, the measure lists,
// the pictures) runs on its background reader. It works on the data context
// it is given (its caller's) or on one of its own. Belongs to the GUI thread.
class BrowseFraccionesMexicanasWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr char kProcedure[] = "BrowseFraccionesMexicanas";

  // Opens the browse on `data` (null: a context of its own), or brings the one
  // already open forward (restored when minimised, made active); a second
  // start leaves the open browse on its row.
  static BrowseFraccionesMexicanasWindow* open(const TariffWindowContext& context,
                                               std::shared_ptr<data::DataContext> data = nullptr,
                                               QWidget* parent = nullptr);
  // The open browse, if any.
  static BrowseFraccionesMexicanasWindow* instance();

  explicit BrowseFraccionesMexicanasWindow(const TariffWindowContext& context,
                                           std::shared_ptr<data::DataContext> dataContext = nullptr,
                                           QWidget* parent = nullptr);
  ~BrowseFraccionesMexicanasWindow() override;

  BrowseFraccionesMexicanas& browse() { return *browse_; }
  // True once the main list has been read and the window positioned.
  bool listReady() const { return listReady_; }
  // True while a read of the window has not shown its answer.
  bool busy() const { return reader_->busy(); }
  // The timer that drives the detail refresh (RefreshDebounce).
  QTimer* refreshTimer() { return &timer_; }
  // One tick of that timer.
  void tick();
  // The reposition routine: the line in the hand-over, if any, is taken,
  // highlighted and refreshed.
  void repositionOnSelectedLine();

  QLineEdit* locatorEntry() const { return locator_; }
  QTableView* mainList() const { return list_; }
  QPlainTextEdit* informacionGeneral() const { return info_; }
  MeasureSheet* sheet() const { return sheet_; }
  QPushButton* consultButton() const { return consultButton_; }
  QPushButton* searchButton() const { return searchButton_; }
  QPushButton* synonymButton() const { return synonymButton_; }
  QPushButton* correlationButton() const { return correlationButton_; }
  QPushButton* printButton() const { return printButton_; }
  QPushButton* mailButton() const { return mailButton_; }
  QPushButton* quotationButton() const { return quotationButton_; }
  QPushButton* usTariffButton() const { return usTariffButton_; }
  QPushButton* nextPictureButton() const { return pictures_->nextButton(); }
  QPushButton* previousPictureButton() const { return pictures_->previousButton(); }
  // The main list's context menu (built anew for each opening).
  QMenu* contextMenu();
  // Path of the picture shown; empty when none.
  QString picturePath() const { return pictures_->path(); }
  int pictureIndex() const { return pictures_->index(); }

 signals:
  // The details of a refresh were shown.
  void detailsShown();

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildLayout();
  QWidget* buildSideColumn();
  void connectActions();
  void readList();
  void onListRead(const Result<statements::TextRows>& rows);
  void onCurrentRowChanged(int row);
  void highlight(int row);
  // The refresh routine: when the highlighted row differs from the line in
  // the hand-over, its details are read.
  void refreshRoutine();
  void requestDetails(const LineRow& line);
  void showDetails(const LineDetails& details, const std::optional<ChildRead>& onTop);
  void consult();
  void openDocument(const QString& word);
  void openQuickSearch();
  void openSynonymSearch();
  void openCorrelation();
  // "  TARIFA USA": the US line of the highlighted code, the US browse, then the reposition routine.
  void openUsTariff();
  // The line "Imprimir" and "Correo" work on: the highlighted row, with the picture shown.
  std::optional<ReportLine> reportLine() const;

  TariffWindowContext context_;
  std::shared_ptr<data::DataContext> data_;
  data::SqlForms forms_;
  std::unique_ptr<BrowseFraccionesMexicanas> browse_;
  // Declared before the reader: its steps' answers go with the reader.
  std::unique_ptr<LinePictures> pictures_;
  // Declared after the data context and the browse: destroyed before them.
  std::unique_ptr<data::BackgroundReader> reader_;
  std::optional<OpenTariffBrowse> openToken_;
  QTimer timer_;
  bool loaded_ = false;
  bool listReady_ = false;
  bool highlighting_ = false;

  QLineEdit* locator_ = nullptr;
  QTableView* list_ = nullptr;
  QMenu* menu_ = nullptr;
  QPushButton* quotationButton_ = nullptr;
  QPushButton* searchButton_ = nullptr;
  QPushButton* printButton_ = nullptr;
  QPushButton* synonymButton_ = nullptr;
  QPushButton* mailButton_ = nullptr;
  QPlainTextEdit* info_ = nullptr;
  QPushButton* consultButton_ = nullptr;
  MeasureSheet* sheet_ = nullptr;
  QPushButton* correlationButton_ = nullptr;
  QPushButton* usTariffButton_ = nullptr;
  QPushButton* closeButton_ = nullptr;
  platform::IncrementalLocator* locatorHelper_ = nullptr;
  platform::EnterAsTab* enterAsTab_ = nullptr;
};

}  // namespace orvek::tariff
