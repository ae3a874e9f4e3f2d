#include "platform/ui/message_box.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>

namespace orvek::platform {

namespace {
// Room that a title bar takes beside its title: the icon and three buttons, with margins.
constexpr int kTitleBarControls = 160;
}  // namespace

void fitTitle(QMessageBox& box) {
  const QString title = box.windowTitle();
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (title.isEmpty() || !grid) return;
  // Title bars draw in a bold face at about the size of the program's font.
  QFont font = QApplication::font();
  font.setBold(true);
  const int wanted = QFontMetrics(font).horizontalAdvance(title) + kTitleBarControls;
  grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0,
                1, grid->columnCount());
}

void showMessageBox(QWidget* parent, const QString& title, const QString& text, QMessageBox::Icon icon) {
  QMessageBox box(title.isEmpty() ? QMessageBox::NoIcon : icon, title, text, QMessageBox::Ok, parent);
  fitTitle(box);
  box.exec();
}

bool askYesNo(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
  fitTitle(box);
  return box.exec() == QMessageBox::Yes;
}

}  // namespace orvek::platform
