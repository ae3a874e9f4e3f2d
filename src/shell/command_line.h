#pragma once

#include <QString>
#include <QStringList>

namespace orvek::shell {

struct ConnectionSettings;

// The process command line as the program's own diagnostics read it: the
// arguments after the program name joined by blanks. Switches may be appended
// during start-up (the connection settings ask for kit diagnostics); nothing is
// ever removed. Belongs to the start-up thread; read-only once the frame runs.
class CommandLine {
 public:
  CommandLine() = default;
  explicit CommandLine(const QStringList& argumentsWithoutProgram);

  const QString& text() const { return text_; }
  // True when the command line holds the switch (case as written).
  bool holds(const QString& switchText) const;
  void append(const QString& switchText);

 private:
  QString text_;
};

inline constexpr char kShowConnectErrors[] = "/ShowConnectErrors";
inline constexpr char kDebugFmAll[] = "/debugfmall";
inline constexpr char kGoInDeep[] = "/goindeep";

// Appends "/debugfmall" and "/goindeep" when the settings ask for them and the
// command line does not hold them yet, each once, in that order.
void applyConnectionDiagnostics(CommandLine& commandLine, const ConnectionSettings& settings);

// Network diagnostics: the three banner lines written to the network trace at
// start (atStart) or shutdown, or none when no network switch asks for them or
// "/netnolog" is present. programPath is the program's full path.
QStringList networkBannerLines(const CommandLine& commandLine, const QString& programPath, bool atStart);

}  // namespace orvek::shell
