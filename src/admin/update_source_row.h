#pragma once

#include <QString>

#include "admin/update_check_run.h"
#include "data/record.h"

namespace orvek::admin {

// The update source of the configuration row sConfiguracion. Passwords
// (PASSWORDFTP, PROXYUSERPASS) are read in plain or protected form
// (revealRowSecret, with "Orvek.ini" of `programFolder`); one that cannot be
// opened reads as empty.
UpdateSourceSettings updateSourceFromRow(const data::Record& row, const QString& programFolder);

// Installed versions from "Actualizar.ini" [Orvek] of the program folder
// (missing keys: "0.0.0.0") and the last data update of the row.
InstalledState installedUpdateState(const QString& programFolder, const data::Record& row);

}  // namespace orvek::admin
