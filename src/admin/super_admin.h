#pragma once

#include <QString>

#include "platform/result.h"

namespace orvek::data {
class DataContext;
}

// The super administrator of the update-counter window (VentSA): name and
// password in "Orvek.ini" [SUPERADMIN] Usuario and Password. The password is
// kept as a libsodium crypto_pwhash_str hash; a plain value is accepted and
// replaced by its hash after the first successful login. None is built in:
// without the setting nobody logs in. Nothing here logs a password.
namespace orvek::admin {

inline const char kSuperAdminSection[] = "SUPERADMIN";
inline const char kWrongUserText[] = " Usuario incorrecto!";

// True when the name and the password, each without trailing blanks, are the
// configured ones (exact, case-sensitive). After a match against a plain stored
// password the hash is written back; a failure to write it does not refuse the
// login.
bool superAdminLogin(const QString& iniPath, const QString& user, const QString& password);

// The hashed form of a password for [SUPERADMIN] Password; fails when hashing
// is not possible (out of memory).
Result<QString> hashSuperAdminPassword(const QString& password);

inline const char kCountersFailedText[] = "Error al modificar configuracion.";
inline const char kCountersDoneText[] = "Proceso terminado correctamente!";

// Sets FECHAULTIMAACT and CONSECUTIVOACT of every configuration row through the
// context's pass-through table, both values bound. Fails with the server's text.
Status updateUpdateCounters(data::DataContext& context, int fechaUltimaAct, int consecutivoAct);

}  // namespace orvek::admin
