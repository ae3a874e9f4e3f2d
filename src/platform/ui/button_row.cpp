#include "platform/ui/button_row.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace orvek::platform {

QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  for (QPushButton* b : buttons) {
    b->setAutoDefault(false);
    row->addWidget(b);
  }
  return row;
}

}  // namespace orvek::platform
