#include "platform/ui/lookup_entry.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "platform/clip.h"

namespace orvek::platform {

QWidget* entryWithButton(QWidget* parent, QWidget* entry, QPushButton* button, bool buttonFirst) {
  auto* row = new QWidget(parent);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  if (buttonFirst) h->addWidget(button);
  h->addWidget(entry, 1);
  if (!buttonFirst) h->addWidget(button);
  return row;
}

bool acceptTypedCode(QLineEdit* entry, const std::function<bool(const QString&)>& exists,
                     const std::function<bool()>& pick) {
  entry->setModified(false);
  const QString typed = clipped(entry->text());
  if (typed.isEmpty() || exists(typed)) return true;
  if (pick()) return true;
  entry->setFocus();
  return false;
}

}  // namespace orvek::platform
