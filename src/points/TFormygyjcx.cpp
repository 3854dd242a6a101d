/*
 * Shows service staff performance. TFormygyjcx passes qyjcx, a per-staff statement and a totals
 * statement to StaffStatisticsWindow. Both statements share the ygxm filter. setupControls
 * captions the staff column and the three sums expr1001 to expr1003, and labels three status-bar
 * total pairs in the same order.
 */
#include "points/TFormygyjcx.h"

#include "core/DataModule.h"
#include "ui_TFormygyjcx.h"

namespace points {

TFormygyjcx::TFormygyjcx(QWidget* parent)
    : StaffStatisticsWindow(parent, core::dbhouse->qyjcx,
                            "select ygxm,sum(xhje) as expr1001,sum(cbje) as expr1002,sum(ylje) as expr1003 "
                            "from jf_xhgmb where ygxm like :ygxm ",
                            "select sum(xhje) as expr1001,sum(cbje) as expr1002,sum(ylje) as expr1003 "
                            "from jf_xhgmb where ygxm like :ygxm ",
                            3),
      ui(new Ui::TFormygyjcx) {
  ui->setupUi(this);
  setupControls({{"ygxm", "服务员工"},
                 {"expr1001", "服务客户消费金额"},
                 {"expr1002", "服务客户成本金额"},
                 {"expr1003", "服务客户利润金额"}},
                {"总消费金额", "", "总成本金额", "", "总利润金额", ""});
}

TFormygyjcx::~TFormygyjcx() { delete ui; }

}  // namespace points
