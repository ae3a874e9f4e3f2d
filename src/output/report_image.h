#pragma once

#include <QImage>
#include <QString>

namespace orvek::output {

// The picture of a report's image control whose file is named without a folder:
// the file of that name in the process's working folder, its name matched
// without regard to letter case. A null image (the control stays empty) when
// the file is missing or is not a picture Qt can read. Runs on the caller's thread.
QImage workingFolderImage(const QString& fileName);

}  // namespace orvek::output
