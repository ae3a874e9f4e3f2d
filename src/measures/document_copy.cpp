/*
 * Copies a document by reading the whole source into memory, writing those bytes out and reading
 * the result back for comparison. A step that fails returns at once with its reason, and an empty
 * Status means success. The source is read before the target is touched, so an unreadable document
 * can't cost the user an existing file.
 */
#include "measures/document_copy.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace orvek::measures {
namespace {

Error failure(const QString& reason, const QString& detail = {}) {
  return Error{detail.isEmpty() ? reason : reason + QStringLiteral(" (") + detail + QLatin1Char(')'), {}};
}

}  // namespace

Status copyDocument(const QString& source, const QString& target) {
  if (target.trimmed().isEmpty()) return failure(QStringLiteral("no se indicó el archivo destino"));
  QFile in(source);
  if (!QFileInfo::exists(source)) return failure(QStringLiteral("el documento no existe"));
  if (!in.open(QIODevice::ReadOnly))
    return failure(QStringLiteral("no se pudo abrir el documento"), in.errorString());
  const QByteArray bytes = in.readAll();
  if (in.error() != QFileDevice::NoError) {
    return failure(QStringLiteral("no se pudo leer el documento"), in.errorString());
  }
  in.close();

  const QFileInfo targetInfo(target);
  // Canonical paths resolve links and relative parts, so two spellings of one file count as the
  // same. The target must exist first, because a missing file has an empty canonical path.
  if (targetInfo.exists() && targetInfo.canonicalFilePath() == QFileInfo(source).canonicalFilePath())
    return {};
  if (targetInfo.isDir()) return failure(QStringLiteral("el destino es una carpeta"));

  // Written to a temporary file beside the target and renamed at the end: a failed copy leaves
  // any earlier file of that name as it was.
  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly))
    return failure(QStringLiteral("no se pudo crear el archivo"), out.errorString());
  // write returns -1 on error, so this test catches both a failure and a short write.
  if (out.write(bytes) != bytes.size()) {
    const QString why = out.errorString();
    out.cancelWriting();
    return failure(QStringLiteral("no se pudo escribir el archivo"), why);
  }
  // QSaveFile puts the new content under the target name only here.
  if (!out.commit()) return failure(QStringLiteral("no se pudo escribir el archivo"), out.errorString());

  QFile check(target);
  if (!check.open(QIODevice::ReadOnly)) {
    return failure(QStringLiteral("no se pudo comprobar la copia"), check.errorString());
  }
  if (check.readAll() != bytes) return failure(QStringLiteral("la copia no es igual al documento"));
  return {};
}

}  // namespace orvek::measures
