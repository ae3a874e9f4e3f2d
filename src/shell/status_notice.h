#pragma once

#include <QString>

namespace orvek::shell {

// The scrolling notice of the frame's status bar. Each step moves the notice
// one character to the left; zone 1 shows the notice from the current
// position onward followed by the earlier states, capped at 4999 characters.
class StatusNotice {
 public:
  static QString defaultText();  // the 284-character notice, 8 trailing blanks included

  explicit StatusNotice(QString text = defaultText());

  // Advances by one position and returns the new text of zone 1.
  QString step();
  int position() const { return position_; }
  const QString& buffer() const { return buffer_; }

 private:
  QString text_;
  QString buffer_;
  int length_ = 0;
  int position_ = 0;
};

}  // namespace orvek::shell
