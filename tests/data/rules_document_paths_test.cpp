/*
 * Checks how document paths are put together from the values of database rows. The builders join a
 * fixed folder under Documentos with a name freed of trailing blanks, some add an extension, and a
 * name that is blank or would leave the folder gives nullopt.
 */
#include <gtest/gtest.h>

#include "data/rules/document_paths.h"

using namespace orvek::data::rules;

namespace {

TEST(DocumentPaths, BuiltFromRows) {
  // Chapter numbers are padded to two digits, so 5 becomes 05.
  EXPECT_EQ(chapterNotePath(5), "Documentos/Capitulos/CAPITULO 05.rtf");
  EXPECT_EQ(chapterNotePath(98), "Documentos/Capitulos/CAPITULO 98.rtf");
  EXPECT_EQ(sectionNotePath(u"XVI"), "Documentos/Secciones/SECCION XVI.rtf");
  // The first four characters of the code name the note, so 84713001 leads to 8471.rtf; a shorter
  // code is used whole.
  EXPECT_EQ(explanatoryNotePath(u"84713001  "), "Documentos/Notas Explicativas/8471.rtf");
  EXPECT_EQ(explanatoryNotePath(u"84"), "Documentos/Notas Explicativas/84.rtf");
  EXPECT_EQ(explanatoryNotePath(u""), std::nullopt);
  EXPECT_EQ(regulationDocumentPath(u"SALUD   ", u"acuerdo salud.pdf  "),
            "Documentos/Regulaciones/SALUD/acuerdo salud.pdf");
  EXPECT_EQ(priorPermitDocumentPath(u"a.doc"), "Documentos/Requisitos Previos/a.doc");
  EXPECT_EQ(quotaDocumentPath(u"c.rtf"), "Documentos/Cupos/c.rtf");
  EXPECT_EQ(countervailingResolutionPath(u"RES 2020    "), "Documentos/Cuotas Compensatorias/RES 2020.rtf");
  // A blank key gives no path at all, not a file named only by its extension.
  EXPECT_EQ(countervailingResolutionPath(u"      "), std::nullopt);
  EXPECT_EQ(annexCriterionPath(u"crit 5"), "Documentos/Anexos RCG/crit 5.doc");
  EXPECT_EQ(annexCriterionPath(u""), std::nullopt);
  EXPECT_EQ(aladiDocumentPath(u"ace55.rtf"), "Documentos/Aladi/ace55.rtf");
  EXPECT_EQ(prosecDocumentPath(u"p.pdf"), "Documentos/Prosec/p.pdf");
  EXPECT_EQ(immexDocumentPath(u"i.rtf"), "Documentos/IMMEX/i.rtf");
  EXPECT_EQ(rulesOfOriginDocumentPath(u"r.rtf"), "Documentos/Reglas Origen/r.rtf");
  EXPECT_EQ(estimatedPriceDocumentPath(u"e.rtf"), "Documentos/Precios Estimados/e.rtf");
  EXPECT_EQ(lawDocumentPath(u"Ley Aduanera.rtf"), "Documentos/Leyes/Ley Aduanera.rtf");
  EXPECT_EQ(rulesDocumentPath(2024, u"rgce.rtf"), "Documentos/Reglas SHCP/Reglas/2024/rgce.rtf");
  EXPECT_EQ(rulesAnnexPath(2024, u"Anexo 22"), "Documentos/Reglas SHCP/Anexos/2024/Anexo 22.rtf");
  // Backslashes become slashes, and a subfolder below the fixed folder is allowed.
  EXPECT_EQ(extraDocumentPath(u"sub\\guia.pdf"), "Documentos/Varios/sub/guia.pdf");
  EXPECT_EQ(updateNotePath(123), "Documentos/Actualizacion/123.rtf");
}

TEST(DocumentPaths, NamesFromRowsStayInsideTheirFolder) {
  // Covers parent steps at the start and in the middle, rooted paths, share names, drive letters
  // with and without a separator, and empty or blank names.
  const char16_t* refused[] = {u"..\\..\\Windows\\win.ini",
                               u"../secret",
                               u"a/../../b",
                               u"/etc/passwd",
                               u"\\\\server\\share\\x",
                               u"C:\\x.rtf",
                               u"c:x",
                               u"",
                               u"   "};
  for (const char16_t* name : refused) {
    EXPECT_EQ(documentPath(u"Documentos/Varios", name), std::nullopt)
        << QString::fromUtf16(name).toStdString();
  }
  // Folder and file name both come from the row, so a parent step is refused in either.
  EXPECT_EQ(regulationDocumentPath(u"..", u"x.rtf"), std::nullopt);
  EXPECT_EQ(regulationDocumentPath(u"SALUD", u"..\\x.rtf"), std::nullopt);
  // Two dots inside a longer name are no parent step, and a leading ./ is dropped.
  EXPECT_EQ(documentPath(u"Documentos/Varios", u"./a..b.rtf"), "Documentos/Varios/a..b.rtf");
}

}  // namespace
