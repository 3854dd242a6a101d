/*
 * Finds goods together with their stock through the shared dataset qdcspxx. SearchGoods joins
 * jf_spmcb to jf_kcb on code, name and warehouse, so goods with no stock row are never listed. It
 * matches a prefix of the code or initials, or any part of the name, optionally within one
 * warehouse. FindGoods takes no match, one match or a picked row. The picker's search button calls
 * SearchGoods without a warehouse and, when nothing is found, shows the message and stays open.
 */
#include "points/TFormdcspxx.h"

#include "core/helpers/TextWidths.h"
#include "core/DataModule.h"
#include "core/helpers/Statements.h"
#include "platform/Grid.h"
#include "platform/Messages.h"
#include "platform/Modal.h"
#include "platform/Sql.h"
#include "points/MemberWidgets.h"
#include "ui_TFormdcspxx.h"

namespace points {

namespace {
// Shared by FindGoods and the picker's own search, so both report an empty result with the same
// words.
const char* const kNothingFound = "没有查询到您需要的记录！";
}

TFormdcspxx::TFormdcspxx(QWidget* owner) : PickerDialog(owner), ui_(std::make_unique<Ui::TFormdcspxx>()) {
  ui_->setupUi(this);
  core::BoundByColumns({{ui_->Edit1, "spmc"}});
  ui_->DBGrid1->setColumns({{"spbh", "商品编号"},
                            {"spmc", "商品名称"},
                            {"dw", "单位"},
                            {"jhdj", "进货单价"},
                            {"dj", "销售单价"},
                            {"kcsl", "库存数量"},
                            // A goods stocked in several warehouses is listed once for each.
                            {"ckmc", "仓库名称"}});
  SizeMemberColumns(ui_->DBGrid1);
  // Picker edits are written back to jf_spmcb by its iid; the joined kcsl comes from jf_kcb.
  core::dbhouse->qdcspxx.SetUpdateTarget("jf_spmcb", "iid");
  wirePicker(ui_->DBGrid1, &core::dbhouse->qdcspxx, ui_->BitBtn3, ui_->BitBtn1, ui_->BitBtn2, [this] {
    SearchGoods(ui_->Edit1->text());
    // This only warns; unlike FindGoods it leaves the picker open and qdcspxx as found.
    if (core::dbhouse->qdcspxx.IsEmpty()) platform::Messages::Show(kNothingFound);
  });
}

TFormdcspxx::~TFormdcspxx() = default;

void SearchGoods(const QString& text, const QString& warehouse) {
  platform::Dataset& q = core::dbhouse->qdcspxx;
  q.Close();
  q.ClearSQL();
  // Each column is qualified by its table because both tables have spbh, spmc and ckmc; kcsl comes
  // from the stock row.
  q.AddSQL("select jf_spmcb.iid,jf_spmcb.spbh,jf_spmcb.spmc,jf_spmcb.dw,jf_spmcb.dj,jf_spmcb.jhdj,jf_kcb.kcsl,"
           "jf_spmcb.ckmc from jf_spmcb,jf_kcb where  jf_spmcb.spbh=jf_kcb.spbh and jf_spmcb.spmc=jf_kcb.spmc and "
           "jf_spmcb.ckmc=jf_kcb.ckmc ");
  // Each condition served by an index on PostgreSQL.
  q.AddSQL(" and " + platform::LikeAny(q.connection().engine(),
                                        {{"jf_spmcb.spbh", "spbh"}, {"jf_spmcb.spmc", "spmc"}, {"pyzjh", "pyzjh"}}) + " ");
  // The condition and its parameter are added under the same test, so the statement never names a
  // parameter that was not set.
  if (!warehouse.isEmpty()) q.AddSQL(" and jf_kcb.ckmc= :ckmc ");
  // The goods row's identity keeps rows of one name in a fixed order.
  q.AddSQL(" order by jf_spmcb.spmc,jf_spmcb.iid");
  q.SetParam("spbh", text + "%");
  // The name alone is wrapped on both sides: "果" becomes "%果%" and matches "苹果汁", while the code
  // and initials must begin with it.
  q.SetParam("spmc", "%" + text + "%");
  q.SetParam("pyzjh", text + "%");
  if (!warehouse.isEmpty()) q.SetParam("ckmc", warehouse);
  core::OpenListed(q);
}

bool FindGoods(QWidget* owner, const QString& text, const QString& warehouse) {
  platform::Dataset& q = core::dbhouse->qdcspxx;
  SearchGoods(text, warehouse);
  if (q.IsEmpty()) {
    // The dataset is closed before the message, so no stale rows reach the caller.
    q.Close();
    platform::Messages::Show(kNothingFound);
    return false;
  }
  if (q.RecordCount() == 1) return true;
  // The picker works on qdcspxx itself, so its current row is what the caller reads on true.
  TFormdcspxx picker(owner);
  // After a search of its own that found nothing, the picker has no row to hand over.
  return platform::Modal::Exec(&picker) == 6 && q.Active() && !q.IsEmpty();
}

}  // namespace points
