/*
 * Turns report pages into a PDF that replaces the file at the path. writePdf clears the path
 * first, then streams the pages through a QPdfWriter into a QSaveFile, which keeps them in a
 * temporary file until commit() renames it into place. The helpers supply the page layout, the XMP
 * packet and the failure text.
 */
#include "kits/report/pdf_output.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace orvek::report {

namespace {

QString xmlEscaped(const QString& text) { return text.toHtmlEscaped(); }

// XMP packet carrying the fields that the writer's own document information has
// no setter for (author, subject, keywords).
QByteArray xmpMetadata(const PdfMetadata& metadata) {
  // The multi-argument arg() fills all places in one pass, so a title that itself contains "%2" is
  // not replaced by the author.
  QString xmp =
      QStringLiteral(
          "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
          "<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
          "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
          "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'"
          " xmlns:pdf='http://ns.adobe.com/pdf/1.3/' xmlns:xmp='http://ns.adobe.com/xap/1.0/'>\n"
          "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>%1</rdf:li></rdf:Alt></dc:title>\n"
          "<dc:creator><rdf:Seq><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>\n"
          "<dc:description><rdf:Alt><rdf:li xml:lang='x-default'>%3</rdf:li></rdf:Alt></dc:description>\n"
          "<pdf:Keywords>%4</pdf:Keywords>\n"
          "<xmp:CreatorTool>%5</xmp:CreatorTool>\n"
          "</rdf:Description>\n"
          "</rdf:RDF>\n"
          "</x:xmpmeta>\n"
          "<?xpacket end='w'?>")
          .arg(xmlEscaped(metadata.title), xmlEscaped(metadata.author), xmlEscaped(metadata.subject),
               xmlEscaped(metadata.keywords), xmlEscaped(metadata.creator));
  return xmp.toUtf8();
}

// QPageLayout turns a landscape page itself, so the size must go in as portrait: 11 by 8.5 inches
// is passed as 8.5 by 11. The margins are zero so that the writer's width and height span the
// whole sheet.
QPageLayout pageLayoutOf(const PageSetup& setup) {
  QSizeF portrait = setup.paperSize;
  if (setup.landscape) portrait.transpose();
  QPageSize size = setup.standardPaper ? QPageSize(*setup.standardPaper)
                                       : QPageSize(portrait / kUnitsPerInch, QPageSize::Inch);
  return QPageLayout(size, setup.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

Error failure(const QString& path, const QString& reason) {
  return Error{QStringLiteral("No se pudo escribir el archivo PDF %1: ").arg(path), reason};
}

}  // namespace

Status writePdf(const PageList& pages, const PageSetup& setup, const QString& path,
                const PdfMetadata& metadata) {
  if (path.trimmed().isEmpty()) return failure(path, QStringLiteral("no se indicó el nombre del archivo"));
  QFileInfo info(path);
  // exists() follows links and is false for a dangling one, hence the second test.
  if (info.exists() || info.isSymLink()) {
    if (info.isDir()) return failure(path, QStringLiteral("existe una carpeta con ese nombre"));
    QFile old(path);
    if (!old.remove()) return failure(path, old.errorString());
  }
  if (!info.absoluteDir().exists()) return failure(path, QStringLiteral("la carpeta no existe"));

  QSaveFile file(path);
  // Without this a folder that refuses the temporary file could get the PDF written in place, and
  // a failure would leave half a file.
  file.setDirectWriteFallback(false);
  if (!file.open(QIODevice::WriteOnly)) return failure(path, file.errorString());
  {
    // The writer must be destroyed before the error check and commit(), so that its output has
    // reached the file by then.
    QPdfWriter writer(&file);
    writer.setPageLayout(pageLayoutOf(setup));
    writer.setTitle(metadata.title);
    writer.setCreator(metadata.creator);
    if (!metadata.author.isEmpty() || !metadata.subject.isEmpty() || !metadata.keywords.isEmpty()) {
      writer.setDocumentXmpMetadata(xmpMetadata(metadata));
    }
    QPainter painter;
    if (!painter.begin(&writer)) return failure(path, QStringLiteral("no se pudo iniciar el documento"));
    QRectF target(0, 0, writer.width(), writer.height());
    for (int index = 0; index < pages.count(); ++index) {
      // begin() has already started the first page, so three pages need two calls.
      if (index > 0) writer.newPage();
      pages.render(index, painter, target);
    }
    painter.end();
  }
  if (file.error() != QFileDevice::NoError) {
    // Taken before cancelWriting(), which sets an error of its own.
    QString reason = file.errorString();
    file.cancelWriting();
    return failure(path, reason);
  }
  if (!file.commit()) return failure(path, file.errorString());
  return {};
}

}  // namespace orvek::report
