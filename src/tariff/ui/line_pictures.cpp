/*
 * Shows one picture of the current line and steps to its neighbours. showFirst starts from details
 * already read, while step asks the background reader for a path and shows it when the answer
 * comes. Both go through show, and index_ and count_ decide which buttons can be used.
 */
#include "tariff/ui/line_pictures.h"

#include <memory>

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "kits/statements/sql_file_statement_runner.h"
#include "platform/picture_file.h"

namespace orvek::tariff {

namespace {

const QString kLane = QStringLiteral("pictures");

}  // namespace

LinePictures::LinePictures(const TariffWindowContext& context, data::SqlForms forms,
                           data::BackgroundReader& reader, ShownLine shownLine, QWidget* parent,
                           QWidget* window)
    : context_(context),
      forms_(std::move(forms)),
      reader_(reader),
      shownLine_(std::move(shownLine)),
      window_(window) {
  picture_ = new QLabel(parent);
  picture_->setObjectName(QStringLiteral("picture"));
  picture_->setMinimumSize(160, 120);
  picture_->setAlignment(Qt::AlignCenter);
  nextButton_ = new QPushButton(QStringLiteral("Siguiente"), parent);
  previousButton_ = new QPushButton(QStringLiteral("Anterior"), parent);
  connect(nextButton_, &QPushButton::clicked, this, [this] { step(1); });
  connect(previousButton_, &QPushButton::clicked, this, [this] { step(-1); });
}

void LinePictures::disableSteps() {
  nextButton_->setEnabled(false);
  previousButton_->setEnabled(false);
}

void LinePictures::forgetPendingStep() { reader_.forget(kLane); }

// With three pictures this gives position 1 of 3, "Siguiente" on and "Anterior" off. The position
// is 1 even when there are no pictures, and count_ 0 then stops a step forward.
void LinePictures::showFirst(const LineDetails& d) {
  index_ = 1;
  count_ = d.picturesApply ? d.pictureCount : 0;
  nextButton_->setEnabled(count_ >= 2);
  previousButton_->setEnabled(false);
  show(count_ >= 1 ? d.firstPicture : QString());
}

void LinePictures::show(const QString& path) {
  path_ = path;
  QPixmap pixmap;
  if (platform::isPictureFile(path)) pixmap.load(path);
  // A path that is empty, not a picture or not readable clears the label, so that the previous
  // picture does not stay under the new position.
  if (pixmap.isNull()) {
    picture_->clear();
    return;
  }
  picture_->setPixmap(pixmap.scaled(picture_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void LinePictures::step(int step) {
  const std::optional<LineRow> shown = shownLine_();
  if (!shown) return;
  const int index = index_ + step;
  // A second click before the first answer never steps past the pictures counted.
  if (index < 1 || (step > 0 && index > count_)) return;
  // The position moves before the answer comes, so that fast clicks add up. From 1 of 3, two
  // clicks ask for 2 and 3; the answer for 2 is dropped because index_ is 3 by then, and a third
  // click would give 4 and is ignored.
  index_ = index;
  const LineRow line = *shown;
  // The job works on copies of the line, the position and the forms; the widgets and members are
  // touched in the function it returns.
  reader_.ask(kLane, statements::statementJob([this, line, index, step,
                                               forms = forms_](statements::StatementRunner& runner) {
                LineDetailsLoader loader(runner, forms);
                auto errors = std::make_shared<QStringList>();
                auto path = std::make_shared<QString>(loader.picturePath(line.fraccion, index, *errors));
                const long long count = loader.pictureCount(line.fraccion, *errors);
                return [this, line, index, step, path, count, errors] {
                  if (shownLine_() != line || index_ != index) return;
                  show(*path);
                  if (step > 0) {
                    count_ = count;
                    // The count read with this step replaces the old one: at position 2 of 3 the
                    // button stays on, at 3 of 3 it goes off.
                    nextButton_->setEnabled(count > index);
                    previousButton_->setEnabled(true);
                  } else {
                    // After a step back there is a picture ahead, the one just left, so no count
                    // is needed.
                    nextButton_->setEnabled(true);
                    previousButton_->setEnabled(index > 1);
                  }
                  context_.messages(window_, *errors);
                };
              }));
}

}  // namespace orvek::tariff
