/*
 * Drives a stock picker over the shared dataset qdckc. Search closes and clears that dataset, then
 * builds a fresh statement over jf_kcb from the prefix in Edit1 and, only when it is filled, the
 * warehouse in Edit2. The picker's buttons and grid come from wirePicker, which receives Search as
 * its query action. SetWarehouse only writes Edit2, so it limits the next Search.
 */
#include "points/TFormdckcxx.h"

#include <QLineEdit>

#include "core/DataModule.h"
#include "core/helpers/Statements.h"
#include "platform/Grid.h"
#include "platform/Sql.h"
#include "points/MemberWidgets.h"
#include "ui_TFormdckcxx.h"

using core::dbhouse;

namespace points {

TFormdckcxx::TFormdckcxx(QWidget* owner) : PickerDialog(owner), ui_(std::make_unique<Ui::TFormdckcxx>()) {
  ui_->setupUi(this);
  ui_->DBGrid1->setColumns({{"spbh", "商品编号"}, {"spmc", "商品名称"}, {"dw", "单位"}, {"kcsl", "数量"}});
  SizeMemberColumns(ui_->DBGrid1);
  wirePicker(ui_->DBGrid1, &dbhouse->qdckc, ui_->BitBtn3, ui_->BitBtn1, ui_->BitBtn2, [this] { Search(); });
}

TFormdckcxx::~TFormdckcxx() = default;

void TFormdckcxx::SetWarehouse(const QString& warehouse) { ui_->Edit2->setText(warehouse); }

void TFormdckcxx::Search() {
  platform::Dataset& qdckc = dbhouse->qdckc;
  const QString text = ui_->Edit1->text() + "%";
  // Closing and clearing first keeps the new conditions from being appended to the caller's
  // earlier statement.
  qdckc.Close();
  qdckc.ClearSQL();
  // Each condition served by an index on PostgreSQL.
  qdckc.AddSQL("select * from jf_kcb where " +
               platform::LikeAny(qdckc.connection().engine(), {{"spbh", "spbh"}, {"spmc", "spmc"}}) + "  ");
  // Code and name share one prefix, so "A1" matches codes or names that begin with "A1".
  qdckc.SetParam("spbh", text);
  qdckc.SetParam("spmc", text);
  // An empty warehouse adds neither the condition nor its parameter, so stock in every warehouse
  // is listed.
  if (!ui_->Edit2->text().isEmpty()) {
    qdckc.AddSQL(" and ckmc= :ckmc  ");
    qdckc.SetParam("ckmc", ui_->Edit2->text());
  }
  // iid keeps rows with the same name in a fixed order.
  qdckc.AddSQL(" order by spmc,iid  ");
  core::OpenListed(qdckc);
}

}  // namespace points
