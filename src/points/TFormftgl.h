#pragma once
// "日常管理", the customer desk: the member customers listed by one of twenty preset queries or
// a typed search (a card swiped into the text field ends with Enter, which searches), and from
// the current row the purchase by amount, the purchase with goods lines and the points exchange
// (refused while the member's card is reported lost); the customer points report, its
// designer and the list export. The one child window that stays open when others are opened.

#include <QList>
#include <QPair>
#include <QVariant>
#include <memory>

#include "core/helpers/ListWindow.h"

class QLabel;
class QMenu;
class QDialog;

namespace Ui {
class TFormftgl;
}

namespace points {

class TFormftgl : public core::ListWindow {
  Q_OBJECT
 public:
  explicit TFormftgl(QWidget* parent = nullptr);
  ~TFormftgl() override;
  Ui::TFormftgl* ui() const { return ui_.get(); }
  QMenu* pop1 = nullptr;  // "消费购买": N1 by amount, N2 with goods lines

  void PresetChosen();   // a preset of ComboBox1 chosen
  void Search();         // "查询", Enter in Edit1
  void PurchaseByAmount();
  void PurchaseWithGoods();
  void Exchange();
  void PrintCustomerPoints();
  QString StatusCount() const;  // the second status-bar panel

 protected:
  void FormShow() override;

 private:
  using Params = QList<QPair<QString, QVariant>>;
  // Runs a statement on the list and shows the number of rows; remembered for the report.
  void RunList(const QString& sql, const Params& params);
  void ShowSearchField(bool show);
  bool ListHasRows() const;
  // Shows a dialog for the current row, then lists again and returns to SelectedRowIid.
  void Launch(QDialog* dialog);

  std::unique_ptr<Ui::TFormftgl> ui_;
  QLabel* count_ = nullptr;
  QString listSql_;
  Params listParams_;
};

}  // namespace points
