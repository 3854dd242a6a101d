#include "points/TFormkhjfcx.h"

#include <QLineEdit>
#include <QPushButton>

#include "core/DataModule.h"
#include "core/helpers/ListControls.h"
#include "platform/Grid.h"
#include "platform/Sql.h"
#include "ui_TFormkhjfcx.h"

using core::dbhouse;

namespace points {

TFormkhjfcx::TFormkhjfcx(QWidget* parent) : QueryWindow(parent, dbhouse->qkhjfcx), ui(new Ui::TFormkhjfcx) {
  ui->setupUi(this);
  showList(ui->DBGrid1, {{"khkh", "卡号"},
                         {"khxm", "姓名"},
                         {"khxb", "性别"},
                         {"khdh", "电话"},
                         {"khsj", "手机"},
                         {"zjfs", "当前积分"},
                         {"addr", "地址"}});
  wireButtons(ui->BitBtn1, ui->BitBtn2, ui->BitBtn3);
}

TFormkhjfcx::~TFormkhjfcx() { delete ui; }

// With the empty name field: every member.
void TFormkhjfcx::FormShow() { RunQuery(); }

void TFormkhjfcx::RunQuery() {
  core::QueryBuilder q{&list_};
  // iid breaks ties between members sharing a card number.
  // The beginning of the name or the card, each served by an index on PostgreSQL.
  q.add("select * from jf_khzlb where " +
        platform::LikeAny(list_.connection().engine(), {{"khxm", "khxm"}, {"khkh", "khkh"}}) + " order by khkh,iid ");
  q.bind("khxm", ui->Edit1->text() + "%");
  q.bind("khkh", ui->Edit1->text() + "%");
  list_.Open();
}

}  // namespace points
