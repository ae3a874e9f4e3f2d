#pragma once

#include <map>
#include <memory>
#include <vector>

#include <QWidget>

#include "kits/report/report_run.h"
#include "kits/statements/statement_runner.h"
#include "quotation/ui/quotation_window_context.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

namespace orvek::data {
class BackgroundReader;
}

namespace orvek::quotation {

// VentCotizador, "Cotizador": the client companies (sEmpresas in key order)
// above every quotation of every company (newest first, read by one statement
// on the window's background reader), the summary of the highlighted
// quotation, and the actions on quotations: print (preview), mail as PDF and
// delete with everything that belongs to it. The way to the company form and
// the quotation form (UpdateCotizacion). GUI thread, on the data context it is
// given (its own when started from the menu, the caller's when called).
class VentCotizador : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* kProcedure = "VentCotizador";

  explicit VentCotizador(QuotationWindowContext context, QWidget* parent = nullptr);
  ~VentCotizador() override;

  // Called modally over `parent` on the caller's context (the tariff browses'
  // "Cotizador"); returns when the window is closed.
  static void run(const QuotationWindowContext& context, QWidget* parent);

  // The report dialogs of "Imprimir" and "Correo" (tests); null: the windows.
  void setReportDialogs(report::ReportDialogs* dialogs) { reportDialogs_ = dialogs; }

  // The actions, callable as the buttons call them.
  void insertCompany();
  void changeCompany();
  void deleteCompany();
  void insertQuotation();
  void changeQuotation();
  void deleteQuotation();
  void printQuotation();
  void mailQuotation();
  void startFollowUpCatalogue();

  // Reads both lists again, keeping the highlighted rows where they can be kept.
  void refresh();
  // True once the quotation list has been read (and after each refresh).
  bool listReady() const { return listReady_; }

  QTableWidget* companies() const { return companies_; }
  QLineEdit* companyLocator() const { return companyLocator_; }
  QTableWidget* quotations() const { return quotations_; }
  QLineEdit* quotationLocator() const { return quotationLocator_; }
  // A summary value by its caption ("Cta. Extranjero:", "Total:", ...).
  QLabel* summaryValue(const QString& caption) const;
  QLabel* summaryPrompt(const QString& caption) const;
  QPushButton* button(const QString& name) const;
  // The number of the highlighted quotation (empty when none).
  QString currentNumber() const;
  // The key of the highlighted company (empty when none).
  QString currentCompany() const;

 signals:
  // The quotation list was read (its rows are shown).
  void quotationsRead();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The window's sections, built in this order (the order of the focus chain).
  void build();
  QGroupBox* buildCompanies();
  QGroupBox* buildQuotations();
  QGroupBox* buildSummary();
  QVBoxLayout* buildActions();
  void connectControls();
  QPushButton* addButton(const QString& name, const QString& text, const QString& tip);
  void readCompanies(const QString& keepKey);
  void readQuotations(const QString& keepNumber);
  void onQuotationsRead(const Result<statements::TextRows>& rows, const QString& keepNumber);
  void locateCompany(const QString& typed);
  void locateQuotationText(const QString& typed);
  void showSummary();
  bool loadCompany();
  bool loadQuotation();
  void runCompanyForm(int request);
  void runQuotationForm(int request);
  void say(const QString& text);

  QuotationWindowContext context_;
  std::unique_ptr<data::BackgroundReader> reader_;
  report::ReportDialogs* reportDialogs_ = nullptr;
  bool loaded_ = false;
  bool listReady_ = false;
  std::vector<QString> companyKeys_;
  statements::TextRows rows_;
  QTableWidget* companies_ = nullptr;
  QLineEdit* companyLocator_ = nullptr;
  QTableWidget* quotations_ = nullptr;
  QLineEdit* quotationLocator_ = nullptr;
  std::map<QString, QLabel*> summary_;
  std::map<QString, QLabel*> prompts_;
  std::map<QString, QPushButton*> buttons_;
};

}  // namespace orvek::quotation
