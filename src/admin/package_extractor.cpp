#include "admin/package_extractor.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <zip.h>

#include "platform/program_paths.h"

namespace orvek::admin {

namespace {

const QString kUnzipError = QStringLiteral("Error al descomprimir: ");

struct ZipHandle {
  zip_t* zip = nullptr;
  ~ZipHandle() {
    if (zip != nullptr) zip_discard(zip);
  }
};

struct Entry {
  zip_uint64_t index = 0;
  QString clean;  // "/"-separated relative path
  bool folder = false;
};

// The entry's clean path, or an empty text with `why` when it is refused.
QString cleanName(const QByteArray& raw, QString& why) {
  if (raw.contains('\0')) {
    why = QStringLiteral("nombre con NUL");
    return {};
  }
  QString name = QString::fromUtf8(raw);
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (name.startsWith(QLatin1Char('/')) || (name.size() >= 2 && name.at(1) == QLatin1Char(':'))) {
    why = QStringLiteral("ruta absoluta");
    return {};
  }
  if (name.contains(QLatin1Char(':'))) {
    why = QStringLiteral("nombre no válido");
    return {};
  }
  auto clean = platform::cleanDataPath(name);
  if (!clean) {
    why = QStringLiteral("ruta fuera de la carpeta");
    return {};
  }
  return clean.value();
}

// The folder of `relative` below base, each step matched without regard to
// case and created when missing.
Result<QString> ensureFolder(const QString& base, const QString& relative) {
  QString current = base;
  for (const QString& part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    auto step = platform::resolveForWriting(current, part);
    if (!step) return step.error();
    if (!QDir().mkpath(step.value()))
      return Error{kUnzipError, QStringLiteral("no se pudo crear ") + step.value()};
    current = step.value();
  }
  return current;
}

}  // namespace

Result<PackageExtractor::Outcome> PackageExtractor::extract(const QString& zipPath,
                                                            const QString& targetFolder,
                                                            QString* refusedEntry) {
  int code = 0;
  ZipHandle handle;
  handle.zip = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &code);
  if (handle.zip == nullptr) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return Error{kUnzipError, text};
  }
  // Check every entry before writing anything.
  std::vector<Entry> entries;
  const zip_int64_t count = zip_get_num_entries(handle.zip, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(handle.zip, index, ZIP_FL_ENC_RAW, &st) != 0 || (st.valid & ZIP_STAT_NAME) == 0)
      return Error{kUnzipError, QString::fromUtf8(zip_strerror(handle.zip))};
    const QByteArray rawName(st.name);
    const QString shown = QString::fromUtf8(rawName);
    QString why;
    if (rawName.isEmpty()) why = QStringLiteral("nombre vacío");
    Entry e;
    e.index = index;
    e.folder = rawName.endsWith('/') || rawName.endsWith('\\');
    if (why.isEmpty()) e.clean = cleanName(rawName, why);
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (why.isEmpty() && zip_file_get_external_attributes(handle.zip, index, 0, &system, &attributes) == 0 &&
        system == ZIP_OPSYS_UNIX) {
      const mode_t mode = static_cast<mode_t>(attributes >> 16);
      if (S_ISLNK(mode))
        why = QStringLiteral("enlace simbólico");
      else if (S_ISCHR(mode) || S_ISBLK(mode) || S_ISFIFO(mode) || S_ISSOCK(mode))
        why = QStringLiteral("dispositivo");
      else if (S_ISDIR(mode))
        e.folder = true;
    }
    if (!why.isEmpty()) {
      if (refusedEntry != nullptr) *refusedEntry = shown;
      return Error{kUnzipError, shown + QStringLiteral(" (") + why + QStringLiteral(")")};
    }
    entries.push_back(e);
  }
  Outcome out;
  for (const Entry& e : entries) {
    const qsizetype slash = e.clean.lastIndexOf(QLatin1Char('/'));
    auto folder =
        ensureFolder(targetFolder, e.folder ? e.clean : e.clean.left(std::max<qsizetype>(slash, 0)));
    if (!folder) return Error{kUnzipError, folder.error().text()};
    if (e.folder) continue;
    auto path = platform::resolveForWriting(folder.value(), e.clean.mid(slash + 1));
    if (!path) return Error{kUnzipError, path.error().text()};
    zip_file_t* file = zip_fopen_index(handle.zip, e.index, 0);
    if (file == nullptr) return Error{kUnzipError, QString::fromUtf8(zip_strerror(handle.zip))};
    QSaveFile target(path.value());
    bool ok = target.open(QIODevice::WriteOnly);
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    while (ok) {
      const zip_int64_t n = zip_fread(file, chunk.data(), static_cast<zip_uint64_t>(chunk.size()));
      if (n < 0) ok = false;
      if (n <= 0) break;
      ok = target.write(chunk.constData(), n) == n;
    }
    zip_fclose(file);
    if (!ok || !target.commit())
      return Error{kUnzipError, e.clean + QStringLiteral(": ") + target.errorString()};
    out.written << path.value();
  }
  return out;
}

}  // namespace orvek::admin
