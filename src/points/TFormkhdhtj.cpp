/*
 * Staff statistics over jf_dhmxb in qdhtj. Negating sum(jfs) turns the negative exchange amounts
 * into positive redeemed points, per staff member and as a status-bar total.
 */
#include "points/TFormkhdhtj.h"

#include "core/DataModule.h"
#include "ui_TFormkhdhtj.h"

namespace points {

TFormkhdhtj::TFormkhdhtj(QWidget* parent)
    : StaffStatisticsWindow(parent, core::dbhouse->qdhtj,
                            "select ygxm,-sum(jfs) as expr1001 from jf_dhmxb where ygxm like :ygxm ",
                            "select -sum(jfs) as expr1001 from jf_dhmxb where ygxm like :ygxm ", 1),
      ui(new Ui::TFormkhdhtj) {
  ui->setupUi(this);
  setupControls({{"ygxm", "服务员工"}, {"expr1001", "服务客户兑换积分"}}, {"总兑换积分数", ""});
}

TFormkhdhtj::~TFormkhdhtj() { delete ui; }

}  // namespace points
