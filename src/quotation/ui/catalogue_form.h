#pragma once

#include <map>
#include <memory>

#include <QDialog>

#include "platform/ui/field_history.h"
#include "quotation/quotation_catalogues.h"
#include "quotation/ui/quotation_window_context.h"

class QPushButton;
class QLabel;

namespace orvek::quotation {

// UpdateHonorarios, UpdateNotas and UpdateSeguimientoCot: the form of one
// catalogue row, on the caller's record buffer of the catalogue's table.
// Insert expects the buffer primed empty, change and delete the row as the
// current row. Ctrl+H recalls a field's value in the last row this form saved
// (the caller keeps `history` between openings). GUI thread, caller's context.
class CatalogueForm : public QDialog {
  Q_OBJECT

 public:
  // Runs the form; returns ResponseCompleted when the row was saved or
  // deleted, ResponseCancelled otherwise. A delete request does not open the
  // window: the row is deleted after the data layer's own question.
  static int run(const QuotationWindowContext& context, Catalogue which, int request,
                 std::shared_ptr<platform::FieldHistoryRecord> history, QWidget* parent = nullptr);

  CatalogueForm(QuotationWindowContext context, Catalogue which, int request,
                std::shared_ptr<platform::FieldHistoryRecord> history, QWidget* parent = nullptr);

  int response() const { return response_; }
  // The entry of a field of the table ("CLAVE", "TIPO", ...).
  QWidget* control(const QString& field) const;
  QLabel* prompt(const QString& field) const;
  QPushButton* acceptButton() const { return accept_; }
  QPushButton* cancelButton() const { return cancel_; }

 private:
  void load();
  void followType();
  bool store();
  void save();

  QuotationWindowContext context_;
  const CatalogueDef& def_;
  int request_;
  int response_;
  std::map<QString, QWidget*> controls_;
  std::map<QString, QLabel*> prompts_;
  platform::FieldHistory* history_ = nullptr;
  QPushButton* accept_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace orvek::quotation
