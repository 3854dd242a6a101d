#pragma once
// Charge document management (收费单据管理): the list of charge documents chosen by date range
// and filters with the sum of their totals; new and modify through the document editor; export;
// the charged state; audit and its cancellation (super user only); batch printing of receipts
// and payment notices over the listed documents.

#include <QDate>
#include <QHash>
#include <QStringList>
#include <QVariant>

#include "core/helpers/ListWindow.h"
#include "platform/SnapshotKeys.h"

namespace Ui {
class TFormdjgl;
}
class QMenu;
class QAction;
class QAbstractButton;

namespace charging {

enum class ChargeVariant;

class TFormdjgl : public core::ListWindow {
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
  // The number of documents the last query listed, once their keys are read (waits for them).
  qint64 ListedKeyCount();
  // The statement of the sum and the count the last query showed beside its list (its
  // parameters are the list's).
  QString TotalsStatement() const;

 protected:
  void FormShow() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  enum class Scope { Single, Listed, Ticked };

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
  // Begins reading the keys and audit states of the documents the query listed, as they stand
  // now, for the "all listed" and ticked entries (and first, withTotals, their sum and count);
  // the window is free again at once.
  void KeepListed(bool withTotals = false);
  // Puts the listed documents that the query showed in the audit state `was` into the
  // connection's table djgl_listed (iid, shf), waiting for their keys if they are still read.
  void EnsureKept(const QString& was);
  // The ticks set in the grid since the query (djgl_ticked), for the ticked entries.
  void KeepOwnTicks();
  // The listed documents an entry covers, over the kept rows "l" and their documents "d": the
  // joins and the condition (parameters :was, the audit state the query showed, and :ticked).
  QString SelectionJoins(Scope scope) const;
  QString SelectionWhere(Scope scope) const;
  // One transaction over the documents an entry covers, written in iid order: the header
  // rows get headerSet, their detail rows linesSet. onlyUnaudited leaves alone the documents
  // audited since the query. Returns the number of documents changed.
  int UpdateListed(Scope scope, const QString& was, bool onlyUnaudited, const QString& headerSet,
                   const QString& linesSet, const QHash<QString, QVariant>& values);
  // Clears the ticks of the window's date range for each date mode box that is on.
  void ResetTicks();
  void ReopenAtSelectedRow();
  QAbstractButton* PrintButton(int choice) const;

  // The conditions of the last query, line by line (" where ...", " and ..."), and their
  // parameters: the list, its totals and the kept documents share them.
  QString from_;  // "from d_djb " and the index named for the query's filters
  QStringList where_;
  QHash<QString, QVariant> whereParams_;
  bool estatePeriod_ = false;  // an estate's month or year: its totals and keys read by bitmap
  // The listed documents' keys, read in the background from a snapshot taken at the query.
  platform::SnapshotKeyReader listedKeys_;
  // What djgl_listed holds: the audit state kept, and the connection's generation then.
  QString keptState_;
  int keptOn_ = -1;
  QAction* addAction(QMenu* menu, const QString& name, const QString& text);
};

// The window's instance variable: set while the window exists.
inline TFormdjgl* Formdjgl = nullptr;

}  // namespace charging
