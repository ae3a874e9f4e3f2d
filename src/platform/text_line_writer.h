#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include "platform/result.h"

namespace orvek::platform {

// Outcome of WriteTextToFile; the numbers are those the export, report and log
// writers know.
enum class WriteTextResult : int {
  Written = 0,      // the line was written and the file closed
  CannotOpen = 1,   // the file could be neither opened nor created
  ShortWrite = 2,   // fewer bytes were written than the line holds
  CannotClose = 3,  // the file could not be closed
  CannotSeek = 4,   // the end of the file could not be reached
};

// The bytes WriteTextToFile appends for a text: the single form-feed byte when
// the text without trailing blanks is one form feed (a page break, no line
// break); otherwise the text in Windows-1252 (characters outside it become '?';
// its own trailing blanks kept) followed by CR LF. An empty text gives CR LF.
// Lines are never cut: a line of any length is written whole with its CR LF.
QByteArray textFileLine(const QString& text);
// The bytes of textFileLine appended to `out`.
void appendTextFileLine(QByteArray& out, QStringView text);

// Appends the text as one line to the file, creating the file (mode 0666 less
// the umask) when it does not exist. The file name loses its trailing blanks and
// is otherwise used whole; backslashes are not translated (pass a local path).
// The file is opened, written at its end and closed on every call, so lines of
// two threads or programs appending to one file do not interleave within a line.
// A file that cannot be positioned (a pipe or a device) is written where it
// stands. Shows nothing; a failed line leaves the file as it was except for what
// a short write put there. Reentrant.
WriteTextResult WriteTextToFile(const QString& text, const QString& fileName);

// The result as an error for the user (Spanish, naming the file); an empty
// message for Written.
Error writeTextError(WriteTextResult result, const QString& fileName);

// WriteTextToFile as a Status, for callers that report the failure.
Status appendTextLine(const QString& text, const QString& fileName);

}  // namespace orvek::platform
