#include "points/TFormxhtj.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include "core/DataModule.h"
#include "core/helpers/ListControls.h"
#include "platform/Grid.h"
#include "platform/Messages.h"
#include "ui_TFormxhtj.h"

using core::dbhouse;

namespace points {

namespace {
const char* const kAllOperators = "管理所有记录";
}

TFormxhtj::TFormxhtj(QWidget* parent) : QueryWindow(parent, dbhouse->qxhtj), ui(new Ui::TFormxhtj) {
  ui->setupUi(this);
  ui->ini->setVisible(false);
  core::SetupStatusPanels(ui->sb1, {"总成本金额", "", "总消费金额", "", "总盈利金额", ""});
  showList(ui->DBGrid1, {{"khxm", "客户姓名"},
                         {"khkh", "客户卡号"},
                         {"expr1001", "成本金额"},
                         {"expr1002", "消费金额"},
                         {"expr1003", "盈利金额"}});
  core::AttachDateRange(this, ui->Edit12, ui->BitBtn1, ui->Edit13, ui->BitBtn2);
  wireButtons(ui->ini, ui->spSkinButton7, ui->spSkinButton6);
  connect(ui->spSkinButton4, &QPushButton::clicked, ui->ini, &QPushButton::click);
}

TFormxhtj::~TFormxhtj() { delete ui; }

void TFormxhtj::FormShow() {
  core::PresetDateRange(ui->Edit12, ui->Edit13, 30);
  core::FillOperatorBox(ui->cbczy, kAllOperators);
}

void TFormxhtj::RunQuery() {
  if (ui->Edit12->text().isEmpty() || ui->Edit13->text().isEmpty()) {
    platform::Messages::Show("消费日期不能为空！");
    return;
  }
  // One pass over the lines gives the first page, the number of listed members and the totals:
  // every row also carries the count of rows and the sums over all of them.
  // The members are grouped in a statement of their own, by card and name, and ordered outside
  // it: the lines are then grouped by hashing and only the groups are sorted for the page. Asked
  // for the groups in the list's order, PostgreSQL sorts every line by name in pinyin instead,
  // as if the page could be read before the count and totals over all groups.
  core::QueryBuilder list{&list_};
  list.add("select * from (select khxm,khkh,sum(cbje) as expr1001,sum(xhje) as expr1002,sum(ylje) as expr1003" +
           totalsColumns({"sum(cbje)", "sum(xhje)", "sum(ylje)"}) +
           " from jf_xhgmb where rq>= :rq0 and rq<= :rq1 ");
  list.bind("rq0", core::DateOfField(ui->Edit12));
  list.bind("rq1", core::DateOfField(ui->Edit13));
  // An empty text matches every line with a card number or a name; said so, the planner knows
  // it is all of the range's lines (it takes "like '%'" for a rare match and walks an index of
  // the whole table).
  const QString text = ui->Edit1->text();
  if (text.isEmpty()) {
    list.add(" and (khkh is not null or khxm is not null) ");
  } else {
    list.add(" and (khkh like :khkh or khxm like :khxm )   ");
    list.bind("khkh", text + "%");
    list.bind("khxm", text + "%");
  }
  if (ui->cbczy->currentText() != kAllOperators) list.add(" and czy= :czy ", "czy", ui->cbczy->currentText());
  // Name and card together are unique per group, so the list pages by them.
  list.add("  group by khkh,khxm) as grouped order by khxm,khkh  ");
  openWithTotals(ui->sb1, 3);
}

}  // namespace points
