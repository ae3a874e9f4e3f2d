#include "shell/db_owner.h"

#include "shell/connection_settings.h"

namespace orvek::shell {

namespace {

QString trimmedRight(const QString& s) {
  qsizetype n = s.size();
  while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
  return s.left(n);
}

}  // namespace

QString buildDbOwner(const ConnectionSettings& settings) {
  const QString server = trimmedRight(settings.server);
  const QString database = trimmedRight(settings.databaseName);
  if (settings.useWindowsAuthentication != 0) return server + QLatin1Char(',') + database;

  const QString user = trimmedRight(settings.userName);
  const QString password = trimmedRight(settings.password);
  const QString remote = trimmedRight(settings.remoteMachineName);
  const QString instance = remote.isEmpty() ? QString() : QLatin1Char('\\') + remote;
  QString head;
  if (settings.port != 0)
    head = QLatin1Char('"') + server + QLatin1Char(',') + QString::number(settings.port) + QLatin1Char('"');
  else
    head = server;
  return head + instance + QLatin1Char(',') + database + QLatin1Char(',') + user + QLatin1Char(',') +
         password;
}

}  // namespace orvek::shell
