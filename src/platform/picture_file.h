#pragma once

#include <QString>

namespace orvek::platform {

// The largest picture file a preview loads, in bytes.
inline constexpr qint64 kMaxPictureBytes = 64LL * 1024 * 1024;

// True when `path` names an ordinary file (never a device, pipe or folder) of
// a picture kind the previews show (jpg, jpeg, bmp, gif, png, in any case) of
// at most kMaxPictureBytes. Every preview of a path read from the database or
// typed by the user loads the file only when this holds. Any thread.
bool isPictureFile(const QString& path);

}  // namespace orvek::platform
