#include "data/text_file_table.h"

#include <QDir>
#include <QFileInfo>

#include "data/data_context.h"
#include "platform/windows1252.h"

namespace orvek::data {

namespace {

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

QString rtrimmed(const QString& s) {
  qsizetype n = s.size();
  while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
  return s.left(n);
}

}  // namespace

TextFile::TextFile(DataContext& context, const TableDef& def)
    : TableObject(context, def), fileName_(def.fileName) {}

TextFile::~TextFile() = default;

QString TextFile::resolvedPath() const { return QDir::current().absoluteFilePath(fileName_); }

bool TextFile::openStorage(QString& error, int& message) {
  const QString path = resolvedPath();
  if (!QFileInfo::exists(path)) {
    QFile make(path);
    if (!make.open(QIODevice::WriteOnly)) {
      error = make.errorString() + QStringLiteral(" (2)");
      message = MsgCreateError;
      return false;
    }
  }
  const Status s = openFile();
  if (!s) {
    error = s.error().detail;
    message = MsgOpenError;
    return false;
  }
  return true;
}

void TextFile::closeStorage() { closeFile(); }

Status TextFile::create() {
  closeFile();
  file_ = std::make_unique<QFile>(resolvedPath());
  if (!file_->open(QIODevice::ReadWrite | QIODevice::Truncate)) {
    const QString text = file_->errorString();
    file_.reset();
    return Error{QStringLiteral("No se pudo crear el archivo: "), text};
  }
  pending_.clear();
  return {};
}

Status TextFile::openFile() {
  closeFile();
  const QString path = resolvedPath();
  if (!QFileInfo::exists(path))
    return Error{QStringLiteral("No se pudo abrir el archivo: "), runtimeErrorText(ErrFileNotFound)};
  file_ = std::make_unique<QFile>(path);
  if (!file_->open(QIODevice::ReadWrite) && !file_->open(QIODevice::ReadOnly)) {
    const QString text = file_->errorString();
    file_.reset();
    return Error{QStringLiteral("No se pudo abrir el archivo: "), text};
  }
  startReading();
  return {};
}

void TextFile::closeFile() {
  if (file_) file_->close();
  file_.reset();
  pending_.clear();
  utf8_ = false;
  lineNumber_ = 0;
  readStatus_ = {};
  valueCount_ = 0;
}

Status TextFile::setPosition() {
  if (!file_) return Error{QStringLiteral("Archivo no abierto: "), fileName_};
  startReading();
  return {};
}

void TextFile::startReading() {
  pending_.clear();
  lineNumber_ = 0;
  readStatus_ = {};
  valueCount_ = 0;
  file_->seek(0);
  utf8_ = file_->peek(3) == QByteArray(kUtf8Mark);
  if (utf8_) file_->seek(3);
}

bool TextFile::readLine(QString& line, QString* lineEnd) {
  if (!file_ || file_->atEnd()) return false;
  QByteArray bytes = file_->readLine();
  ++lineNumber_;
  qsizetype end = bytes.size();
  if (end > 0 && bytes.at(end - 1) == '\n') --end;
  if (end > 0 && bytes.at(end - 1) == '\r') --end;
  if (lineEnd) *lineEnd = QString::fromLatin1(bytes.constData() + end, bytes.size() - end);
  bytes.truncate(end);
  line = utf8_ ? QString::fromUtf8(bytes) : platform::fromWindows1252(bytes);
  return true;
}

bool TextFile::tryNext() {
  if (!readStatus_) return false;
  QString text;
  QString lineEnd;
  if (!readLine(text, &lineEnd)) return false;
  record_.clear();
  if (def_->storage != Storage::DelimitedFile) {
    valueCount_ = 1;
    if (record_.size() > 0) record_.setAt(0, text);
    return true;
  }
  if (text.isEmpty()) {
    valueCount_ = 0;
    return true;
  }
  // A quoted value open at a line end goes on over the next line.
  const qint64 firstLine = lineNumber_;
  QStringList values;
  while (!splitCsvRecord(text, values)) {
    QString more;
    QString moreEnd;
    if (!readLine(more, &moreEnd)) {
      valueCount_ = 0;
      readStatus_ = Error{QStringLiteral("Un valor entre comillas no se cierra antes del fin del archivo; "
                                         "comienza en la línea "),
                          QString::number(firstLine)};
      return false;
    }
    text += lineEnd + more;
    lineEnd = moreEnd;
  }
  valueCount_ = static_cast<int>(values.size());
  const int n = qMin(record_.size(), valueCount_);
  for (int i = 0; i < n; ++i) record_.setAt(i, values[i]);
  return true;
}

Status TextFile::add() {
  if (!file_ || !file_->isWritable())
    return Error{QStringLiteral("Archivo no abierto para escribir: "), fileName_};
  QString line;
  if (def_->storage == Storage::DelimitedFile) {
    QStringList values;
    for (int i = 0; i < record_.size(); ++i) values << rtrimmed(record_.at(i).toString());
    line = joinCsvLine(values);
  } else if (record_.size() > 0) {
    line = rtrimmed(record_.at(0).toString());
  }
  file_->seek(file_->size());
  const QByteArray bytes = platform::toWindows1252(line) + "\r\n";
  if (file_->write(bytes) != bytes.size())
    return Error{QStringLiteral("Error al escribir el archivo: "), file_->errorString()};
  file_->flush();
  return {};
}

QStringList TextFile::splitCsvLine(const QString& line) {
  QStringList out;
  splitCsvRecord(line, out);
  return out;
}

bool TextFile::splitCsvRecord(QStringView text, QStringList& out) {
  out.clear();
  QString current;
  bool quoted = false;
  bool wasQuoted = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (quoted) {
      if (c == QLatin1Char('"')) {
        if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
          current += QLatin1Char('"');
          ++i;
        } else {
          quoted = false;
        }
      } else {
        current += c;
      }
      continue;
    }
    if (c == QLatin1Char(',')) {
      out << current;
      current.clear();
      wasQuoted = false;
    } else if (c == QLatin1Char('"') && current.isEmpty() && !wasQuoted) {
      quoted = true;
      wasQuoted = true;
    } else {
      current += c;
    }
  }
  out << current;
  return !quoted;
}

QString TextFile::joinCsvLine(const QStringList& values) {
  QStringList parts;
  for (const QString& v : values) {
    if (v.contains(QLatin1Char(',')) || v.contains(QLatin1Char('"'))) {
      QString q = v;
      q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
      parts << QLatin1Char('"') + q + QLatin1Char('"');
    } else {
      parts << v;
    }
  }
  return parts.join(QLatin1Char(','));
}

}  // namespace orvek::data
