#include "points/TFormjfdhcx.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/DataModule.h"
#include "core/helpers/ListControls.h"
#include "platform/Grid.h"
#include "points/StaffStatistics.h"
#include "ui_TFormjfdhcx.h"

using core::dbhouse;

namespace points {

TFormjfdhcx::TFormjfdhcx(QWidget* parent) : QueryWindow(parent, dbhouse->qjfmx), ui(new Ui::TFormjfdhcx) {
  ui->setupUi(this);
  showList(ui->DBGrid1, {{"khxm", "客户姓名"},
                         {"khkh", "客户卡号"},
                         {"rq", "日期"},
                         {"sj", "时间"},
                         {"czlx", "操作类型"},
                         {"yjfs", "原积分数"},
                         {"jfs", "积分数"},
                         {"xjfs", "现积分数"},
                         {"spmc", "兑换商品名"},
                         {"dgjf", "兑换所需积分"},
                         {"dhsl", "兑换数量"},
                         {"bzsm", "备注"},
                         {"ygxm", "服务员工"}});
  core::AttachDateRange(this, ui->Edit2, ui->BitBtn4, ui->Edit3, ui->BitBtn5);
  wireButtons(ui->BitBtn1, ui->BitBtn2, ui->BitBtn3);
}

TFormjfdhcx::~TFormjfdhcx() { delete ui; }

void TFormjfdhcx::FormShow() {
  ui->Edit1->clear();
  core::PresetDateRange(ui->Edit2, ui->Edit3, 30);
  FillStaffBox(ui->ComboBox1);
  core::FillOperatorBox(ui->cbczy);
}

void TFormjfdhcx::RunQuery() {
  core::QueryBuilder q{&list_};
  q.add("select * from jf_dhmxb where (khxm like :khxm or khkh like :khkh ) ");
  q.bind("khxm", ui->Edit1->text() + "%");
  q.bind("khkh", ui->Edit1->text() + "%");
  // The range and the operator tell SQLite the part of the movements each holds: its statistics
  // would take a month of a year for a sixty-fourth of it and the clerk's own name (preset) for a
  // thousand of hundreds of thousands, and read every movement the operator ever entered.
  q.addDateRange("jf_dhmxb", "rq", ui->Edit2, ui->Edit3);
  // The staff member is matched exactly here.
  q.addText(" and ygxm= :ygxm ", "ygxm", ui->ComboBox1->currentText());
  q.addName("czy", ui->cbczy);
  q.add(" order by iid ");
  list_.Open();
}

}  // namespace points
