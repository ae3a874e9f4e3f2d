#pragma once

#include <functional>

#include <QByteArray>

#include "platform/result.h"

class QTextDocument;

namespace orvek::measures {

// Turns the RTF of a legal document into a QTextDocument for read-only display.
//
// What it keeps: paragraphs and line breaks, tabs, bold, italic, underline,
// strike-out, super/subscript, font sizes, paragraph alignment and indents,
// Windows-1252 escapes (\'e1) and Unicode escapes (\u241?, honouring \ucN),
// nested groups, and tables (as QTextTable or as tab-separated lines).
// What it drops: ignorable destinations (\*\...) and the known non-text
// destinations (font, colour and style tables, document info, pictures,
// objects, headers, footers, footnotes, field instructions, ...), hidden text.
// Bytes are read as Windows-1252, the code page of every document the program
// ships; in fonts declared with the symbol charset the usual list-bullet signs
// of Symbol and Wingdings become a bullet. Font families and colours are not kept.
class RtfReader {
 public:
  enum class TableMode { AsTables, AsTabSeparated };

  struct Options {
    TableMode tables = TableMode::AsTables;
  };

  // Called now and then while reading: bytes consumed so far and the total (inclusive bounds 0..total).
  using Progress = std::function<void(qint64 done, qint64 total)>;

  RtfReader() = default;
  explicit RtfReader(Options options) : options_(options) {}

  // Replaces the content of `document` with the text of `rtf`. Fails, leaving
  // the document empty, when the bytes do not start as an RTF file ("{\rtf").
  // Unbalanced braces at the end are tolerated (the text read so far is kept).
  Status read(const QByteArray& rtf, QTextDocument& document, const Progress& progress = {}) const;

  // True when the bytes start like an RTF file (after optional blanks).
  static bool looksLikeRtf(const QByteArray& bytes);

 private:
  Options options_;
};

}  // namespace orvek::measures
