#pragma once

#include <QString>

#include "admin/update_check_run.h"
#include "data/record.h"

namespace orvek::shell {

// The update source of the configuration row sConfiguracion. Passwords
// (PASSWORDFTP, PROXYUSERPASS) are read in plain or protected form; one that
// cannot be revealed reads as empty.
admin::UpdateSourceSettings updateSourceFromRow(const data::Record& row);

// Installed versions from "Actualizar.ini" [Orvek] of the program folder
// (missing keys: "0.0.0.0") and the last data update of the row.
admin::InstalledState installedUpdateState(const QString& programFolder, const data::Record& row);

}  // namespace orvek::shell
