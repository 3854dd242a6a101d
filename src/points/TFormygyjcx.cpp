#include "points/TFormygyjcx.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include "core/DataModule.h"
#include "core/helpers/ListControls.h"
#include "platform/Application.h"
#include "platform/Grid.h"
#include "platform/Text.h"
#include "points/StaffStatistics.h"
#include "ui_TFormygyjcx.h"

using core::dbhouse;

namespace points {

TFormygyjcx::TFormygyjcx(QWidget* parent) : QWidget(parent), ui(new Ui::TFormygyjcx) {
  ui->setupUi(this);
  setAttribute(Qt::WA_DeleteOnClose);
  Formygyjcx = this;
  core::SetupStatusPanels(ui->sb1, {"总消费金额", "", "总成本金额", "", "总利润金额", ""});

  ui->DBGrid1->setDataset(&dbhouse->qyjcx);
  ui->DBGrid1->setColumns({{"ygxm", "服务员工"},
                           {"expr1001", "服务客户消费金额"},
                           {"expr1002", "服务客户成本金额"},
                           {"expr1003", "服务客户利润金额"}});
  ui->DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);

  core::AttachDateRange(this, ui->Edit2, ui->BitBtn4, ui->Edit3, ui->BitBtn5);
  connect(ui->BitBtn1, &QPushButton::clicked, this, [this] { platform::Guarded([this] { RunQuery(); }); });
  connect(ui->BitBtn2, &QPushButton::clicked, this,
          [this] { platform::Guarded([this] { core::ExportListToExcel(dbhouse->qyjcx, ui->DBGrid1); }); });
  connect(ui->BitBtn3, &QPushButton::clicked, this, &QWidget::close);
}

TFormygyjcx::~TFormygyjcx() {
  if (Formygyjcx == this) Formygyjcx = nullptr;
  delete ui;
}

void TFormygyjcx::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  const QDate today = QDate::currentDate();
  ui->Edit2->setText(platform::DateToText(today.addDays(-30)));
  ui->Edit3->setText(platform::DateToText(today));
  platform::Guarded([this] { FillStaffBox(ui->ComboBox1); });
}

void TFormygyjcx::closeEvent(QCloseEvent* event) {
  dbhouse->qyjcx.Close();
  QWidget::closeEvent(event);
}

void TFormygyjcx::RunQuery() {
  platform::Dataset& sum = dbhouse->qsum;
  RunStaffStatistics(dbhouse->qyjcx, sum,
                     "select ygxm,sum(xhje) as expr1001,sum(cbje) as expr1002,sum(ylje) as expr1003 from jf_xhgmb "
                     "where ygxm like :ygxm ",
                     "select sum(xhje) as expr1001,sum(cbje) as expr1002,sum(ylje) as expr1003 from jf_xhgmb "
                     "where ygxm like :ygxm ",
                     ui->ComboBox1->currentText(), ui->Edit2, ui->Edit3);
  core::SetStatusPanel(ui->sb1, 1, platform::FloatToText(sum.FieldByName("expr1001").AsFloat()));
  core::SetStatusPanel(ui->sb1, 3, platform::FloatToText(sum.FieldByName("expr1002").AsFloat()));
  core::SetStatusPanel(ui->sb1, 5, platform::FloatToText(sum.FieldByName("expr1003").AsFloat()));
  sum.Close();
}

}  // namespace points
