#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QString>

// The numbered messages of the table access layer and the one reporter through
// which they reach the user. The reporter is process-wide and is called from
// whatever thread the failing table belongs to; an implementation that shows
// windows must hand the message to the GUI thread itself.
namespace orvek::data {

enum class MessageLevel {
  Informs,  // a message with an OK button
  Asks,     // a Yes/No question; No cancels the operation
  Ends,     // the message, then the program ends through the program-end hook
};

// Message numbers of the layer.
enum DataMessageNumber {
  MsgRetrievalError = 1,
  MsgAccessDenied = 2,
  MsgAddError = 4,
  MsgConfirmCancel = 5,  // a form closed with changes: cancel them?
  MsgChangedByOther = 7,
  MsgChangedByOtherShown = 8,
  MsgConfirmDelete = 11,
  MsgCreateError = 12,
  MsgDeleteError = 13,
  MsgDuplicateKey = 15,
  MsgFieldNotInList = 17,
  MsgOpenError = 26,
  MsgUpdateError = 28,
  MsgKeyNotRebuilt = 29,
  MsgInvalidKey = 30,
  MsgRecordLocked = 31,
  MsgRestrictDelete = 33,
  MsgRestrictUpdate = 34,
  MsgAutoNumberFailed = 35,
  MsgDeleteRetry = 36,
  MsgUsedBeforeOpen = 42,
};

// Errors that the layer itself finds (not the server), with the runtime's
// numbers; %ErrorText shows them as "text (number)".
enum RuntimeError {
  ErrFileNotFound = 2,
  ErrRecordNotAvailable = 33,
  ErrRecordNotFound = 35,
  ErrFileNotOpen = 37,
  ErrCreatesDuplicateKey = 40,
  ErrInvalidKey = 74,
  ErrRecordChanged = 89,
};

// "File Not Open (37)": the error's text and its number.
QString runtimeErrorText(RuntimeError error);

// A value that its field cannot hold as the database keeps it (beyond the
// range of its type or its digits): "El valor 257 no cabe en el campo LISTO
// (22003)", with the SQL state of a numeric value out of range, as the servers
// report it.
QString valueOutOfRangeText(const QString& field, const QString& value);

struct DataMessage {
  int number = 0;
  MessageLevel level = MessageLevel::Informs;
  QString title;
  QString text;  // with the placeholders %File, %Field, %Message, %ErrorText
};

// The message of that number; nullptr for a number the layer does not have.
const DataMessage* findDataMessage(int number);

// Values of the placeholders.
struct MessageArgs {
  QString file;       // %File: the table's label (a text file's current path)
  QString field;      // %Field: a field description
  QString message;    // %Message: the caller's text (key description, rule list)
  QString errorText;  // %ErrorText: "server message (code)" or "runtime text (number)"
};

// Shown in place of details whose read failed (the server did not answer),
// so that a failed read is never taken for a statement about the goods.
inline constexpr char16_t kUnreadDetails[] = u"No se pudo leer esta información de la base de datos.";

// The text appended to a message of level Ends.
inline constexpr char16_t kEndsSuffix[] = u"  Press OK to end this application";

// A message as the user sees it: placeholders replaced; for Ends the suffix
// already appended.
struct ShownMessage {
  int number = 0;
  MessageLevel level = MessageLevel::Informs;
  QString title;
  QString text;
  QString procedure;  // the window procedure the table belongs to; may be empty
};

// Replaces the placeholders of message `number` and, for Ends, appends the
// suffix. `level`, when given, replaces the message's own level.
ShownMessage formatDataMessage(int number, const MessageArgs& args, const QString& procedure = {},
                               std::optional<MessageLevel> level = std::nullopt);

class ErrorReporter {
 public:
  virtual ~ErrorReporter() = default;
  // Shows the message and waits for the user. For Asks returns true for Yes;
  // for the other levels the result is ignored.
  virtual bool show(const ShownMessage& message) = 0;
};

// The reporter in use. The default writes to the Qt log and answers No; the UI
// installs a message-box reporter at start-up and tests a recording one.
std::shared_ptr<ErrorReporter> errorReporter();
// Installs `reporter` (nullptr restores the default) and returns the previous one.
std::shared_ptr<ErrorReporter> setErrorReporter(std::shared_ptr<ErrorReporter> reporter);

// Called after a message of level Ends has been shown. The shell installs the
// frame's orderly close (which writes what it writes at close); the default asks
// the Qt event loop to exit with code 1, or exits the process when none runs.
using ProgramEndHook = std::function<void(const ShownMessage&)>;
ProgramEndHook setProgramEndHook(ProgramEndHook hook);
void endProgram(const ShownMessage& cause);

// Formats and shows message `number` through `reporter` (the process-wide one
// when nullptr); for Ends runs the program-end hook afterwards. Returns the
// answer to an Asks message, false otherwise.
bool reportDataMessage(int number, const MessageArgs& args, const QString& procedure = {},
                       ErrorReporter* reporter = nullptr, std::optional<MessageLevel> level = std::nullopt);

}  // namespace orvek::data
