#include "admin/super_admin.h"

#include <sodium.h>

#include "data/data_context.h"
#include "data/sql_dialect.h"
#include "data/sql_file.h"
#include "platform/clip.h"
#include "platform/ini_file.h"

namespace orvek::admin {

namespace {

bool isHash(const QString& stored) { return stored.startsWith(QStringLiteral("$argon2")); }

}  // namespace

Result<QString> hashSuperAdminPassword(const QString& password) {
  if (sodium_init() < 0) return Error{QStringLiteral("No se pudo iniciar la biblioteca de cifrado."), {}};
  QByteArray plain = password.toUtf8();
  char hash[crypto_pwhash_STRBYTES];
  const int made = crypto_pwhash_str(hash, plain.constData(), static_cast<unsigned long long>(plain.size()),
                                     crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
  sodium_memzero(plain.data(), static_cast<size_t>(plain.size()));
  if (made != 0) return Error{QStringLiteral("No se pudo proteger la contraseña."), {}};
  return QString::fromLatin1(hash);
}

bool superAdminLogin(const QString& iniPath, const QString& user, const QString& password) {
  platform::IniFile ini(iniPath);
  if (!ini.load()) return false;
  const QString section = QString::fromLatin1(kSuperAdminSection);
  const QString name = ini.value(section, QStringLiteral("Usuario"), QString());
  const QString stored = ini.value(section, QStringLiteral("Password"), QString());
  if (name.isEmpty() || stored.isEmpty()) return false;
  if (platform::clipped(user) != name) return false;
  const QString typed = platform::clipped(password);
  if (isHash(stored)) {
    if (sodium_init() < 0) return false;
    QByteArray plain = typed.toUtf8();
    const QByteArray hash = stored.toLatin1();
    const bool ok = crypto_pwhash_str_verify(hash.constData(), plain.constData(),
                                             static_cast<unsigned long long>(plain.size())) == 0;
    sodium_memzero(plain.data(), static_cast<size_t>(plain.size()));
    return ok;
  }
  if (typed != stored) return false;
  if (const Result<QString> hashed = hashSuperAdminPassword(typed); hashed) {
    // The plain value is replaced once it has served; a failure keeps it.
    (void)ini.setValue(section, QStringLiteral("Password"), hashed.value());
    (void)ini.save();
  }
  return true;
}

Status updateUpdateCounters(data::DataContext& context, int fechaUltimaAct, int consecutivoAct) {
  const QString table = QStringLiteral("sConfiguracion");
  const data::TableDef* def = context.dictionary().table(table);
  if (!def) return Error{QString::fromLatin1(kCountersFailedText), {}};
  const auto column = [&](const char* label) {
    return context.dialect().column(*def->field(QString::fromLatin1(label)));
  };
  data::SqlFile& sql = context.sqlFile();
  if (!sql.open()) return Error{QString::fromLatin1(kCountersFailedText), {}};
  sql.clear();
  const QString statement =
      QStringLiteral("UPDATE %1 SET %2 = :fecha, %3 = :consecutivo")
          .arg(context.sqlTableName(table), column("FECHAULTIMAACT"), column("CONSECUTIVOACT"));
  const bool ran = sql.exec(statement, {{QStringLiteral(":fecha"), fechaUltimaAct},
                                        {QStringLiteral(":consecutivo"), consecutivoAct}});
  const QString error = sql.errorText();
  sql.close();
  if (!ran) return Error{QString::fromLatin1(kCountersFailedText), error};
  return {};
}

}  // namespace orvek::admin
