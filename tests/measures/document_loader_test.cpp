#include "measures/document_loader.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextTable>

#include <gtest/gtest.h>

#include "support/test_files.h"

namespace orvek::measures {
namespace {

TEST(DecodeTextFile, DetectsUtf8OrWindows1252) {
  struct Case {
    QByteArray bytes;
    const char* expected;
  };
  const Case cases[] = {
      {QByteArray("M\xc3\xa1quinas y se\xc3\xb1or"), "Máquinas y señor"},
      {QByteArray("\xef\xbb\xbf"
                  "Art\xc3\xad"
                  "culo"),
       "Artículo"},
      {QByteArray("M\xe1quinas y se\xf1or \x80 \x93x\x94"), "Máquinas y señor € “x”"},
      {QByteArray("solo ascii"), "solo ascii"},
      {QByteArray("mezcla \xc3\xa1 y \xe1"), "mezcla Ã¡ y á"},  // not valid UTF-8: all of it is Windows-1252
      {QByteArray(), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(decodeTextFile(c.bytes), QString::fromUtf8(c.expected)) << c.expected;
}

class DocumentLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  QString file(const QString& name, const QByteArray& bytes) {
    const QString path = dir_.path() + QLatin1Char('/') + name;
    EXPECT_TRUE(test::writeAll(path, bytes));
    return path;
  }
  // A stand-in for antiword: records its arguments, one per line, and answers as told.
  QString fakeAntiword(const QByteArray& body) {
    const QString path =
        file(QStringLiteral("antiword%1").arg(++fakes_),
             "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + dir_.path().toUtf8() + "/args.txt\"\n" + body);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
  }
  QTemporaryDir dir_;
  int fakes_ = 0;
};

TEST_F(DocumentLoaderTest, ShowsEachKindAsItsText) {
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* expected;
  };
  const Case cases[] = {
      {"ley.rtf", R"({\rtf1\ansi Art\'edculo \u241?})", "Artículo ñ"},
      {"LEY.RTF", R"({\rtf1 Mayusculas})", "Mayusculas"},
      {"falso.rtf", "Texto sin formato RTF \xe1", "Texto sin formato RTF á"},
      {"notas.txt", "Linea uno\r\nL\xednea dos", "Linea uno\nLínea dos"},
      {"notas8.TXT", "L\xc3\xadnea", "Línea"},
      {"pagina.htm",
       "<html><body><p>Hola <b>mundo</b></p><img src=\"http://ejemplo.com/x.png\"></body></html>",
       "Hola mundo"},
  };
  for (const Case& c : cases) {
    auto doc = DocumentLoader().load(file(QString::fromUtf8(c.name), c.bytes));
    ASSERT_TRUE(doc.ok()) << c.name << ": " << doc.error().message.toStdString();
    EXPECT_EQ((*doc)->toPlainText().trimmed().remove(QChar(0xFFFC)).trimmed(), QString::fromUtf8(c.expected))
        << c.name;
    EXPECT_TRUE((*doc)->isUndoRedoEnabled() == false);
  }
}

TEST_F(DocumentLoaderTest, HtmlLoadsNothingItRefersTo) {
  const QString image = file(QStringLiteral("foto.png"), "not really a picture");
  auto doc = DocumentLoader().load(
      file(QStringLiteral("p.htm"), "<img src=\"foto.png\"><img src=\"file://" + image.toUtf8() + "\">"));
  ASSERT_TRUE(doc.ok());
  EXPECT_FALSE((*doc)->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("foto.png"))).isValid());
  EXPECT_FALSE((*doc)->resource(QTextDocument::ImageResource, QUrl::fromLocalFile(image)).isValid());
}

TEST_F(DocumentLoaderTest, FailuresGiveTheReason) {
  struct Case {
    QString path;
    const char* reasonPart;
  };
  const Case cases[] = {
      {dir_.path() + QStringLiteral("/falta.rtf"), "no existe"},
      {dir_.path() + QStringLiteral("/falta.doc"), "no existe"},
      {file(QStringLiteral("guia.pdf"), "%PDF"), "no se muestra"},
      {file(QStringLiteral("programa.exe"), "MZ"), "no se muestra"},
      {dir_.path(), "no se muestra"},
  };
  for (const Case& c : cases) {
    auto doc = DocumentLoader().load(c.path);
    ASSERT_FALSE(doc.ok()) << c.path.toStdString();
    EXPECT_TRUE(doc.error().message.contains(QString::fromUtf8(c.reasonPart)))
        << doc.error().message.toStdString();
  }
  QDir(dir_.path()).mkdir(QStringLiteral("carpeta.rtf"));
  auto folder = DocumentLoader().load(dir_.path() + QStringLiteral("/carpeta.rtf"));
  ASSERT_FALSE(folder.ok());
}

TEST_F(DocumentLoaderTest, WordDocumentsGoThroughAntiwordWithAnArgumentList) {
  DocumentLoader::Options options;
  options.antiword = fakeAntiword("printf 'P\\303\\241rrafo uno\\n\\nP\\303\\241rrafo dos\\n'\n");
  const QString doc = file(QStringLiteral("Ley vieja; rm -rf x.doc"), "\xd0\xcf\x11\xe0");
  auto loaded = DocumentLoader(options).load(doc);
  ASSERT_TRUE(loaded.ok()) << loaded.error().message.toStdString();
  EXPECT_EQ((*loaded)->toPlainText(), QString::fromUtf8("Párrafo uno\n\nPárrafo dos\n"));
  const QStringList args =
      QString::fromUtf8(test::readAll(dir_.path() + "/args.txt")).split('\n', Qt::SkipEmptyParts);
  EXPECT_EQ(args, (QStringList{"-m", "UTF-8.txt", "-w", "0", doc}));
}

TEST_F(DocumentLoaderTest, AntiwordIsFoundOnThePath) {
  const QString fake = fakeAntiword("printf 'Texto de Word\\n'\n");
  const QString onPath = dir_.path() + QStringLiteral("/bin/antiword");
  ASSERT_TRUE(QDir().mkpath(dir_.path() + QStringLiteral("/bin")));
  ASSERT_TRUE(QFile::copy(fake, onPath));
  QFile::setPermissions(onPath, QFile::ReadOwner | QFile::ExeOwner);
  const QByteArray oldPath = qgetenv("PATH");
  qputenv("PATH", QFile::encodeName(dir_.path() + QStringLiteral("/bin:")) + oldPath);
  auto loaded = DocumentLoader().load(file(QStringLiteral("ley.DOC"), "\xd0\xcf\x11\xe0"));
  qputenv("PATH", oldPath);
  ASSERT_TRUE(loaded.ok()) << loaded.error().message.toStdString();
  EXPECT_EQ((*loaded)->toPlainText(), QStringLiteral("Texto de Word\n"));
  EXPECT_TRUE(QFile::exists(dir_.path() + QStringLiteral("/args.txt")));
}

TEST_F(DocumentLoaderTest, AntiwordFailuresAreReported) {
  const QString doc = file(QStringLiteral("ley.doc"), "no es Word");
  struct Case {
    QString program;
    const char* reasonPart;
  };
  const Case cases[] = {
      {QStringLiteral("antiword-no-instalado-xyz"), "no está instalado"},
      {dir_.path() + QStringLiteral("/no-existe/antiword"), "no está instalado"},
      {fakeAntiword("echo 'ley.doc is not a Word Document.' >&2\nexit 1\n"), "is not a Word Document"},
      {fakeAntiword("exit 3\n"), "código de salida 3"},
  };
  for (const Case& c : cases) {
    DocumentLoader::Options options;
    options.antiword = c.program;
    auto loaded = DocumentLoader(options).load(doc);
    ASSERT_FALSE(loaded.ok()) << c.program.toStdString();
    EXPECT_TRUE(loaded.error().message.contains(QString::fromUtf8(c.reasonPart)))
        << loaded.error().message.toStdString();
  }
}

TEST_F(DocumentLoaderTest, AntiwordThatHangsIsStopped) {
  DocumentLoader::Options options;
  options.antiword = fakeAntiword("exec sleep 30\n");
  options.antiwordTimeoutMs = 300;
  auto loaded = DocumentLoader(options).load(file(QStringLiteral("ley.doc"), "x"));
  ASSERT_FALSE(loaded.ok());
  EXPECT_TRUE(loaded.error().message.contains(QStringLiteral("a tiempo")));
}

TEST_F(DocumentLoaderTest, RealAntiwordRefusesAFileThatIsNotWord) {
  if (QStandardPaths::findExecutable(QStringLiteral("antiword")).isEmpty())
    GTEST_SKIP() << "antiword not installed";
  auto loaded = DocumentLoader().load(file(QStringLiteral("falso.doc"), "Esto no es un documento de Word"));
  ASSERT_FALSE(loaded.ok());
  EXPECT_TRUE(loaded.error().message.startsWith(QStringLiteral("antiword no pudo convertir el documento")))
      << loaded.error().message.toStdString();
}

}  // namespace
}  // namespace orvek::measures
