/*
 * Reads RTF bytes into a QTextDocument in one pass. Parser walks the bytes, keeps a stack of
 * formatting states, one per open group, and hands Builder the characters to show and the ends of
 * paragraphs, cells and rows. Builder writes paragraphs as they end but holds table rows back
 * until text outside the table arrives, because the number of columns must be known before a table
 * is inserted. Parser::run() ends with Builder::finish(), which writes what is still pending and
 * closes the edit block opened by Builder's constructor.
 */
#include "measures/rtf_reader.h"

#include <algorithm>
#include <array>
#include <climits>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QTextTableFormat>

namespace orvek::measures {
namespace {

// Windows-1252 bytes 0x80..0x9F; the five unassigned bytes keep their C1 code, as Windows does.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Outside 0x80 to 0x9F a Windows-1252 byte equals its Unicode code, so only those 32 go through
// the table: 0x93 takes index 19, which is 0x201C.
QChar fromCp1252(unsigned char b) {
  if (b >= 0x80 && b <= 0x9F) return QChar(kCp1252High[b - 0x80]);
  return QChar(static_cast<char16_t>(b));
}

constexpr QChar kLineSeparator(0x2028);  // a line break inside a paragraph for QTextDocument

// Compared as a whole by Builder::text(), which starts a new run as soon as one field differs. A
// field added here is therefore covered by the defaulted comparison, but charFormat() must be
// taught to show it. The starting size of 24 half points is 12 points.
struct CharProps {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  bool hidden = false;
  int vertical = 0;  // 1 superscript, -1 subscript
  int halfPoints = 24;
  bool operator==(const CharProps&) const = default;
};

// The defaults are what \pard returns to, so a paragraph is outside a table until \intbl says
// otherwise.
struct ParaProps {
  Qt::Alignment align = Qt::AlignLeft;
  int leftTwips = 0;
  int rightTwips = 0;
  int firstTwips = 0;
  int beforeTwips = 0;
  int afterTwips = 0;
  bool inTable = false;
};

// Copied when a group opens and dropped when it closes. That is how formatting set inside braces
// ends with them, and why groups nested in a skipped destination are skipped as well.
struct GroupState {
  CharProps chr;
  ParaProps para;
  int unicodeSkip = 1;  // \ucN: characters that stand in for each \uN
  bool skip = false;    // inside a destination whose text is not shown
  int font = -1;        // \fN in effect (in the font table: the font being declared)
};

// Sizes a document may ask for. Larger (or smaller) values are hostile or broken and would cover
// the page: font sizes in half points, indents and paragraph spacing in twips (22 inches).
constexpr int kMinHalfPoints = 8;
// In points the range is 4 to 144.
constexpr int kMaxHalfPoints = 288;
constexpr int kMaxTwips = 31680;

// Negative values are kept because a hanging indent is written as a negative first-line indent,
// such as \fi-360.
int clampTwips(int n) { return std::clamp(n, -kMaxTwips, kMaxTwips); }

// A character a \uN may stand for on its own: not a surrogate half, a non-character or a
// control character other than the tab.
bool isShownCodeUnit(char16_t c) {
  if (c < 0x20) return c == u'\t';
  if (c >= 0x7F && c < 0xA0) return false;
  if (c >= 0xFDD0 && c <= 0xFDEF) return false;
  return c != 0xFFFE && c != 0xFFFF && !QChar::isSurrogate(c);
}

constexpr int kSymbolCharset = 2;  // \fcharset2: Symbol, Wingdings and other picture fonts

// A character of a symbol font (its byte, or its code U+F020..U+F0FF): the list bullets that
// documents draw with Symbol and Wingdings become a bullet; other signs keep their Windows-1252 reading.
QChar fromSymbolFont(unsigned char b) {
  switch (b) {
    case 0x6E:
    case 0x71:
    case 0x76:
    case 0x9F:
    case 0xA7:
    case 0xA8:
    case 0xB7:
    case 0xD8:
    case 0xFC:
      return QChar(0x2022);
    default:
      return fromCp1252(b);
  }
}

// A stretch of text with one set of character properties.
struct Run {
  QString text;
  CharProps props;
};

// No runs means a paragraph without text. Outside tables it is still written, as a blank line.
struct Para {
  std::vector<Run> runs;
  ParaProps props;
  bool empty() const { return runs.empty(); }
};

struct Cell {
  std::vector<Para> paras;
};

// The \cellx values are right edges and not widths; emitTable() takes the differences.
struct Row {
  std::vector<Cell> cells;
  std::vector<int> cellRightTwips;  // \cellx of the row definition, in order
};

QTextCharFormat charFormat(const CharProps& p) {
  QTextCharFormat f;
  f.setFontWeight(p.bold ? QFont::Bold : QFont::Normal);
  f.setFontItalic(p.italic);
  f.setFontUnderline(p.underline);
  f.setFontStrikeOut(p.strike);
  // Dividing by 2.0 keeps half sizes: 21 half points give 10.5 points.
  if (p.halfPoints > 0) f.setFontPointSize(p.halfPoints / 2.0);
  if (p.vertical > 0) f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
  if (p.vertical < 0) f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
  return f;
}

QTextBlockFormat blockFormat(const ParaProps& p) {
  QTextBlockFormat f;
  f.setAlignment(p.align);
  // Twips are 1/20 point; the document lays out in points on screen.
  f.setLeftMargin(p.leftTwips / 20.0);
  f.setRightMargin(p.rightTwips / 20.0);
  f.setTextIndent(p.firstTwips / 20.0);
  f.setTopMargin(p.beforeTwips / 20.0);
  f.setBottomMargin(p.afterTwips / 20.0);
  return f;
}

// Collects paragraphs and table rows and writes them into the document in order.
class Builder {
 public:
  Builder(QTextDocument& doc, RtfReader::TableMode mode) : cursor_(&doc), mode_(mode) {
    cursor_.movePosition(QTextCursor::Start);
    // One edit block for the whole document: the frame structure is rebuilt once at the end,
    // not once per table.
    cursor_.beginEditBlock();
  }

  // Hidden text is dropped before a run is made, so a paragraph holding nothing else counts as
  // empty.
  void text(QChar c, const CharProps& props) {
    if (props.hidden) return;
    if (para_.runs.empty() || !(para_.runs.back().props == props)) para_.runs.push_back(Run{{}, props});
    para_.runs.back().text.append(c);
  }

  // Paragraph properties are those in effect when the paragraph ends, not when its text began. A
  // paragraph inside a table waits in the open cell; one outside first writes the rows gathered so
  // far, which keeps table and text in the order of the file.
  void endParagraph(const ParaProps& props) {
    para_.props = props;
    if (props.inTable) {
      cell_.paras.push_back(std::move(para_));
    } else {
      flushTable();
      emitParagraph(para_);
    }
    para_ = Para{};
  }

  // The last paragraph of a cell is ended by \cell and not by \par, so it is added here even
  // without text. An empty cell thus still counts and keeps the later cells in their columns.
  void endCell(const ParaProps& props) {
    para_.props = props;
    cell_.paras.push_back(std::move(para_));
    para_ = Para{};
    row_.cells.push_back(std::move(cell_));
    cell_ = Cell{};
  }

  void endRow() {
    // Text that no \cell has closed becomes the last cell of the row instead of running into the
    // next one.
    if (!cell_.paras.empty() || !para_.empty()) endCell(para_.props);
    // rowDefinition_ outlives the row, so a row without \cellx of its own takes the edges of the
    // latest definition.
    if (row_.cellRightTwips.empty()) row_.cellRightTwips = rowDefinition_;
    rows_.push_back(std::move(row_));
    row_ = Row{};
  }

  void rowDefinitionStart() { rowDefinition_.clear(); }
  // The whole list is copied at each step, so the row has its edges whether the definition stands
  // before or after its cells. \cellx2000 and then \cellx5000 leave {2000, 5000}.
  void cellRight(int twips) {
    rowDefinition_.push_back(twips);
    row_.cellRightTwips = rowDefinition_;
  }

  // Closes what the text left open: a last paragraph without \par, a cell without \cell, a row
  // without \row. When nothing is pending no paragraph is added, so a text that ends in \par gets
  // no blank line after it.
  void finish(const ParaProps& props) {
    if (!para_.empty()) {
      if (props.inTable) {
        endCell(props);
      } else {
        flushTable();
        para_.props = props;
        emitParagraph(para_);
        para_ = Para{};
      }
    }
    if (!row_.cells.empty()) endRow();
    flushTable();
    cursor_.endEditBlock();
  }

 private:
  void emitParagraph(const Para& para) {
    // A cleared document already has one empty block, and so does the place after a table. The
    // next paragraph takes that block over; inserting another would leave a blank line above it.
    if (fresh_) {
      cursor_.setBlockFormat(blockFormat(para.props));
      fresh_ = false;
    } else {
      cursor_.insertBlock(blockFormat(para.props));
    }
    for (const Run& r : para.runs) cursor_.insertText(r.text, charFormat(r.props));
  }

  // Called before each paragraph outside a table, hence the quick return when no rows wait.
  // Clearing the rows afterwards is what separates one table from the next.
  void flushTable() {
    if (rows_.empty()) return;
    if (mode_ == RtfReader::TableMode::AsTabSeparated) {
      for (const Row& row : rows_) emitParagraph(flattenRow(row));
    } else {
      emitTable();
    }
    rows_.clear();
  }

  // Puts a tab between cells and a space between the paragraphs of one cell that have text. Empty
  // cells keep their tab, so the cells A, empty and C give A, two tabs and C. The result has
  // default paragraph properties; alignment and indents of the cells are not carried over, while
  // the character formatting is.
  static Para flattenRow(const Row& row) {
    Para out;
    for (size_t c = 0; c < row.cells.size(); ++c) {
      if (c > 0) out.runs.push_back(Run{QStringLiteral("\t"), {}});
      bool firstPara = true;
      for (const Para& p : row.cells[c].paras) {
        if (p.empty()) continue;
        if (!firstPara) out.runs.push_back(Run{QString(QLatin1Char(' ')), p.runs.front().props});
        firstPara = false;
        out.runs.insert(out.runs.end(), p.runs.begin(), p.runs.end());
      }
    }
    return out;
  }

  void emitTable() {
    int columns = 0;
    // The widest row sets the number of columns; shorter rows leave the cells at their right end
    // empty.
    for (const Row& row : rows_) columns = std::max<int>(columns, static_cast<int>(row.cells.size()));
    if (columns == 0) return;
    // With text in the current block the table needs a new one, or it would be inserted within
    // that paragraph.
    if (!fresh_) cursor_.insertBlock();
    QTextTableFormat format;
    format.setBorder(1);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderCollapse(true);
    format.setCellPadding(3);
    format.setCellSpacing(0);
    const std::vector<int>& widths = rows_.front().cellRightTwips;
    // Only the first row's edges are used, and only when there is one per column; otherwise Qt
    // chooses the widths. The last edge must be positive because it is the divisor. Edges 2000,
    // 5000 and 8000 give 25, 37.5 and 37.5 percent, and an edge left of the one before it counts
    // as width 0.
    if (static_cast<int>(widths.size()) == columns && widths.back() > 0) {
      QVector<QTextLength> constraints;
      int left = 0;
      for (int w : widths) {
        constraints.append(
            QTextLength(QTextLength::PercentageLength, 100.0 * std::max(0, w - left) / widths.back()));
        left = w;
      }
      format.setColumnWidthConstraints(constraints);
    }
    QTextTable* table = cursor_.insertTable(static_cast<int>(rows_.size()), columns, format);
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
      const Row& row = rows_[r];
      for (int c = 0; c < static_cast<int>(row.cells.size()); ++c) {
        QTextCursor cc = table->cellAt(r, c).firstCursorPosition();
        bool first = true;
        for (const Para& p : row.cells[c].paras) {
          ParaProps props = p.props;
          // Indents are dropped inside a cell, where they would take space from the column;
          // alignment and spacing stay.
          props.leftTwips = props.rightTwips = props.firstTwips = 0;
          // A new cell already holds one empty block, so its first paragraph takes that one and
          // only the later ones insert their own.
          if (first) {
            cc.setBlockFormat(blockFormat(props));
            first = false;
          } else {
            cc.insertBlock(blockFormat(props));
          }
          for (const Run& run : p.runs) cc.insertText(run.text, charFormat(run.props));
        }
      }
    }
    // The last position of the table is still inside its last cell; the step to the next block
    // leads out of it. Without that step the following text would land in the cell.
    cursor_ = table->lastCursorPosition();
    cursor_.movePosition(QTextCursor::NextBlock);
    fresh_ = true;  // the block after a table is empty and takes the next paragraph
  }

  QTextCursor cursor_;
  RtfReader::TableMode mode_;
  bool fresh_ = true;  // the cursor's block is still the empty one it started with
  Para para_;
  Cell cell_;
  Row row_;
  // Finished rows of the current table, waiting for flushTable().
  std::vector<Row> rows_;
  std::vector<int> rowDefinition_;
};

// Control words this reader acts on; every other word changes nothing shown.
enum class Word {
  Other,
  Skip,
  Bin,
  U,
  Uc,
  F,
  FCharset,
  Par,
  Line,
  Tab,
  Cell,
  Row,
  NestCell,
  NestRow,
  Trowd,
  Cellx,
  Intbl,
  Pard,
  Plain,
  B,
  I,
  Ul,
  UlNone,
  Strike,
  V,
  Fs,
  Super,
  Sub,
  NoSuperSub,
  Ql,
  Qc,
  Qr,
  Qj,
  Li,
  Ri,
  Fi,
  Sb,
  Sa,
  EmDash,
  EnDash,
  Bullet,
  LQuote,
  RQuote,
  LDblQuote,
  RDblQuote,
  EmSpace,
  EnSpace,
  QmSpace
};

// The table is built on the first call and kept. Its keys are views of string literals, which live
// as long as the program, so nothing is copied; w itself is needed only during the lookup. Names
// are matched with their letter case. emplace() keeps the first entry of a name, so a word added
// to two lists acts as the earlier one says.
Word lookupWord(std::string_view w) {
  static const std::unordered_map<std::string_view, Word> table = [] {
    std::unordered_map<std::string_view, Word> t;
    // Destinations whose text is not part of the document shown.
    for (const char* d : {"fonttbl",
                          "colortbl",
                          "stylesheet",
                          "info",
                          "pict",
                          "object",
                          "objdata",
                          "header",
                          "headerl",
                          "headerr",
                          "headerf",
                          "footer",
                          "footerl",
                          "footerr",
                          "footerf",
                          "footnote",
                          "fldinst",
                          "listtable",
                          "listoverridetable",
                          "rsidtbl",
                          "generator",
                          "xmlnstbl",
                          "themedata",
                          "colorschememapping",
                          "latentstyles",
                          "datastore",
                          "filetbl",
                          "revtbl",
                          "pgdsctbl",
                          "nonshppict",
                          "shpinst",
                          "bkmkstart",
                          "bkmkend",
                          "xe",
                          "tc",
                          "template",
                          "userprops",
                          "docvar",
                          "ftnsep",
                          "ftnsepc",
                          "ftncn",
                          "aftnsep",
                          "aftnsepc",
                          "aftncn",
                          "annotation",
                          "atnid",
                          "atnauthor",
                          "pn",
                          "pnseclvl",
                          "nonesttables",
                          "background",
                          "fchars",
                          "lchars",
                          "mmathpr",
                          "wgrffmtfilter",
                          "falt",
                          "panose",
                          "blipuid",
                          "private",
                          "operator",
                          "author",
                          "title",
                          "subject",
                          "keywords",
                          "comment",
                          "doccomm",
                          "company",
                          "category",
                          "manager",
                          "hlinkbase",
                          "printim",
                          "revtim",
                          "creatim",
                          "buptim",
                          "passwordhash",
                          "protusertbl",
                          "ud",
                          "upr"}) {
      t.emplace(d, Word::Skip);
    }
    // The different underline styles are all shown as one plain underline.
    for (const char* u : {"ul", "uld", "uldb", "ulw", "uldash", "ulth", "ulwave", "uldashd", "uldashdd",
                          "ulhwave", "ulldash", "ulthd", "ulthdash", "ulthldash", "ululdbwave"}) {
      t.emplace(u, Word::Ul);
    }
    // Page and section breaks only end the paragraph, and the double strike is shown as a single
    // one.
    const std::pair<const char*, Word> words[] = {{"bin", Word::Bin},
                                                  {"u", Word::U},
                                                  {"uc", Word::Uc},
                                                  {"f", Word::F},
                                                  {"fcharset", Word::FCharset},
                                                  {"par", Word::Par},
                                                  {"page", Word::Par},
                                                  {"sect", Word::Par},
                                                  {"line", Word::Line},
                                                  {"tab", Word::Tab},
                                                  {"cell", Word::Cell},
                                                  {"row", Word::Row},
                                                  {"nestcell", Word::NestCell},
                                                  {"nestrow", Word::NestRow},
                                                  {"trowd", Word::Trowd},
                                                  {"cellx", Word::Cellx},
                                                  {"intbl", Word::Intbl},
                                                  {"pard", Word::Pard},
                                                  {"plain", Word::Plain},
                                                  {"b", Word::B},
                                                  {"i", Word::I},
                                                  {"ulnone", Word::UlNone},
                                                  {"strike", Word::Strike},
                                                  {"striked", Word::Strike},
                                                  {"v", Word::V},
                                                  {"fs", Word::Fs},
                                                  {"super", Word::Super},
                                                  {"sub", Word::Sub},
                                                  {"nosupersub", Word::NoSuperSub},
                                                  {"ql", Word::Ql},
                                                  {"qc", Word::Qc},
                                                  {"qr", Word::Qr},
                                                  {"qj", Word::Qj},
                                                  {"li", Word::Li},
                                                  {"ri", Word::Ri},
                                                  {"fi", Word::Fi},
                                                  {"sb", Word::Sb},
                                                  {"sa", Word::Sa},
                                                  {"emdash", Word::EmDash},
                                                  {"endash", Word::EnDash},
                                                  {"bullet", Word::Bullet},
                                                  {"lquote", Word::LQuote},
                                                  {"rquote", Word::RQuote},
                                                  {"ldblquote", Word::LDblQuote},
                                                  {"rdblquote", Word::RDblQuote},
                                                  {"emspace", Word::EmSpace},
                                                  {"enspace", Word::EnSpace},
                                                  {"qmspace", Word::QmSpace}};
    for (const auto& [name, word] : words) t.emplace(name, word);
    return t;
  }();
  const auto it = table.find(w);
  return it == table.end() ? Word::Other : it->second;
}

// Keeps pointers into the byte array and references to the Builder and the progress function, so
// the three must outlive it. The stack holds at least the state pushed by the constructor, which
// is what makes state() valid at any time. p_ must stay declared before begin_, which is
// initialized from it.
class Parser {
 public:
  Parser(const QByteArray& bytes, Builder& out, const RtfReader::Progress& progress)
      : p_(bytes.constData()), begin_(p_), end_(p_ + bytes.size()), out_(out), progress_(progress) {
    stack_.push_back(GroupState{});
  }

  void run() {
    qint64 nextReport = kReportStep;
    while (p_ < end_) {
      // Tested once per step and not per byte, so the position reported can lie beyond the 64 KB
      // mark, for example after a long \bin.
      if (progress_ && p_ - begin_ >= nextReport) {
        progress_(p_ - begin_, end_ - begin_);
        nextReport += kReportStep;
      }
      const char c = *p_;
      if (c == '{') {
        ++p_;
        pendingSkip_ = 0;
        if (stack_.size() < kMaxDepth) {
          stack_.push_back(stack_.back());
        } else {
          ++overflow_;  // deeper groups share the state of the deepest kept one
        }
      } else if (c == '}') {
        ++p_;
        pendingSkip_ = 0;
        if (overflow_ > 0) {
          // Braces beyond the depth limit are only counted. Their closing braces use up that count
          // first, so they do not pop states that belong to outer groups.
          --overflow_;
        } else if (stack_.size() > 1) {
          stack_.pop_back();
        }
      } else if (c == '\\') {
        ++p_;
        controlSequence();
      } else {
        ++p_;
        // Line ends in the file only break up the source and are not text. They are tested first
        // so that they do not count as fallback characters either.
        if (c == '\r' || c == '\n') continue;
        if (consumeSkipped()) continue;
        if (c == '\t') {
          put(QChar('\t'));
        } else if (static_cast<unsigned char>(c) >= 0x20) {
          put(byteChar(static_cast<unsigned char>(c)));
        }
      }
    }
    // Groups may still be open here; the innermost one supplies the properties of an unfinished
    // last paragraph.
    out_.finish(state().para);
    if (progress_) progress_(end_ - begin_, end_ - begin_);
  }

 private:
  static constexpr qint64 kReportStep = 64 * 1024;
  static constexpr size_t kMaxDepth = 1000;  // group nesting kept; real documents stay far below

  GroupState& state() { return stack_.back(); }

  // After \uN the next N characters are the fallback for readers without Unicode: drop them.
  bool consumeSkipped() {
    if (pendingSkip_ <= 0) return false;
    --pendingSkip_;
    return true;
  }

  bool inSymbolFont() {
    // A font that was not declared, or the starting value -1, counts as an ordinary font; find()
    // adds no entry for it.
    const auto it = symbolFonts_.find(state().font);
    return it != symbolFonts_.end() && it->second;
  }

  QChar byteChar(unsigned char b) { return inSymbolFont() ? fromSymbolFont(b) : fromCp1252(b); }

  // The single way for characters to reach the Builder, so the test for skipped destinations
  // stands here once. Clearing highSurrogate_ means that a waiting first half is lost when another
  // character comes before its partner. Fallback characters do not pass through here and so do not
  // break up a pair.
  void put(QChar c) {
    highSurrogate_ = 0;
    if (state().skip) return;
    out_.text(c, state().chr);
  }

  static int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Reads what follows a backslash: either one symbol, or a word with an optional number and one
  // closing space. For "\li-720 x" the word is li, the number -720, the space is swallowed and x
  // is the next text. A backslash at the very end of the data is ignored.
  void controlSequence() {
    if (p_ >= end_) return;
    const char c = *p_;
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter) {
      ++p_;
      controlSymbol(c);
      return;
    }
    const char* wordStart = p_;
    // 32 letters are more than the longest name in the table has; the limit ends the scan of a
    // long run of letters early.
    while (p_ < end_ && p_ - wordStart < 32 && ((*p_ >= 'a' && *p_ <= 'z') || (*p_ >= 'A' && *p_ <= 'Z')))
      ++p_;
    const Word word = lookupWord(std::string_view(wordStart, static_cast<size_t>(p_ - wordStart)));
    bool hasParam = false;
    bool negative = false;
    long long param = 0;
    // The minus belongs to the word only when a digit follows; otherwise it stays in the data as
    // text.
    if (p_ < end_ && *p_ == '-' && p_ + 1 < end_ && p_[1] >= '0' && p_[1] <= '9') {
      negative = true;
      ++p_;
    }
    const char* digits = p_;
    // Ten digits can exceed an int, so the number is gathered in a long long and clamped below:
    // 9999999999 becomes 2147483647.
    while (p_ < end_ && *p_ >= '0' && *p_ <= '9' && p_ - digits < 10) {
      param = param * 10 + (*p_ - '0');
      hasParam = true;
      ++p_;
    }
    if (negative) param = -param;
    // Just one space closes the word; a second one is text.
    if (p_ < end_ && *p_ == ' ') ++p_;
    controlWord(word, hasParam, static_cast<int>(std::clamp<long long>(param, INT_MIN, INT_MAX)));
  }

  void controlSymbol(char c) {
    switch (c) {
      case '\'': {
        // Both hex digits are needed; otherwise only the backslash and the quote are dropped and
        // the rest is read as text. For \'e9 the byte is 14 * 16 + 9 = 233, shown as é. The digits
        // are passed over before the fallback test, so the whole sequence counts as one character.
        if (end_ - p_ >= 2 && hexValue(p_[0]) >= 0 && hexValue(p_[1]) >= 0) {
          const unsigned char b = static_cast<unsigned char>(hexValue(p_[0]) * 16 + hexValue(p_[1]));
          p_ += 2;
          if (consumeSkipped()) return;
          put(byteChar(b));
        }
        return;
      }
      case '*':
        // The flag is set on the group's own state, so it ends with the group's closing brace.
        state().skip = true;  // an ignorable destination: none carries text this reader shows
        return;
      case '\\':
      case '{':
      case '}':
        if (consumeSkipped()) return;
        put(QChar(c));
        return;
      case '~':
        if (consumeSkipped()) return;
        put(QChar(0x00A0));
        return;
      case '_':
        if (consumeSkipped()) return;
        put(QChar(0x2011));
        return;
      case '-':  // optional hyphen: dropped so that searches find the whole word
        consumeSkipped();
        return;
      case '\r':
      case '\n':
        // A backslash right before a line end means the same as \par.
        paragraph();
        return;
      case '\t':
        put(QChar('\t'));
        return;
      default:  // \: \| and unknown symbols carry nothing
        consumeSkipped();
        return;
    }
  }

  void paragraph() {
    if (state().skip) return;
    out_.endParagraph(state().para);
  }

  void controlWord(Word w, bool hasParam, int n) {
    // Handled before everything else because the bytes have to be jumped even in a skipped group
    // or a fallback. Read as text, a brace among them would shift the nesting of the groups.
    if (w == Word::Bin) {  // raw binary data of the given length follows
      // The length is compared with what is left, so one that is too large stops at the end of the
      // data.
      if (hasParam && n > 0) p_ = n < end_ - p_ ? p_ + n : end_;
      return;
    }
    // Within a fallback a whole control word counts as one character and has no effect.
    if (pendingSkip_ > 0) {
      --pendingSkip_;
      return;
    }
    GroupState& s = state();
    // A switch without a number, or with one other than 0, turns the property on: \b starts bold
    // and \b0 ends it.
    const bool on = !hasParam || n != 0;
    switch (w) {
      case Word::Other:
      case Word::Bin:
        return;
      case Word::Skip:
        s.skip = true;
        return;
      case Word::U:
        if (hasParam) {
          // N is a signed 16-bit value (some writers give 32768-65535 unsigned); anything else is
          // not a character and shows nothing. A surrogate half shows only with its partner.
          const char16_t code = n >= -32768 && n <= 65535 ? static_cast<char16_t>(n < 0 ? n + 65536 : n) : 0;
          const char16_t high = highSurrogate_;
          highSurrogate_ = 0;
          if (QChar::isHighSurrogate(code)) {
            highSurrogate_ = code;
          } else if (QChar::isLowSurrogate(code)) {
            if (high != 0) {
              put(QChar(high));
              put(QChar(code));
            }
          } else if (code >= 0xF020 && code <= 0xF0FF && inSymbolFont()) {
            // Symbol fonts are also written with codes from U+F020 on, whose low byte is the
            // font's own: 0xF0B7 gives 0xB7, a bullet.
            put(fromSymbolFont(code & 0xFF));
          } else if (isShownCodeUnit(code)) {
            put(QChar(code));
          }
          // Set even when the code showed nothing, since its fallback characters follow in the
          // data all the same.
          pendingSkip_ = s.unicodeSkip;
        }
        return;
      case Word::F:
        s.font = n;
        return;
      case Word::FCharset:
        // Runs although the font table is a skipped destination: {\f3\fcharset2 ...} records font
        // 3 as a symbol font, and a later \f3 in the text finds it. For this reason skipped groups
        // must still have their control words read.
        if (s.font >= 0) symbolFonts_[s.font] = n == kSymbolCharset;
        return;
      case Word::Uc:
        s.unicodeSkip = std::max(0, n);
        // 0 means that no fallback follows; a negative count is taken as 0.
        return;
      case Word::Par:
        paragraph();
        return;
      case Word::Line:
      case Word::NestRow:
        // The Builder knows one level of table. Nested rows therefore become line breaks, and
        // nested cells tabs, within the text of the outer cell.
        put(kLineSeparator);
        return;
      case Word::Tab:
      case Word::NestCell:
        put(QChar('\t'));
        return;
      case Word::Cell:
        // Cell and row words do not go through put(), so they test the flag themselves. Without
        // this a table in a page header would add its cells to the text.
        if (!s.skip) out_.endCell(s.para);
        return;
      case Word::Row:
        if (!s.skip) out_.endRow();
        return;
      case Word::Trowd:
        if (!s.skip) out_.rowDefinitionStart();
        return;
      case Word::Cellx:
        if (!s.skip) out_.cellRight(n);
        return;
      case Word::Intbl:
        s.para.inTable = true;
        return;
      case Word::Pard:
        // Also takes the paragraph out of the table, so a \par after it without a new \intbl ends
        // the table.
        s.para = ParaProps{};
        return;
      case Word::Plain:
        // Ends hidden text as well, since the hidden flag is one of the character properties.
        s.chr = CharProps{};
        return;
      case Word::B:
        s.chr.bold = on;
        return;
      case Word::I:
        s.chr.italic = on;
        return;
      case Word::Ul:
        s.chr.underline = on;
        return;
      case Word::UlNone:
        s.chr.underline = false;
        return;
      case Word::Strike:
        s.chr.strike = on;
        return;
      case Word::V:
        s.chr.hidden = on;
        return;
      case Word::Fs:
        // A missing, zero or negative size leaves the current one in effect.
        if (hasParam && n > 0) s.chr.halfPoints = std::clamp(n, kMinHalfPoints, kMaxHalfPoints);
        return;
      case Word::Super:
        s.chr.vertical = 1;
        return;
      case Word::Sub:
        s.chr.vertical = -1;
        return;
      case Word::NoSuperSub:
        s.chr.vertical = 0;
        return;
      case Word::Ql:
        s.para.align = Qt::AlignLeft;
        return;
      case Word::Qc:
        s.para.align = Qt::AlignHCenter;
        return;
      case Word::Qr:
        s.para.align = Qt::AlignRight;
        return;
      case Word::Qj:
        s.para.align = Qt::AlignJustify;
        return;
      case Word::Li:
        // Without a number n is 0, so a bare \li removes the indent; the other indents and
        // spacings work alike.
        s.para.leftTwips = clampTwips(n);
        return;
      case Word::Ri:
        s.para.rightTwips = clampTwips(n);
        return;
      case Word::Fi:
        s.para.firstTwips = clampTwips(n);
        return;
      case Word::Sb:
        s.para.beforeTwips = clampTwips(n);
        return;
      case Word::Sa:
        s.para.afterTwips = clampTwips(n);
        return;
      case Word::EmDash:
        put(QChar(0x2014));
        return;
      case Word::EnDash:
        put(QChar(0x2013));
        return;
      case Word::Bullet:
        put(QChar(0x2022));
        return;
      case Word::LQuote:
        put(QChar(0x2018));
        return;
      case Word::RQuote:
        put(QChar(0x2019));
        return;
      case Word::LDblQuote:
        put(QChar(0x201C));
        return;
      case Word::RDblQuote:
        put(QChar(0x201D));
        return;
      case Word::EmSpace:
        put(QChar(0x2003));
        return;
      case Word::EnSpace:
        put(QChar(0x2002));
        return;
      case Word::QmSpace:
        put(QChar(0x2005));
        return;
    }
  }

  const char* p_;
  const char* begin_;
  const char* end_;
  Builder& out_;
  const RtfReader::Progress& progress_;
  std::vector<GroupState> stack_;
  int pendingSkip_ = 0;
  char16_t highSurrogate_ = 0;                 // the first half of a \uN pair, waiting for its second
  qint64 overflow_ = 0;                        // groups opened beyond kMaxDepth and not yet closed
  std::unordered_map<int, bool> symbolFonts_;  // font number -> declared with the symbol charset
};

}  // namespace

// Accepts blanks and line ends before the opening brace. Data that is empty or shorter than the
// mark gives false, because mid() then returns fewer than five bytes.
bool RtfReader::looksLikeRtf(const QByteArray& bytes) {
  int i = 0;
  while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\r' || bytes[i] == '\n' || bytes[i] == '\t'))
    ++i;
  return bytes.mid(i, 5) == "{\\rtf";
}

Status RtfReader::read(const QByteArray& rtf, QTextDocument& document, const Progress& progress) const {
  // Cleared before the format test, so a refused file leaves the document empty and not with its
  // former text.
  document.clear();
  if (!looksLikeRtf(rtf)) return Error{QStringLiteral("el archivo no tiene formato RTF"), {}};
  // Keeps the load out of the undo history; undo stays off for the document after the return.
  document.setUndoRedoEnabled(false);
  Builder builder(document, options_.tables);
  Parser parser(rtf, builder, progress);
  // The parser has no error result: broken RTF gives as much text as could be read, and the status
  // is still success.
  parser.run();
  return {};
}

}  // namespace orvek::measures
