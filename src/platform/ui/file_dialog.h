#pragma once

#include <QString>

class QWidget;

namespace orvek::platform {

// The system's file dialog, modal over `parent`: a file to open, or with `save`
// a file to save to; "" when cancelled. `filter` as QFileDialog takes it,
// `start` the file or folder it opens on. The program's current folder is the
// same afterwards, whatever folder the user went to. GUI thread only.
QString askFileName(QWidget* parent, const QString& title, const QString& filter, const QString& start,
                    bool save);

}  // namespace orvek::platform
