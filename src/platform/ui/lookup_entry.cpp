/*
 * Puts an entry and its button side by side in one widget; the layout reparents both to that row,
 * which then deletes them.
 */
#include "platform/ui/lookup_entry.h"

#include <QHBoxLayout>
#include <QPushButton>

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

}  // namespace orvek::platform
