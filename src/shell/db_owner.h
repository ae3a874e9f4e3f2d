#pragma once

#include <QString>

namespace orvek::shell {

struct ConnectionSettings;

// The connection owner string in its three historical forms:
//   Windows authentication:  S,D
//   port given:              "S,N"\R,D,U,P
//   otherwise:               S\R,D,U,P
// (\R only when RemoteMachineName is not blank; values without trailing blanks.)
// It carries the password in clear: it is kept in memory for compatibility and
// display of the form only, never written to a message, log or trace, and never
// handed to a driver (the connection takes separate parameters).
QString buildDbOwner(const ConnectionSettings& settings);

}  // namespace orvek::shell
