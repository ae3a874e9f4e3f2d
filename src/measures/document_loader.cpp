/*
 * Turns a document file into a LegalDocument ready for display. load picks the route from the file
 * name alone: Word files go through wordText and its outside process, and the other accepted kinds
 * are read whole by readFile and then decoded or parsed. Plain text and converted Word text both
 * end in setPlainText. A failure at any stage is returned as an error, so the caller doesn't
 * receive a partly filled document. The loader keeps no state between loads except its options.
 */
#include "measures/document_loader.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>

#include "measures/rtf_reader.h"
#include "platform/windows1252.h"

namespace orvek::measures {
namespace {

Error failure(const QString& reason) { return Error{reason, {}}; }

Result<QByteArray> readFile(const QString& path) {
  QFile file(path);
  const QFileInfo info(path);
  if (!info.exists()) return failure(QStringLiteral("el archivo no existe"));
  if (!info.isFile()) return failure(QStringLiteral("no es un archivo"));
  if (!file.open(QIODevice::ReadOnly)) {
    return failure(QStringLiteral("no se pudo abrir el archivo (%1)").arg(file.errorString()));
  }
  QByteArray bytes = file.readAll();
  // readAll has no failure result of its own and may return part of the file, so the error state
  // must be asked afterwards.
  if (file.error() != QFileDevice::NoError) {
    return failure(QStringLiteral("no se pudo leer el archivo (%1)").arg(file.errorString()));
  }
  return bytes;
}

void setPlainText(LegalDocument& doc, const QString& text) {
  doc.setDefaultFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  doc.setPlainText(text);
}

}  // namespace

QString decodeTextFile(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // decode returns a lazy object; storing it in a QString runs the conversion, so hasError is
  // meaningful only after this line.
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) {
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
  }
  // "Fracción" saved as Windows-1252 holds the byte F3 before an "n", which is not valid UTF-8, so
  // such a file lands here and keeps its accent.
  return platform::fromWindows1252(bytes);
}

Result<QString> DocumentLoader::wordText(const QString& path) const {
  // An absolute path is used as it stands; any other value is searched for on PATH, and the result
  // is empty when nothing is found.
  const QString program = QFileInfo(options_.antiword).isAbsolute()
                              ? options_.antiword
                              : QStandardPaths::findExecutable(options_.antiword);
  if (program.isEmpty() || !QFileInfo(program).isExecutable()) {
    return failure(QStringLiteral(
        "para mostrar documentos de Word (.doc) se requiere el programa antiword, que no está instalado"));
  }
  QProcess process;
  process.setProgram(program);
  // -w 0: one line per paragraph; the file goes last, as an absolute path so it never reads as a switch.
  process.setArguments({QStringLiteral("-m"), QStringLiteral("UTF-8.txt"), QStringLiteral("-w"),
                        QStringLiteral("0"), QFileInfo(path).absoluteFilePath()});
  // With the null device as input, the converter reads end of file at once instead of waiting for
  // data.
  process.setStandardInputFile(QProcess::nullDevice());
  process.start(QIODevice::ReadOnly);
  if (!process.waitForStarted(options_.antiwordTimeoutMs)) {
    return failure(QStringLiteral("no se pudo ejecutar antiword (%1)").arg(process.errorString()));
  }
  if (!process.waitForFinished(options_.antiwordTimeoutMs)) {
    process.kill();
    // A short wait lets the killed process end before the QProcess object is destroyed.
    process.waitForFinished(1000);
    return failure(QStringLiteral("antiword no terminó de convertir el documento a tiempo"));
  }
  const QByteArray out = process.readAllStandardOutput();
  // An exit code means something only after a normal exit, so a crash is tested first. Error
  // output is taken in the local encoding, whereas the text itself is UTF-8 because of the -m
  // argument.
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    QString why = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    if (why.isEmpty()) why = QStringLiteral("código de salida %1").arg(process.exitCode());
    return failure(QStringLiteral("antiword no pudo convertir el documento: %1").arg(why));
  }
  return QString::fromUtf8(out);
}

Result<std::unique_ptr<LegalDocument>> DocumentLoader::load(const QString& path) const {
  const DocumentKind kind = documentKind(path);
  // Turned away by name before any file access, so even a missing PDF gets this reason.
  if (kind == DocumentKind::Pdf || kind == DocumentKind::Other) {
    return failure(QStringLiteral("este tipo de archivo no se muestra en el sistema"));
  }
  auto doc = std::make_unique<LegalDocument>();
  doc->setUndoRedoEnabled(false);
  if (kind == DocumentKind::Doc) {
    // Checked before wordText, so a missing document is reported as such even where antiword isn't
    // installed.
    if (!QFileInfo::exists(path)) return failure(QStringLiteral("el archivo no existe"));
    Result<QString> text = wordText(path);
    if (!text) return text.error();
    setPlainText(*doc, *text);
    return doc;
  }
  Result<QByteArray> bytes = readFile(path);
  if (!bytes) return bytes.error();
  switch (kind) {
    case DocumentKind::Rtf: {
      // Some documents named .rtf are plain text; show them as such rather than refuse them.
      if (!RtfReader::looksLikeRtf(*bytes)) {
        setPlainText(*doc, decodeTextFile(*bytes));
        break;
      }
      const Status s = RtfReader().read(*bytes, *doc);
      if (!s) return s.error();
      break;
    }
    case DocumentKind::Txt:
      setPlainText(*doc, decodeTextFile(*bytes));
      break;
    case DocumentKind::Htm:
      doc->setHtml(decodeTextFile(*bytes));
      break;
    // The remaining kinds have already returned above.
    default:
      break;
  }
  return doc;
}

}  // namespace orvek::measures
