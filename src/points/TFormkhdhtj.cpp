#include "points/TFormkhdhtj.h"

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
#include "ui_TFormkhdhtj.h"

using core::dbhouse;

namespace points {

TFormkhdhtj::TFormkhdhtj(QWidget* parent) : QWidget(parent), ui(new Ui::TFormkhdhtj) {
  ui->setupUi(this);
  setAttribute(Qt::WA_DeleteOnClose);
  Formkhdhtj = this;
  core::SetupStatusPanels(ui->sb1, {"总兑换积分数", ""});

  ui->DBGrid1->setDataset(&dbhouse->qdhtj);
  ui->DBGrid1->setColumns({{"ygxm", "服务员工"}, {"expr1001", "服务客户兑换积分"}});
  ui->DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);

  core::AttachDateRange(this, ui->Edit2, ui->BitBtn4, ui->Edit3, ui->BitBtn5);
  connect(ui->BitBtn1, &QPushButton::clicked, this, [this] { platform::Guarded([this] { RunQuery(); }); });
  connect(ui->BitBtn2, &QPushButton::clicked, this,
          [this] { platform::Guarded([this] { core::ExportListToExcel(dbhouse->qdhtj, ui->DBGrid1); }); });
  connect(ui->BitBtn3, &QPushButton::clicked, this, &QWidget::close);
}

TFormkhdhtj::~TFormkhdhtj() {
  if (Formkhdhtj == this) Formkhdhtj = nullptr;
  delete ui;
}

void TFormkhdhtj::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  const QDate today = QDate::currentDate();
  ui->Edit2->setText(platform::DateToText(today.addDays(-30)));
  ui->Edit3->setText(platform::DateToText(today));
  platform::Guarded([this] { FillStaffBox(ui->ComboBox1); });
}

void TFormkhdhtj::closeEvent(QCloseEvent* event) {
  dbhouse->qdhtj.Close();
  QWidget::closeEvent(event);
}

void TFormkhdhtj::RunQuery() {
  platform::Dataset& sum = dbhouse->qsum;
  RunStaffStatistics(dbhouse->qdhtj, sum, "select ygxm,-sum(jfs) as expr1001 from jf_dhmxb where ygxm like :ygxm ",
                     "select -sum(jfs) as expr1001 from jf_dhmxb where ygxm like :ygxm ", ui->ComboBox1->currentText(),
                     ui->Edit2, ui->Edit3);
  core::SetStatusPanel(ui->sb1, 1, platform::FloatToText(sum.FieldByName("expr1001").AsFloat()));
  sum.Close();
}

}  // namespace points
