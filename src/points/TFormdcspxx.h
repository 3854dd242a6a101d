#pragma once
// Goods picker "商品信息查询" over the data module's qdcspxx (goods with their stock), and the
// goods search its callers run before it (the goods sale, the warehouse transfer):
//
//   if (points::FindGoods(this, Edit1->text())) {
//     Edit1->setText(dbhouse->qdcspxx.FieldByName("spbh").AsString()); ...
//   }
//
// The search matches the beginning of the goods code or of the pinyin initials, or any part
// of the name. No match shows "没有查询到您需要的记录！"; exactly one match is taken at once;
// several open the picker, whose "确定" takes its current row and whose "取消" takes nothing.
// The picker's own "查询" searches every warehouse, and keeps the picker open (after the same
// message) when nothing matches.

#include <memory>

#include "points/PickerDialog.h"

namespace Ui {
class TFormdcspxx;
}

namespace points {

class TFormdcspxx : public PickerDialog {
  Q_OBJECT
 public:
  explicit TFormdcspxx(QWidget* owner);
  ~TFormdcspxx() override;
  Ui::TFormdcspxx* ui() const { return ui_.get(); }

 private:
  std::unique_ptr<Ui::TFormdcspxx> ui_;
};

// Goods rows with a stock row of the same code, name and warehouse, matching text, into
// qdcspxx ordered by name; an empty warehouse means every warehouse (a goods stocked in two
// warehouses is listed twice). Columns: iid, spbh, spmc, dw, dj, jhdj, kcsl, ckmc.
void SearchGoods(const QString& text, const QString& warehouse = QString());

// The callers' protocol: true when a goods row was taken; qdcspxx then stands on it.
bool FindGoods(QWidget* owner, const QString& text, const QString& warehouse = QString());

}  // namespace points
