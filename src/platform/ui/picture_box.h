#pragma once

#include <QLabel>
#include <QString>

namespace orvek::platform {

// The preview of a picture file: shows the file named by a path (scaled into
// the box, keeping its proportions) when it is a picture file by
// isPictureFile; anything else leaves the box empty, without a message.
// GUI thread.
class PictureBox : public QLabel {
  Q_OBJECT

 public:
  explicit PictureBox(QWidget* parent = nullptr);

  void showFile(const QString& path);
  // The path last handed to showFile().
  const QString& path() const { return path_; }
  // True while a picture is shown.
  bool hasPicture() const { return !picture_.isNull(); }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void paintPicture();

  QString path_;
  QPixmap picture_;
};

}  // namespace orvek::platform
