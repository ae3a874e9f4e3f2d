#pragma once

#include <QImage>
#include <QString>

namespace orvek::report {

// The picture of a report's image control whose file is named without a folder:
// the file of that name in the process's working folder, its name matched
// without regard to letter case. A null image (the control stays empty) when
// the file is missing or is not a picture Qt can read. Runs on the caller's thread.
QImage workingFolderImage(const QString& fileName);

// The picture file that a path read from the data names (a logo's RUTAIMAGEN):
// trailing blanks cut, an absolute path as it stands, a relative one below
// `programFolder` (found without regard to letter case). Empty when it names
// no ordinary picture file of at most 64 MB (platform::isPictureFile). Any thread.
QString pictureFileFromData(const QString& path, const QString& programFolder);

// The picture in `file`, or a null image when the file is no ordinary picture
// file of at most 64 MB or cannot be read. Runs on the caller's thread.
QImage loadReportPicture(const QString& file);

}  // namespace orvek::report
