/*
 * Checks what happens when a tariff line is printed, saved as PDF or mailed, without a real
 * window, dialog or report. A Recorder stands in for all the action's collaborators: it hands out
 * callbacks, implements the report interface itself, and appends each request to one list of
 * steps, so a test can compare both what was asked and in which order. A test first sets the
 * outcome the report should return and the file the save dialog should choose, then runs the
 * action and reads the recorded steps, requests and mails. The remaining tests call the path,
 * extension, refusal and menu helpers directly.
 */
#include "tariff/line_report_actions.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "data/data_context.h"
#include "data/dictionary.h"

using namespace orvek::tariff;
using orvek::report::MailRequest;
using orvek::report::ReportOutcome;
using orvek::report::ReportRequest;

namespace {

// The two refusals differ in one letter: the print text has "dígitos" with the accent, the mail
// text "digitos" without it. They are compared exactly, so merging them into one constant would
// make one of the comparisons fail.
const QString kPrintRefusal =
    QStringLiteral("Fracción invalida, favor de seleccionar fracciones de 8 dígitos.");
const QString kMailRefusal =
    QStringLiteral("Fracción invalida, favor de seleccionar fracciones de 8 digitos.");

// The fixed id 7 and picture path come back in the recorded step, which is why the tests expect
// "report 7 /fotos/vaca.jpg" whatever the code. Nothing here checks the code, so malformed ones
// can be passed in.
ReportLine line(const QString& code, const QString& dotted) {
  ReportLine l;
  l.sysId = 7;
  l.fraccion = code;
  l.fraccionPunto = dotted;
  l.picture = QStringLiteral("/fotos/vaca.jpg");
  return l;
}

// Records, in order, what an action asked of its window and of the line
// report.
struct Recorder : LineReporter {
  // Mutable, like the requests, because showLineReport() is a const override and still has to
  // record its call.
  mutable QStringList steps;
  mutable std::vector<ReportRequest> requests;
  std::vector<MailRequest> mails;
  // Left at its default, this reads as a cancelled report: neither written nor failed.
  ReportOutcome outcome;  // what the report returns
  // Left empty, it plays a cancelled dialog.
  QString chosen;         // what the save dialog returns
  QString saveDialogStart;

  // Builds the collaborators for one action. The callbacks and the reporter pointer refer to this
  // Recorder, so it must outlive the returned value; in the tests that value is a temporary passed
  // straight to the action.
  LineReportCalls calls(const QString& programFolder) {
    LineReportCalls c;
    c.programFolder = programFolder;
    c.notice = [this](const QString& title, const QString& text) {
      // Title and text are joined into one step, so a notice titled "Sistema" is expected as
      // "Sistema: " followed by its text.
      steps << title + QStringLiteral(": ") + text;
    };
    c.reporter = this;
    c.data = &data();
    c.chooseSaveFile = [this](const QString& start) {
      saveDialogStart = start;
      steps << QStringLiteral("save dialog");
      return chosen;
    };
    c.mail = [this](QWidget*, const MailRequest& m) {
      steps << QStringLiteral("mail");
      mails.push_back(m);
    };
    return c;
  }

  // Takes the place of the real report: it notes the call and returns the prepared outcome without
  // creating a file. A request for a PDF therefore leaves nothing on disk, and what follows
  // depends on the outcome alone.
  ReportOutcome showLineReport(orvek::data::DataContext& on, orvek::data::SysId sysId, const QString& picture,
                               const ReportRequest& r, QWidget*) const override {
    // Compares addresses: the action has to pass on the very context it was given, not another
    // one.
    EXPECT_EQ(&on, &data());
    steps << QStringLiteral("report %1 %2").arg(sysId).arg(picture);
    requests.push_back(r);
    return outcome;
  }

  // The data context the calls hand to the report: a connection that is
  // never opened.
  static orvek::data::DataContext& data() {
    // Static, so the connection name is registered once for the whole run; registering the same
    // name again would replace the earlier connection.
    static orvek::data::DataContext context(
        orvek::data::orvekDictionary(),
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("line_report_actions")));
    return context;
  }
};

// The outcome of a report that ran to its end and wrote its PDF, which is what mailLine() needs
// before it opens the mail window.
ReportOutcome written() {
  ReportOutcome o;
  o.pdfWritten = true;
  o.completed = true;
  o.response = orvek::platform::WindowResponse::Completed;
  return o;
}

}  // namespace

// Both actions refuse the same codes and differ in wording alone. Trailing blanks do not count:
// "01012101  " has ten characters and passes, while nine digits, six, four and an empty code are
// refused.
TEST(LineReportActions, EightDigitCheckSpeaksOfDigitsWithAndWithoutAccent) {
  struct Case {
    const char* code;
    bool refused;
  };
  const Case cases[] = {{"01012101", false}, {"01012101  ", false}, {"010121", true},
                        {"0101", true},      {"010121011", true},   {"", true}};
  for (const Case& c : cases) {
    const QString code = QString::fromLatin1(c.code);
    const auto print = eightDigitRefusal(code, LineReportAction::Print);
    const auto mail = eightDigitRefusal(code, LineReportAction::Mail);
    EXPECT_EQ(print.has_value(), c.refused) << c.code;
    EXPECT_EQ(mail.has_value(), c.refused) << c.code;
    if (c.refused) {
      EXPECT_EQ(*print, kPrintRefusal);
      EXPECT_EQ(*mail, kMailRefusal);
    }
  }
}

// The same six-digit row goes through all three actions. Print and mail stop at their notice, so
// no request reaches the report; saving has no such check and goes on to the dialog.
TEST(LineReportActions, SixDigitRowIsRefusedByPrintAndMailButNotBySaveAsPdf) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Recorder r;
  r.outcome = written();
  // Chosen without an extension, so the request further down must name "elegido.pdf".
  r.chosen = dir.filePath(QStringLiteral("elegido"));
  const ReportLine row = line(QStringLiteral("010121"), QStringLiteral("0101.21"));

  printLine(row, r.calls(dir.path()));
  EXPECT_EQ(r.steps, QStringList{QStringLiteral("Sistema: ") + kPrintRefusal});

  r.steps.clear();
  mailLine(row, r.calls(dir.path()));
  EXPECT_EQ(r.steps, QStringList{QStringLiteral("Sistema: ") + kMailRefusal});
  EXPECT_TRUE(r.requests.empty());

  r.steps.clear();
  saveLineAsPdf(row, r.calls(dir.path()));
  EXPECT_EQ(r.steps,
            (QStringList{QStringLiteral("save dialog"), QStringLiteral("report 7 /fotos/vaca.jpg")}));
  ASSERT_EQ(r.requests.size(), 1u);
  EXPECT_EQ(r.requests[0].destination, ReportRequest::Destination::Pdf);
  EXPECT_EQ(r.requests[0].pdfFile, dir.filePath(QStringLiteral("elegido.pdf")));
}

// The outcome stays at its default here, and still the report is the one step: printing adds no
// notice after a preview that was not completed.
TEST(LineReportActions, PrintPreviewsTheLineWithItsPicture) {
  Recorder r;
  printLine(line(QStringLiteral("01012101"), QStringLiteral("0101.21.01")), r.calls(QStringLiteral("/x")));
  EXPECT_EQ(r.steps, QStringList{QStringLiteral("report 7 /fotos/vaca.jpg")});
  ASSERT_EQ(r.requests.size(), 1u);
  EXPECT_EQ(r.requests[0].destination, ReportRequest::Destination::Preview);
  EXPECT_TRUE(r.requests[0].pdfFile.isEmpty());
}

// The code becomes a file name, so path separators in it must not lead out of the "PDFs" folder or
// into a subfolder of it.
TEST(LineReportActions, PdfPathsStayInsideThePdfFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString pdfs = dir.filePath(QStringLiteral("PDFs"));
  EXPECT_EQ(proposedPdfPath(dir.path(), QStringLiteral("01012101")), pdfs + QStringLiteral("/01012101"));
  EXPECT_EQ(proposedPdfPath(dir.path(), QStringLiteral("01012101  ")), pdfs + QStringLiteral("/01012101"));
  for (const char* code : {"../../etc/x", "01/01", "..", "a\\b"}) {
    const QString proposed = proposedPdfPath(dir.path(), QString::fromLatin1(code));
    const QFileInfo info(proposed);
    // Passes for an entry directly in the folder or for the folder itself. A separator kept from
    // "01/01" would make the parent "PDFs/01" and fail.
    EXPECT_TRUE(info.absolutePath() == pdfs || info.absoluteFilePath() == pdfs)
        << code << " " << proposed.toStdString();
  }

  // The mailed file: the same name with ".pdf"; an 8-character code with "/"
  // or ".." stays in "PDFs".
  for (const auto& [code, name] : std::vector<std::pair<QString, QString>>{
           {QStringLiteral("01012101"), QStringLiteral("01012101.pdf")},
           {QStringLiteral("../01/21"), QStringLiteral(".._01_21.pdf")},
           {QStringLiteral("..\\..\\.."), QStringLiteral(".._.._...pdf")}}) {
    // These codes are eight characters long, so they get past the refusal and reach the report.
    // Each "/" or "\" turns into "_" while dots stay: "../01/21" gives ".._01_21.pdf".
    Recorder r;
    r.outcome = written();
    mailLine(line(code, QStringLiteral("x")), r.calls(dir.path()));
    ASSERT_EQ(r.requests.size(), 1u) << code.toStdString();
    EXPECT_EQ(r.requests[0].pdfFile, pdfs + QLatin1Char('/') + name);
    EXPECT_EQ(QFileInfo(r.requests[0].pdfFile).absolutePath(), pdfs);
  }
}

TEST(LineReportActions, SaveDialogAddsPdfOnlyWithoutExtension) {
  EXPECT_EQ(withPdfExtension(QStringLiteral("/a/b/linea")), QStringLiteral("/a/b/linea.pdf"));
  EXPECT_EQ(withPdfExtension(QStringLiteral("/a/b/linea.pdf")), QStringLiteral("/a/b/linea.pdf"));
  EXPECT_EQ(withPdfExtension(QStringLiteral("/a/b/linea.PDF")), QStringLiteral("/a/b/linea.PDF"));
  // The dot in the folder name "b.d" is not an extension; the last part of the path decides.
  EXPECT_EQ(withPdfExtension(QStringLiteral("/a/b.d/linea")), QStringLiteral("/a/b.d/linea.pdf"));
  // An empty path stays empty, so a cancelled dialog does not turn into a file called ".pdf".
  EXPECT_EQ(withPdfExtension(QString()), QString());
}

// The dialog starts at the bare code, without ".pdf", since the extension is added to the chosen
// name later. The Recorder's empty choice is the cancel, after which no report is requested.
TEST(LineReportActions, SaveAsPdfStartsAtTheCodeAndACancelRunsNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Recorder r;
  saveLineAsPdf(line(QStringLiteral("0101"), QStringLiteral("0101")), r.calls(dir.path()));
  EXPECT_EQ(r.saveDialogStart, dir.filePath(QStringLiteral("PDFs/0101")));
  EXPECT_EQ(r.steps, QStringList{QStringLiteral("save dialog")});
  EXPECT_TRUE(r.requests.empty());
}

// The order matters: the mail window gets the PDF as an attachment, so the report has to be
// written first. The subject uses the dotted code, the file name the plain one.
TEST(LineReportActions, MailWritesThePdfThenOpensTheMailWindowWithItAndTheSubject) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Recorder r;
  r.outcome = written();
  mailLine(line(QStringLiteral("01012101"), QStringLiteral("0101.21.01")), r.calls(dir.path()));
  EXPECT_EQ(r.steps, (QStringList{QStringLiteral("report 7 /fotos/vaca.jpg"), QStringLiteral("mail")}));
  ASSERT_EQ(r.requests.size(), 1u);
  const QString file = dir.filePath(QStringLiteral("PDFs/01012101.pdf"));
  EXPECT_EQ(r.requests[0].destination, ReportRequest::Destination::Pdf);
  EXPECT_EQ(r.requests[0].pdfFile, file);
  EXPECT_EQ(r.requests[0].emailSubject, QStringLiteral("Fraccion: 0101.21.01"));
  ASSERT_EQ(r.mails.size(), 1u);
  EXPECT_EQ(r.mails[0].attachments, std::optional<QStringList>(QStringList{file}));
  EXPECT_EQ(r.mails[0].subject, std::optional<QString>(QStringLiteral("Fraccion: 0101.21.01")));
  // "Para:" keeps the recipient of the last send.
  EXPECT_FALSE(r.mails[0].to.has_value());
}

// Three ways for the PDF not to exist. A cancel and an abandoned report end silently, whereas an
// output error is shown with its own text appended; in none of them is there a file to attach.
TEST(LineReportActions, NoMailWindowAfterACancelledAbandonedOrFailedReport) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ReportOutcome cancelled;
  ReportOutcome abandoned;
  abandoned.abandoned = true;
  ReportOutcome failed;
  failed.outputError = orvek::Error{QStringLiteral("disco lleno"), {}};
  const std::pair<ReportOutcome, QStringList> cases[] = {
      {cancelled, {QStringLiteral("report 7 /fotos/vaca.jpg")}},
      {abandoned, {QStringLiteral("report 7 /fotos/vaca.jpg")}},
      {failed,
       {QStringLiteral("report 7 /fotos/vaca.jpg"),
        QStringLiteral("Sistema: No se pudo generar el archivo PDF: disco lleno")}},
  };
  for (const auto& [outcome, steps] : cases) {
    // A new Recorder for each case, so steps from one outcome do not show up in the next.
    Recorder r;
    r.outcome = outcome;
    mailLine(line(QStringLiteral("01012101"), QStringLiteral("0101.21.01")), r.calls(dir.path()));
    EXPECT_EQ(r.steps, steps);
    EXPECT_TRUE(r.mails.empty());
  }
}

// Each entry pairs a caption for the user with the word handed to the document viewer, and the two
// lists are compared position by position. The words drop the accents, and "Nota Explicativa"
// shortens to "Nota", so a caption cannot be used in place of its word.
TEST(LineReportActions, ViewerEntriesInThePopupsOrder) {
  QStringList captions, words;
  for (const LineViewerEntry& e : lineViewerEntries()) {
    captions << e.caption;
    words << e.word;
  }
  EXPECT_EQ(
      captions,
      (QStringList{QStringLiteral("Capítulo"), QStringLiteral("Sección"), QStringLiteral("Nota Explicativa"),
                   QStringLiteral("Reglas Complementarias"), QStringLiteral("Reglas Generales")}));
  EXPECT_EQ(words,
            (QStringList{QStringLiteral("Capitulo"), QStringLiteral("Seccion"), QStringLiteral("Nota"),
                         QStringLiteral("Reglas Complementarias"), QStringLiteral("Reglas Generales")}));
  EXPECT_EQ(exportLineToExcelCaption(), QStringLiteral("Exportar Fracción a Excel"));
}
