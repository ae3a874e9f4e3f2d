/*
 * Keeps the arguments as one joined string and answers questions about switches by searching it.
 * Switches appended for the connection settings land in the same string, so later holds() calls
 * see them as if they had been typed.
 */
#include "shell/command_line.h"

#include "shell/connection_settings.h"

namespace orvek::shell {

CommandLine::CommandLine(const QStringList& argumentsWithoutProgram)
    : text_(argumentsWithoutProgram.join(QLatin1Char(' '))) {}

bool CommandLine::holds(const QString& switchText) const {
  // A plain substring search: "/nettalklog" is also found inside "/nettalklogerrors". An empty
  // switch is refused first because every string contains the empty one.
  return !switchText.isEmpty() && text_.contains(switchText, Qt::CaseSensitive);
}

void CommandLine::append(const QString& switchText) { text_ += QLatin1Char(' ') + switchText; }

void applyConnectionDiagnostics(CommandLine& commandLine, const ConnectionSettings& settings) {
  const QString debug = QString::fromLatin1(kDebugFmAll);
  const QString deep = QString::fromLatin1(kGoInDeep);
  // Only the value 1 asks for a switch, and the holds() test makes a second call add nothing.
  if (settings.debugLogging == 1 && !commandLine.holds(debug)) commandLine.append(debug);
  if (settings.goInDeep == 1 && !commandLine.holds(deep)) commandLine.append(deep);
}

QStringList networkBannerLines(const CommandLine& commandLine, const QString& programPath, bool atStart) {
  // Tested before the other switches, so it silences the banner even beside "/netall".
  if (commandLine.holds(QStringLiteral("/netnolog"))) return {};
  const bool asked = commandLine.holds(QStringLiteral("/nettalklog")) ||
                     commandLine.holds(QStringLiteral("/nettalklogerrors")) ||
                     commandLine.holds(QStringLiteral("/neterrors")) ||
                     commandLine.holds(QStringLiteral("/netall"));
  if (!asked) return {};
  const QString path = programPath.toLower();
  QStringList lines;
  lines << QStringLiteral("[Nettalk Template] NetTalk Template version 3.40")
        << QStringLiteral("[Nettalk Template] Runtime version 6.3");
  if (atStart)
    lines << QStringLiteral("[Nettalk Template] NetTalk Object version 3.40 in application ") + path;
  else
    lines << QStringLiteral("[Nettalk Template] Closing Down NetTalk (Object) version 3.40 in application ") +
                 path;
  return lines;
}

}  // namespace orvek::shell
