#pragma once

#include <QString>

#include "data/record.h"
#include "data/table_def.h"

namespace orvek::data {

class DataContext;

// What every table of a window context has: its declaration, its record buffer
// and its open and use counts. Belongs to the thread of its DataContext.
class TableObject {
 public:
  TableObject(DataContext& context, const TableDef& def);
  virtual ~TableObject() = default;
  TableObject(const TableObject&) = delete;
  TableObject& operator=(const TableObject&) = delete;

  const TableDef& def() const { return *def_; }
  const QString& label() const { return def_->label; }
  DataContext& context() const { return *context_; }

  Record& record() { return record_; }
  const Record& record() const { return record_; }
  const QVariant& value(const QString& field) const { return record_.value(field); }
  void setValue(const QString& field, const QVariant& value) { record_.setValue(field, value); }
  QString text(const QString& field) const { return record_.text(field); }
  QString clipped(const QString& field) const { return record_.clipped(field); }
  void clear() { record_.clear(); }

  // Opens the table together with every table connected to it through
  // relations (TableRelations.Open): each missing table is created when its
  // declaration allows (message 12 when that fails, 26 when it may not be
  // created); false after such a message. Each open() needs one close().
  bool open();
  void close();

  // Registers a use of the table on this context (TableAccess.UseFile). It
  // does not open the table.
  void useFile() { ++uses_; }
  int uses() const { return uses_; }
  bool isOpen() const { return openCount_ > 0; }
  int openCount() const { return openCount_; }

  // The name that messages show as %File: the label (a text file shows its path).
  virtual QString messageName() const { return label(); }

 protected:
  friend class DataContext;
  // Makes the table usable (checks or creates it); false with `error` set.
  virtual bool openStorage(QString& error, int& message) = 0;
  // openStorage of a database table: checks that it exists and creates it when
  // its declaration allows (message 26 when it may not be created, 12 when
  // creating it failed).
  bool openDatabaseTable(QString& error, int& message);
  virtual void closeStorage() {}
  void addOpen() { ++openCount_; }
  void removeOpen() {
    if (openCount_ > 0) --openCount_;
  }
  // Reports message 42 and returns false when the table is not open (it
  // informs instead of ending the program while the connection is lost).
  bool requireOpen() const;

  DataContext* context_;
  const TableDef* def_;
  Record record_;
  int openCount_ = 0;
  int uses_ = 0;
};

}  // namespace orvek::data
