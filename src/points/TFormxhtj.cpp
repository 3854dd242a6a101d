#include "points/TFormxhtj.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include "core/DataModule.h"
#include "core/helpers/ListControls.h"
#include "platform/Grid.h"
#include "platform/Messages.h"
#include "platform/Sql.h"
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
  const core::QueryShown shown(list_, this);
  // One read gives the first page, the number of listed members and the totals: every row also
  // carries the count of rows and the sums over all of them. Name and card together are unique
  // per group: every page is read in the same order.
  core::QueryBuilder list{&list_};
  // With no member typed, every line of the range counts: the index on date, member and amounts
  // holds all they need (the operator too), so the range is read from it alone. SQLite, which
  // keeps no statistics of value ranges, would take the operator's index instead (the window
  // preselects the clerk's own name) and look up every line the operator ever entered.
  const QString text = ui->Edit1->text();
  QString lines = " from jf_xhgmb " +
                  (text.isEmpty() ? platform::IndexedBy(list_.connection(), "ix_jf_xhgmb_rq_khxm_khkh")
                                  : QString()) +
                  " where rq>= :rq0 and rq<= :rq1 ";
  list.bind("rq0", core::DateOfField(ui->Edit12));
  list.bind("rq1", core::DateOfField(ui->Edit13));
  // An empty text matches every line with a card number or a name; said so, the planner knows
  // it is all of the range's lines (it takes "like '%'" for a rare match and walks an index of
  // the whole table).
  if (text.isEmpty()) {
    lines += " and (khkh is not null or khxm is not null) ";
  } else {
    lines += " and (khkh like :khkh or khxm like :khxm )   ";
    list.bind("khkh", text + "%");
    list.bind("khxm", text + "%");
  }
  if (ui->cbczy->currentText() != kAllOperators) {
    lines += " and czy= :czy ";
    list.bind("czy", ui->cbczy->currentText());
  }
  list.add(groupsWithTotals("khxm,khkh,sum(cbje) as expr1001,sum(xhje) as expr1002,sum(ylje) as expr1003", lines,
                            "khkh,khxm", {"sum(cbje)", "sum(xhje)", "sum(ylje)"}, "khxm,khkh"));
  openWithTotals(ui->sb1, 3);
}

}  // namespace points
