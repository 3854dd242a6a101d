#pragma once
// Charge document management (收费单据管理): the list of charge documents chosen by date range
// and filters with the sum of their totals; new and modify through the document editor; export;
// the charged state; audit and its cancellation (super user only); batch printing of receipts
// and payment notices over the listed documents.

#include <QDate>
#include <QWidget>

namespace Ui {
class TFormdjgl;
}
class QMenu;
class QAction;
class QAbstractButton;

namespace charging {

enum class ChargeVariant;

class TFormdjgl : public QWidget {
  Q_OBJECT
 public:
  explicit TFormdjgl(QWidget* parent = nullptr);
  ~TFormdjgl() override;

  Ui::TFormdjgl* ui;
  QMenu *popzt, *pop1, *pop2, *poppl, *poptzd;

  // The query (hidden BitBtn1): tick reset of the date range, then the list and its sum.
  void RunQuery();
  // The text of a status-bar panel (0 "总金额", 1 the sum).
  QString StatusPanelText(int panel) const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  enum class Scope { Single, Listed, Ticked };
  struct Document {
    qint64 iid;
    QString djh;
  };

  void FormShow();
  void FillFilterLists();
  void DateModeClicked(bool fillDateBox);
  void CellClicked(int row);
  void NewDocument();
  void ModifyDocument();
  void ExportList();
  void ChangeChargedState(Scope scope);
  void ChangeAudit(Scope scope, bool audit);
  void BatchPrintMenu(bool asNotice, bool tickedOnly);
  void PrintListed(ChargeVariant variant);

  bool ListHasRows() const;
  void PostPendingTick();
  // The documents of the list an action covers, read from the rows as the list loaded them.
  QList<Document> DocumentsActedOn(Scope scope, const QString& shfWanted);
  // Clears the ticks of the window's date range for each date mode box that is on.
  void ResetTicks();
  void ReopenAtSelectedRow();
  QAbstractButton* PrintButton(int choice) const;

  bool shownOnce_ = false;
  QAction* addAction(QMenu* menu, const QString& name, const QString& text);
};

// The window's instance variable: set while the window exists.
inline TFormdjgl* Formdjgl = nullptr;

}  // namespace charging
