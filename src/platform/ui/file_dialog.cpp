#include "platform/ui/file_dialog.h"

#include <QDir>
#include <QFileDialog>

namespace orvek::platform {

QString askFileName(QWidget* parent, const QString& title, const QString& filter, const QString& start,
                    bool save) {
  const QString kept = QDir::currentPath();
  const QString chosen = save ? QFileDialog::getSaveFileName(parent, title, start, filter)
                              : QFileDialog::getOpenFileName(parent, title, start, filter);
  QDir::setCurrent(kept);
  return chosen;
}

}  // namespace orvek::platform
