#pragma once
// Customer picker "客户信息查询" over the data module's qdckh, and the customer search every
// caller runs before it (introducer lookups of the purchase dialogs, member lookups of the
// member-card windows):
//
//   if (points::FindCustomer(this, Edit14->text())) {
//     Edit14->setText(dbhouse->qdckh.FieldByName("khxm").AsString()); ...
//   }
//   dbhouse->qdckh.Close();
//
// No match shows "不存在此客户"; exactly one match is taken at once; several open the picker,
// whose "选择" takes its current row and whose "取消" takes nothing.

#include <memory>

#include "points/PickerDialog.h"

namespace Ui {
class TFormdckh;
}

namespace points {

class TFormdckh : public PickerDialog {
  Q_OBJECT
 public:
  explicit TFormdckh(QWidget* owner);
  ~TFormdckh() override;
  Ui::TFormdckh* ui() const { return ui_.get(); }

 private:
  std::unique_ptr<Ui::TFormdckh> ui_;
};

// Members whose name, card number or pinyin initials begin with text, into qdckh.
void SearchCustomers(const QString& text);

// The callers' protocol: true when a member was taken; qdckh then stands on that member's row
// (read its columns, then close qdckh). False after "不存在此客户" or a cancelled picker.
bool FindCustomer(QWidget* owner, const QString& text);

}  // namespace points
