/*
 * Shows a picture scaled to the label, always from the full-size picture_, so repeated resizing
 * does not degrade it.
 */
#include "platform/ui/picture_box.h"

#include <QPixmap>
#include <QResizeEvent>

#include "platform/picture_file.h"

namespace orvek::platform {

PictureBox::PictureBox(QWidget* parent) : QLabel(parent) {
  setAlignment(Qt::AlignCenter);
  setFrameShape(QFrame::StyledPanel);
  setMinimumSize(160, 120);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PictureBox::showFile(const QString& path) {
  path_ = path;
  picture_ = QPixmap();
  // picture_ was reset above, so a refused or unreadable file leaves it null and the label is
  // cleared.
  if (isPictureFile(path)) picture_.load(path);
  paintPicture();
}

void PictureBox::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  paintPicture();
}

void PictureBox::paintPicture() {
  if (picture_.isNull()) {
    clear();
    return;
  }
  setPixmap(picture_.scaled(contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

}  // namespace orvek::platform
