/*
 * Looks up exchange goods in jf_spmcbd through the shared dataset qdcsp. SearchExchangeGoods
 * rebuilds that dataset's statement from a prefix. FindExchangeGoods then takes no match, one
 * match or a picked row. The picker's search button reruns the same search on Edit1 over the same
 * dataset.
 */
#include "points/TFormdcsp.h"

#include "core/helpers/TextWidths.h"
#include "core/DataModule.h"
#include "core/helpers/Statements.h"
#include "platform/Grid.h"
#include "platform/Messages.h"
#include "platform/Modal.h"
#include "points/MemberWidgets.h"
#include "ui_TFormdcsp.h"

namespace points {

TFormdcsp::TFormdcsp(QWidget* owner) : PickerDialog(owner), ui_(std::make_unique<Ui::TFormdcsp>()) {
  ui_->setupUi(this);
  // Edit1 is bound to the spmc column through core::BoundByColumns.
  core::BoundByColumns({{ui_->Edit1, "spmc"}});
  ui_->DBGrid1->setColumns({{"spmc", "商品名称"}, {"dj", "单价"}, {"jf", "兑换所需积分"}});
  SizeMemberColumns(ui_->DBGrid1);
  core::dbhouse->qdcsp.SetUpdateTarget("jf_spmcbd", "iid");
  wirePicker(ui_->DBGrid1, &core::dbhouse->qdcsp, ui_->BitBtn1, ui_->BitBtn2, ui_->BitBtn3,
             [this] { SearchExchangeGoods(ui_->Edit1->text()); });
}

TFormdcsp::~TFormdcsp() = default;

void SearchExchangeGoods(const QString& text) {
  platform::Dataset& q = core::dbhouse->qdcsp;
  q.Close();
  q.ClearSQL();
  // Both conditions use a plain LIKE, so "可" becomes "可%" and matches names or initials beginning
  // with it.
  q.AddSQL("select * from jf_spmcbd where (spmc like :spmc or pyzjh like :pyzjh ) ");
  // iid orders goods that share one name.
  q.AddSQL(" order by spmc,iid ");
  q.SetParam("spmc", text + "%");
  q.SetParam("pyzjh", text + "%");
  core::OpenListed(q);
}

bool FindExchangeGoods(QWidget* owner, const QString& text) {
  platform::Dataset& q = core::dbhouse->qdcsp;
  SearchExchangeGoods(text);
  if (q.IsEmpty()) {
    // Closing before the message leaves no stale rows for the caller.
    q.Close();
    platform::Messages::Show("没有查询到您需要的数据！");
    return false;
  }
  if (q.RecordCount() == 1) return true;
  TFormdcsp picker(owner);
  // A 6 alone is not enough: the picker's own search can leave qdcsp closed or empty, and then
  // there is no row to take.
  return platform::Modal::Exec(&picker) == 6 && q.Active() && !q.IsEmpty();
}

}  // namespace points
