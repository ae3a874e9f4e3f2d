#pragma once

#include <QString>

namespace orvek::platform {

// The computer's network name and IPv4 address, recorded in the access log and
// shown by the configuration and computer forms. They keep no state; any thread.

// The computer's host name, at most 49 characters; empty when it cannot be read
// (the caller tells the user "Unable to get local machine name").
QString GetLocalHostName();

// The first IPv4 address of the host in dotted form ("192.168.1.20"), at most 15
// characters; empty when the name is blank or cannot be resolved. For this
// computer's own name it is the first non-loopback IPv4
// address of its network interfaces that are up, in the system's interface
// order (host-name lookup would give a loopback address such as 127.0.1.1); the
// loopback address only when there is no other. Other names go through the
// system's host lookup, which may block for a few seconds.
QString GetHostIPAddress(const QString& hostName);

}  // namespace orvek::platform
