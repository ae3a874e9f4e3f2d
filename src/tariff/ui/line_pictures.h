#pragma once

#include <functional>
#include <optional>

#include <QObject>
#include <QString>

#include "data/background_reader.h"
#include "tariff/line_details.h"
#include "tariff/ui/tariff_window_context.h"

class QLabel;
class QPushButton;
class QWidget;

namespace orvek::tariff {

// The pictures of the line a Mexican tariff browse shows: the picture, then
// "Siguiente" and "Anterior", which step through the line's pictures in key
// order. A step reads the path on the browse's background reader; its answer
// is dropped when the browse has moved to another line or a later step was
// taken. Belongs to the GUI thread.
class LinePictures : public QObject {
  Q_OBJECT

 public:
  // What the browse stands on: the line whose pictures are shown (none while
  // there is none), read again when a step answers.
  using ShownLine = std::function<std::optional<LineRow>()>;

  // Creates the picture, "Siguiente" and "Anterior" as children of `parent`,
  // in that order (their place in the tab order). The reader, the context and
  // `window` (over which messages show) must outlive the object.
  LinePictures(const TariffWindowContext& context, data::SqlForms forms, data::BackgroundReader& reader,
               ShownLine shownLine, QWidget* parent, QWidget* window);

  QLabel* picture() const { return picture_; }
  QPushButton* nextButton() const { return nextButton_; }
  QPushButton* previousButton() const { return previousButton_; }
  // Path of the picture shown; empty when none.
  QString path() const { return path_; }
  // Position of the picture shown among the line's pictures, from 1.
  int index() const { return index_; }

  // Neither button steps (until a line's details are shown).
  void disableSteps();
  // A step whose answer has not come is not shown.
  void forgetPendingStep();
  // The first picture of the line whose details were read (none where
  // pictures do not apply); "Siguiente" when there are two or more.
  void showFirst(const LineDetails& details);
  // One picture forward (`step` 1) or back (-1).
  void step(int step);

 private:
  void show(const QString& path);

  const TariffWindowContext& context_;
  data::SqlForms forms_;
  data::BackgroundReader& reader_;
  ShownLine shownLine_;
  QWidget* window_;
  QLabel* picture_ = nullptr;
  QPushButton* nextButton_ = nullptr;
  QPushButton* previousButton_ = nullptr;
  QString path_;
  int index_ = 1;
  long long count_ = 0;
};

}  // namespace orvek::tariff
