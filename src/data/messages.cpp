/*
 * Turns a message number and its arguments into finished text, shows it through a reporter and,
 * for the level that ends the program, runs a hook. reportDataMessage() is the full path: it
 * formats, picks the caller's reporter or the process-wide one, shows, and then ends the program
 * or returns the answer. The process-wide reporter and hook share one mutex, which guards only
 * reading and replacing them; both are called with the mutex released, so they may block or
 * install replacements themselves.
 */
#include "data/messages.h"

#include <cstdlib>
#include <mutex>

#include <QCoreApplication>
#include <QtGlobal>

namespace orvek::data {

namespace {

// Looked up by number with a linear search, so the order is free but a number must stay unique:
// the first match wins. The level given here is a default that a caller of formatDataMessage() can
// replace.
const DataMessage kMessages[] = {
    {1, MessageLevel::Informs, QStringLiteral("Error de Retribución"),
     QStringLiteral("Error: (%ErrorText) al intentar acceder al registro de tabla %File .  Regresando a "
                    "ventana previa.")},
    {2, MessageLevel::Informs, QStringLiteral("Acceso Denegado"),
     QStringLiteral("No pudo obtener acceso de escritura en Tabla %File")},
    {4, MessageLevel::Informs, QStringLiteral("Error en Agregar"),
     QStringLiteral("Un error fue experimentado durante la creación del registro. Error: %ErrorText.")},
    {5, MessageLevel::Asks, QStringLiteral("Cambios no seran Realizados!"),
     QStringLiteral("¿Desea Ud.cancelar?")},
    {7, MessageLevel::Informs, QStringLiteral("Registro no fue Actualizado"),
     QStringLiteral("El registro puede haber sido fue modificado por otra estación.")},
    {8, MessageLevel::Informs, QStringLiteral("Registro no Actualizado"),
     QStringLiteral(
         "Este registro fue modificado por otra estación. Los cambios serán mostrados ahora. Use el "
         "botón Ditto or Ctrl+' para restaurar sus cambios.")},
    {11, MessageLevel::Asks, QStringLiteral("Confirmar Borrado"),
     QStringLiteral("¿ Está seguro que desea eliminar el registro seleccionado?")},
    {12, MessageLevel::Ends, QStringLiteral("Error en creación de Tabla"),
     QStringLiteral("Error: (%ErrorText) creando %File.")},
    {13, MessageLevel::Informs, QStringLiteral("Registro no fue Borrado"),
     QStringLiteral("Un error (%ErrorText) fue experimentado al borrar del Archivo %File .")},
    {15, MessageLevel::Informs, QStringLiteral("Error Clave Duplicada"),
     QStringLiteral("Agregar este registro crea una clave duplicada para la clave: %Message")},
    {17, MessageLevel::Informs, QStringLiteral("Error en Valor"),
     QStringLiteral("El valor del campo %Field debe estar en esta lista : %Message.")},
    {26, MessageLevel::Ends, QStringLiteral("Error de Acceso"),
     QStringLiteral("Archivo (%File) no pudo ser abierto.  Error: %ErrorText.")},
    {28, MessageLevel::Informs, QStringLiteral("Registro no fue Actualizado"),
     QStringLiteral("Un error (%ErrorText) fue experimentado al realizar cambioses to the %File file.")},
    {29, MessageLevel::Ends, QStringLiteral("Clave no fue reconstruida"),
     QStringLiteral("Error: (%ErrorText) reparando clave para tabla: %File.")},
    {30, MessageLevel::Informs, QStringLiteral("Clave Inválida"),
     QStringLiteral("%File : Clave inválida. Clave debe ser reconstruida.")},
    {31, MessageLevel::Informs, QStringLiteral("Registro NO leido"),
     QStringLiteral("Un registro bloqueado por otra terminal fue encontrado al leer de tabla %File .")},
    {33, MessageLevel::Informs, QStringLiteral("Error de Integridad Referencial (Borrado)"),
     QStringLiteral("Este registro esta siendo referenciado desde la tabla %File. Este registro no puede ser "
                    "eliminado mientras exista esta referencia.")},
    {34, MessageLevel::Informs, QStringLiteral("Error de Integridad Referencial (Actualización)"),
     QStringLiteral(
         "Este registro esta siendo referenciado desde la tabla %File. Los campo(s) linkeado(s) fueron "
         "configurados para que no permitan el cambio (RESTRICT en DCT) y serán vueltos a su valor "
         "original.")},
    {35, MessageLevel::Asks, QStringLiteral("Error AutoNumeración"),
     QStringLiteral(
         "Los intentos para numerar automaticamente han fallado. Error: %ErrorText. ¿ Intentar nuevamente?")},
    {36, MessageLevel::Asks, QStringLiteral("Error en Borrar Registro"),
     QStringLiteral("Un error fue experimentado al borrar el registro. ¿Desea intentar borrar nuevamente?")},
    {42, MessageLevel::Ends, QStringLiteral("Error de Uso"),
     QStringLiteral("Se ha intentado utilizar la tabla (%File) antes de estar ABIERTA")},
};

// The fallback when no other reporter is installed. Its false counts as No, so a question that
// nobody can see cancels the operation.
class LogReporter : public ErrorReporter {
 public:
  bool show(const ShownMessage& m) override {
    qWarning("%s: %s", qUtf8Printable(m.title), qUtf8Printable(m.text));
    return false;
  }
};

void defaultEnd(const ShownMessage&) {
  // The test is for an application object, not for a running loop. QCoreApplication::exit() only
  // requests the exit and returns, so in that case control goes back to whoever reported the
  // message; std::exit() does not return.
  if (QCoreApplication::instance()) {
    QCoreApplication::exit(1);
    return;
  }
  std::exit(EXIT_FAILURE);
}

std::mutex& lock() {
  // A local static is created on first call, so reporters and hooks can be installed even while
  // other global objects are being initialised.
  static std::mutex m;
  return m;
}

// Returns a reference to the shared slot itself, so callers must hold lock() for as long as they
// use it. currentEndHook() has the same rule.
std::shared_ptr<ErrorReporter>& currentReporter() {
  static std::shared_ptr<ErrorReporter> r = std::make_shared<LogReporter>();
  return r;
}

ProgramEndHook& currentEndHook() {
  static ProgramEndHook h = defaultEnd;
  return h;
}

}  // namespace

QString runtimeErrorText(RuntimeError error) {
  // A number outside the enum matches no case and keeps this empty text, so the result shows just
  // the number in parentheses.
  const char* text = "";
  switch (error) {
    case ErrFileNotFound:
      text = "File Not Found";
      break;
    case ErrRecordNotAvailable:
      text = "Record Not Available";
      break;
    case ErrRecordNotFound:
      text = "Record Not Found";
      break;
    case ErrFileNotOpen:
      text = "File Not Open";
      break;
    case ErrCreatesDuplicateKey:
      text = "Creates Duplicate Key";
      break;
    case ErrInvalidKey:
      text = "Invalid Key";
      break;
    case ErrRecordChanged:
      text = "Record Changed By Another Station";
      break;
  }
  return QStringLiteral("%1 (%2)").arg(QLatin1String(text)).arg(static_cast<int>(error));
}

QString valueOutOfRangeText(const QString& field, const QString& value) {
  // The two-argument arg() replaces both markers in one pass, so a value that itself contains "%2"
  // is shown as typed.
  return QStringLiteral("El valor %1 no cabe en el campo %2 (22003)").arg(value, field);
}

const DataMessage* findDataMessage(int number) {
  for (const DataMessage& m : kMessages)
    if (m.number == number) return &m;
  return nullptr;
}

ShownMessage formatDataMessage(int number, const MessageArgs& args, const QString& procedure,
                               std::optional<MessageLevel> level) {
  ShownMessage out;
  out.number = number;
  out.procedure = procedure;
  const DataMessage* m = findDataMessage(number);
  if (!m) {
    // An unknown number still yields a showable message with the caller's error text. It returns
    // before `level` is applied, so it stays at Informs and cannot ask a question or end the
    // program.
    out.title = QStringLiteral("Sistema");
    out.text = args.errorText;
    return out;
  }
  out.level = level.value_or(m->level);
  out.title = m->title;
  // One pass so that a value holding a placeholder's name is not replaced again.
  const QString& t = m->text;
  QString text;
  text.reserve(t.size() + 64);
  for (qsizetype i = 0; i < t.size();) {
    if (t.at(i) == u'%') {
      // Pairs each placeholder with the argument member that fills it. No name is the beginning of
      // another, so the order of the entries does not matter; a new name that broke this would
      // have to stand before the shorter one.
      static const struct {
        QLatin1StringView name;
        const QString MessageArgs::*value;
      } kPlaceholders[] = {{QLatin1StringView("%ErrorText"), &MessageArgs::errorText},
                           {QLatin1StringView("%Message"), &MessageArgs::message},
                           {QLatin1StringView("%Field"), &MessageArgs::field},
                           {QLatin1StringView("%File"), &MessageArgs::file}};
      bool replaced = false;
      for (const auto& p : kPlaceholders) {
        if (QStringView(t).mid(i).startsWith(p.name)) {
          text += args.*(p.value);
          // Skips the whole placeholder in the template: in message 30, "%File" at position 0 is
          // replaced and reading goes on at position 5. The inserted text is not scanned.
          i += p.name.size();
          replaced = true;
          break;
        }
      }
      if (replaced) continue;
    }
    // Reached for ordinary characters and also for a percent sign that starts no known
    // placeholder, which is kept as it is.
    text += t.at(i);
    ++i;
  }
  // Tests the level in effect, not the table's, so a message raised to Ends gets the suffix and
  // one lowered from Ends does not.
  if (out.level == MessageLevel::Ends) text += QString::fromUtf16(kEndsSuffix);
  out.text = text;
  return out;
}

std::shared_ptr<ErrorReporter> errorReporter() {
  std::lock_guard g(lock());
  // The copy is made under the lock and shares ownership, so the reporter stays alive for the
  // caller even if another thread replaces it.
  return currentReporter();
}

std::shared_ptr<ErrorReporter> setErrorReporter(std::shared_ptr<ErrorReporter> reporter) {
  std::lock_guard g(lock());
  auto previous = currentReporter();
  // The slot is never left null, which lets reportDataMessage() use it without a check.
  currentReporter() = reporter ? std::move(reporter) : std::make_shared<LogReporter>();
  // Ownership of the old reporter passes to the caller, so if this was its last owner it is
  // destroyed after the lock is released.
  return previous;
}

ProgramEndHook setProgramEndHook(ProgramEndHook hook) {
  std::lock_guard g(lock());
  ProgramEndHook previous = currentEndHook();
  // An empty function becomes the default, because calling an empty std::function in endProgram()
  // would throw.
  currentEndHook() = hook ? std::move(hook) : ProgramEndHook(defaultEnd);
  return previous;
}

void endProgram(const ShownMessage& cause) {
  ProgramEndHook hook;
  {
    // The hook is copied in this inner block so that the lock is free before it runs. std::mutex
    // is not recursive: a hook that set a new hook or reported another message would otherwise
    // lock it twice.
    std::lock_guard g(lock());
    hook = currentEndHook();
  }
  hook(cause);
}

bool reportDataMessage(int number, const MessageArgs& args, const QString& procedure, ErrorReporter* reporter,
                       std::optional<MessageLevel> level) {
  const ShownMessage shown = formatDataMessage(number, args, procedure, level);
  // Holds a share of the process-wide reporter until the function returns, as show() may wait for
  // the user while another thread installs a new one. A reporter passed in is not owned and must
  // outlive the call.
  std::shared_ptr<ErrorReporter> keep;
  if (!reporter) {
    keep = errorReporter();
    reporter = keep.get();
  }
  const bool answer = reporter->show(shown);
  // Runs only after show() has returned, so the user sees the cause first. The hook may return,
  // and then the caller gets false and must cope with going on.
  if (shown.level == MessageLevel::Ends) endProgram(shown);
  // The level in effect decides: a question lowered to Informs returns false even if the reporter
  // returned true.
  return shown.level == MessageLevel::Asks && answer;
}

}  // namespace orvek::data
