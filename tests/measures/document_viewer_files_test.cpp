/*
 * Runs the PROSEC listing, the monthly publications file and the list statements against a filled
 * database, and compares the bytes on disk or the column values. SetUp fills the tables and then
 * builds the context, the runner on top of it and the SQL forms, which the generators use together
 * with a temporary program folder. The listing returns a path or an error and makes its folder;
 * the month file returns a bare path, needs its folder to exist, and tells of failures only
 * through the message callback.
 */
#include <QDate>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "kits/statements/sql_file_statement_runner.h"
#include "measures/chapter_documents.h"
#include "measures/extra_documents.h"
#include "measures/law_documents.h"
#include "measures/prosec.h"
#include "measures/publications_log.h"
#include "measures/rules_documents.h"
#include "platform/text_lines_file.h"
#include "support/test_database.h"
#include "support/test_files.h"
#include "tariff/tariff_fixture.h"

namespace orvek::measures {
namespace {

QByteArray blanks(int n) { return QByteArray(n, ' '); }

// The files the PROSEC window and the publications log write, from the fixture's
// rows, on every backend: byte for byte the same.
class DocumentViewerFiles : public test::BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    // A skip in the base SetUp returns from that function only, so this one has to stop by itself
    // before it touches the database.
    if (IsSkipped()) return;
    ASSERT_EQ(tariff::fixture::buildDocuments(db()), QString());
    ASSERT_TRUE(folder_.isValid());
    context_ = std::make_unique<data::DataContext>(data::orvekDictionary(), db());
    runner_ = std::make_unique<statements::SqlFileStatementRunner>(*context_);
    forms_ = data::SqlForms::forContext(*context_);
  }
  void TearDown() override {
    // The runner was built on *context_ and the context on db(), so they go in reverse order,
    // before the base class ends its own part. After a skip both pointers are null and reset()
    // does nothing.
    runner_.reset();
    context_.reset();
    BackendTest::TearDown();
  }

  // Runs the statement and keeps one column, in row order. A failed run is recorded as a test
  // failure and gives an empty list; an index past the end of a row gives empty texts, since
  // value() returns a default there.
  QStringList column(const data::Statement& statement, int index) {
    QStringList values;
    const auto rows = runner_->run(statement);
    EXPECT_TRUE(rows.ok()) << (rows.ok() ? std::string() : rows.error().text().toStdString());
    if (rows)
      for (const QStringList& row : *rows) values << row.value(index);
    return values;
  }

  // With no list given, the messages are dropped. A test that passes one can count them, which
  // matters because the returned path looks the same after a failure.
  QString monthFile(int year, int month, QStringList* messages = nullptr) {
    return generateMonthFile(*runner_, forms_, folder_.path(), year, month, file_,
                             [messages](const QString& m) {
                               if (messages) *messages << m;
                             });
  }

  QTemporaryDir folder_;
  std::unique_ptr<data::DataContext> context_;
  std::unique_ptr<statements::SqlFileStatementRunner> runner_;
  data::SqlForms forms_;
  // One object serves successive months in the same test, so each run must leave it ready to
  // create another file.
  platform::TextLinesFile file_;
};

TEST_P(DocumentViewerFiles, SectorListingOfArticleFourAndFive) {
  QStringList messages;
  // Collects what the generator reports. The list must still be empty after the three listings
  // that succeed.
  auto report = [&](const QString& m) { messages << m; };
  // A new installation has no document tree: the listing folder is made.
  const auto art4 = generateProsecListing(*runner_, forms_, folder_.path(), QStringLiteral("4"),
                                          QStringLiteral("XIX"), report);
  ASSERT_TRUE(art4.ok()) << art4.error().text().toStdString();
  EXPECT_EQ(*art4, folder_.path() + QStringLiteral("/Documentos/Prosec/Fracciones Prosec/Art4_SecXIX.txt"));
  // The description fills a field of 150 characters; this one has 26, which leaves 124 blanks.
  const QByteArray description = QByteArray("Automotriz y de autopartes") + blanks(150 - 26);
  const QByteArray expected =
      "\r\n"
      "\r\n"
      "         ARTICULO: 4to         SECTOR:XIX    " +
      description +
      "\r\n"
      "\r\n"
      "\r\n"
      "            FRACCION                SECTOR                  TASA                  DOF\r\n"
      "\r\n" +
      blanks(13) + "8471" + blanks(26) + "XIX     " + blanks(21) + "5    " + blanks(20) + "02/02/22\r\n" +
      blanks(13) + "84713001" + blanks(18) + "XIX     " + blanks(21) + "Ex.  " + blanks(20) + "24/12/20\r\n" +
      blanks(13) + "847141" + blanks(22) + "XIX     " + blanks(21) + "0    " + blanks(20) + "01/01/21\r\n" +
      blanks(13) + "84714901" + blanks(18) + "XIX     " + blanks(21) + "12345" + blanks(20) + "03/03/23\r\n";
  EXPECT_EQ(test::readAll(*art4), expected);

  const auto art5 = generateProsecListing(*runner_, forms_, folder_.path(), QStringLiteral("5"),
                                          QStringLiteral("XIX"), report);
  ASSERT_TRUE(art5.ok());
  EXPECT_TRUE(art5->endsWith(QStringLiteral("/Art5_SecXIX.txt")));
  EXPECT_TRUE(test::readAll(*art5).endsWith(blanks(13) + "85171201" + blanks(18) + "XIX     " + blanks(21) +
                                            "Ex.  " + blanks(20) + "24/12/20\r\n"));
  EXPECT_EQ(test::readAll(*art4), expected) << "the file of article 4 stays beside it";

  // A sector without lines for the article: the seven header lines only.
  const auto empty = generateProsecListing(*runner_, forms_, folder_.path(), QStringLiteral("5"),
                                           QStringLiteral("II"), report);
  ASSERT_TRUE(empty.ok());
  // Counted by line ends: two blank lines, the article line, two more blank ones, the column
  // titles and a last blank one.
  EXPECT_EQ(test::readAll(*empty).count("\r\n"), 7);
  EXPECT_TRUE(messages.isEmpty());

  // A key that would leave the folder is refused; nothing is written.
  const auto refused = generateProsecListing(*runner_, forms_, folder_.path(), QStringLiteral("4"),
                                             QStringLiteral("../x"), report);
  EXPECT_FALSE(refused.ok());
  EXPECT_FALSE(QFileInfo::exists(folder_.path() + QStringLiteral("/Documentos/Prosec/x.txt")));
}

TEST_P(DocumentViewerFiles, ListingThatCannotBeWrittenIsAnError) {
  // A file where the listing folder should be.
  ASSERT_TRUE(test::writeAll(folder_.path() + QStringLiteral("/Documentos/Prosec/Fracciones Prosec"), "x"));
  // The regular file written above takes the folder's name, so the folder cannot be made. The
  // callback is left empty, and the failure has to arrive in the result, naming the listing file.
  const auto written =
      generateProsecListing(*runner_, forms_, folder_.path(), QStringLiteral("4"), QStringLiteral("XIX"), {});
  ASSERT_FALSE(written.ok());
  EXPECT_TRUE(written.error().text().contains(QStringLiteral("Art4_SecXIX.txt")));
}

TEST_P(DocumentViewerFiles, MonthFiles) {
  // This does two jobs: it makes the Publicaciones folder, which generateMonthFile does not do,
  // and it leaves a longer old file whose tail would show if the new one did not replace it.
  ASSERT_TRUE(test::writeAll(folder_.path() + QStringLiteral("/Documentos/Publicaciones/Marzo2024.txt"),
                             QByteArray("un archivo anterior mucho más largo\r\n").repeated(40)));
  QStringList messages;
  const QString march = monthFile(2024, 3, &messages);
  EXPECT_EQ(march, folder_.path() + QStringLiteral("/Documentos/Publicaciones/Marzo2024.txt"));
  // The file holds one byte for each accented letter, as in Latin-1, not UTF-8. The literals below
  // are split after some escapes because a hex escape in C++ swallows every hex digit that
  // follows: "\xcdA" would be read as one number.
  const QByteArray heading = "\r\n         PUBLICACIONES DEL MES DE MARZO DEL A\xd1O 2024\r\n\r\n";
  const QByteArray expected =
      heading +
      "\r\n  FECHA 01 Mar 24      BANCO DE M\xc9XICO\r\n\r\n"
      "        PUBLICACION -  Tipo de cambio.\r\n"
      "\r\n  FECHA 05 Mar 24      SECRETAR\xcd"
      "A DE ECONOM\xcd"
      "A\r\n\r\n"
      "        PUBLICACION -  Acuerdo que modifica el diverso por el que se establecen "
      "reglas.\r\n"
      "\r\n  FECHA 05 Mar 24      SECRETAR\xcd"
      "A DE HACIENDA Y CR\xc9"
      "DITO P\xda"
      "BLICO\r\n\r\n"
      "        PUBLICACION -  Resoluci\xf3n Miscel\xe1nea Fiscal para 2024.\r\n"
      "\r\n  FECHA 31 Mar 24      SECRETAR\xcd"
      "A DE ECONOM\xcd"
      "A\r\n\r\n"
      "        PUBLICACION -  Decreto PROSEC.\r\n";
  EXPECT_EQ(test::readAll(march), expected);
  EXPECT_TRUE(messages.isEmpty());

  EXPECT_EQ(test::readAll(monthFile(2024, 5)),
            "\r\n         PUBLICACIONES DEL MES DE MAYO DEL A\xd1O 2024\r\n\r\n")
      << "a month without entries: three lines";

  // The first and the last day both belong to the month, and 2024 is a leap year, so the 29th has
  // to appear.
  const QByteArray february = test::readAll(monthFile(2024, 2));
  EXPECT_TRUE(february.contains("FECHA 01 Feb 24"));
  EXPECT_TRUE(february.contains("FECHA 29 Feb 24"));
  EXPECT_FALSE(february.contains("enero")) << "31 January is not in February";
  EXPECT_FALSE(february.contains("Mar 24"));
  EXPECT_TRUE(
      test::readAll(monthFile(2023, 12)).startsWith("\r\n         PUBLICACIONES DEL MES DE DICIEMBRE DEL A"));
}

TEST_P(DocumentViewerFiles, MonthFileWithoutItsFolderReportsEachStep) {
  QStringList messages;
  // May 2024 has no entries, so only the three heading lines are tried. One message for the
  // create, one for the open and three for the lines make five: the run goes on after the first
  // failure.
  const QString path = monthFile(2024, 5, &messages);
  EXPECT_FALSE(QFileInfo::exists(path));
  // Stops the test here if the count is off, as the lines below index into the list.
  ASSERT_EQ(messages.size(), 5);
  EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Error al crear archivo: ")));
  EXPECT_TRUE(messages[0].endsWith(QStringLiteral("(3)")));
  EXPECT_TRUE(messages[1].startsWith(QStringLiteral("Error al abrir TXT: ")));
  for (int i = 2; i < 5; ++i) EXPECT_TRUE(messages[i].startsWith(QStringLiteral("Error al agregar en TXT:")));
}

TEST_P(DocumentViewerFiles, ListsComeInTheirFixedOrder) {
  EXPECT_EQ(column(lawListStatement(forms_), 1),
            (QStringList{"Código Fiscal de la Federación", "Ley Aduanera", "Ley de Comercio Exterior"}));
  EXPECT_EQ(column(lawByNameStatement(forms_, QStringLiteral("Ley de Comercio Exterior")), 0),
            QStringList{"Ley de Comercio Exterior.rtf"});
  EXPECT_EQ(column(lawByNameStatement(forms_, QStringLiteral("Ley que no existe")), 0), QStringList());
  EXPECT_EQ(column(chapterListStatement(forms_), 0), (QStringList{"1", "84", "85"}));
  EXPECT_EQ(column(rulesYearsStatement(forms_), 0), (QStringList{"2023", "2024"}));
  // By file name "2a RM 2024.rtf" would come first, since "2" sorts before "R"; the list is
  // ordered by something else.
  EXPECT_EQ(column(rulesOfYearStatement(forms_, 2024), 0), (QStringList{"RGCE 2024.rtf", "2a RM 2024.rtf"}));
  EXPECT_EQ(column(annexesOfYearStatement(forms_, 2024), 0), (QStringList{"Anexo 1", "Anexo 22"}));
  EXPECT_EQ(column(rulesConfigurationYearStatement(forms_), 0), QStringList{"2000"});
  // The database's year is compared with the clock of the machine that runs the test, so both must
  // be in the same year.
  EXPECT_EQ(column(serverYearStatement(forms_), 0),
            QStringList{QString::number(QDate::currentDate().year())});
  EXPECT_EQ(column(extraDocumentsStatement(forms_), 1),
            (QStringList{"Circular aduanera", "Guía de importación", "Manual en Word", "Tabla de tasas"}));
  EXPECT_EQ(column(sectorsStatement(forms_), 0), (QStringList{"I", "II", "XIX"}));
  // Not the head of the list above, which starts with "I".
  EXPECT_EQ(column(firstSectorStatement(forms_), 0), QStringList{"XIX"});
  EXPECT_EQ(column(prosecPublicationsStatement(forms_), 2),
            (QStringList{"Decreto PROSEC 2020", "Decreto PROSEC 2021"}));
  EXPECT_EQ(column(publicationYearsStatement(forms_), 0), (QStringList{"2023", "2024"}));
  // As text, "8471" sorts before "84713001" and drops out, while "8471410199" falls between
  // "847141" and "84714901" despite its length.
  EXPECT_EQ(column(repProsecStatement(forms_, QStringLiteral("4"), QStringLiteral("XIX"), false,
                                      QStringLiteral("84713001"), QStringLiteral("84714901")),
                   2),
            (QStringList{"84713001", "847141", "8471410199", "84714901"}))
      << "bounds compared as text, both included";
  EXPECT_EQ(column(repProsecStatement(forms_, QStringLiteral("4"), QStringLiteral("XIX"), false,
                                      QStringLiteral("84714901"), QStringLiteral("8471")),
                   2),
            QStringList())
      << "a lower bound above the upper one: no rows";
}

// TEST_P only defines the cases; they run for the backends supplied here.
ORVEK_INSTANTIATE_BACKENDS(DocumentViewerFiles);

}  // namespace
}  // namespace orvek::measures
