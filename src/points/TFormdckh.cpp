/*
 * Looks up customers in jf_khzlb through the shared dataset qdckh and lets the user pick one when
 * several match. SearchCustomers rebuilds that dataset's statement from a prefix. FindCustomer
 * runs the search and decides by the row count: zero closes the dataset and reports it, one is
 * taken without a dialog, and more open the picker on the same dataset. The picker's own search
 * reruns SearchCustomers on Edit1, so the user's choice is whatever row qdckh stands on.
 */
#include "points/TFormdckh.h"

#include "core/DataModule.h"
#include "core/helpers/Statements.h"
#include "platform/Grid.h"
#include "platform/Messages.h"
#include "platform/Modal.h"
#include "platform/Sql.h"
#include "points/MemberWidgets.h"
#include "ui_TFormdckh.h"

namespace points {

TFormdckh::TFormdckh(QWidget* owner) : PickerDialog(owner), ui_(std::make_unique<Ui::TFormdckh>()) {
  ui_->setupUi(this);
  ui_->DBGrid1->setColumns(
      {{"khxm", "客户姓名"}, {"khkh", "卡号"}, {"khxb", "性别"}, {"khsj", "手机"}, {"addr", "地址"}});
  SizeMemberColumns(ui_->DBGrid1);
  // Picker edits are written back to jf_khzlb, keyed by iid.
  core::dbhouse->qdckh.SetUpdateTarget("jf_khzlb", "iid");
  wirePicker(ui_->DBGrid1, &core::dbhouse->qdckh, ui_->BitBtn1, ui_->BitBtn2, ui_->BitBtn3,
             [this] { SearchCustomers(ui_->Edit1->text()); });
}

TFormdckh::~TFormdckh() = default;

void SearchCustomers(const QString& text) {
  platform::Dataset& qdckh = core::dbhouse->qdckh;
  // One prefix serves all three columns, so "张" becomes "张%" for the name, the card and the
  // initials.
  const QString prefix = text + "%";
  qdckh.Close();
  qdckh.ClearSQL();
  // The beginning of the name, the card or the initials, each read from its index.
  qdckh.AddSQL("select * from jf_khzlb where " +
               platform::PrefixMatchAny(qdckh.connection().engine(), "jf_khzlb", "iid",
                                        {{"khxm", "khxm"}, {"khkh", "khkh"}, {"pyzjh", "pyzjh"}}) + " ");
  qdckh.AddSQL(" order by iid ");
  qdckh.SetParam("khxm", prefix);
  qdckh.SetParam("khkh", prefix);
  qdckh.SetParam("pyzjh", prefix);
  core::OpenListed(qdckh);
}

bool FindCustomer(QWidget* owner, const QString& text) {
  platform::Dataset& qdckh = core::dbhouse->qdckh;
  SearchCustomers(text);
  if (qdckh.IsEmpty()) {
    // Closing here leaves nothing open for a caller that gets false.
    qdckh.Close();
    platform::Messages::Show("不存在此客户");
    return false;
  }
  // A single match is taken as it stands, with qdckh left on its only row.
  if (qdckh.RecordCount() == 1) return true;
  TFormdckh picker(owner);
  // The picker shares qdckh, so on 6 the caller reads the row the picker left current.
  return platform::Modal::Exec(&picker) == 6;
}

}  // namespace points
