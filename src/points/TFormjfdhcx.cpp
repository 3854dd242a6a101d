#include "points/TFormjfdhcx.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/DataModule.h"
#include "core/helpers/ListControls.h"
#include "core/helpers/Lists.h"
#include "platform/Application.h"
#include "platform/Grid.h"
#include "platform/Text.h"
#include "ui_TFormjfdhcx.h"

using core::dbhouse;

namespace points {

TFormjfdhcx::TFormjfdhcx(QWidget* parent) : QWidget(parent), ui(new Ui::TFormjfdhcx) {
  ui->setupUi(this);
  setAttribute(Qt::WA_DeleteOnClose);
  Formjfdhcx = this;

  ui->DBGrid1->setDataset(&dbhouse->qjfmx);
  ui->DBGrid1->setColumns({{"khxm", "客户姓名"},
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
  connect(ui->BitBtn1, &QPushButton::clicked, this, [this] { platform::Guarded([this] { RunQuery(); }); });
  connect(ui->BitBtn2, &QPushButton::clicked, this,
          [this] { platform::Guarded([this] { core::ExportListToExcel(dbhouse->qjfmx, ui->DBGrid1); }); });
  connect(ui->BitBtn3, &QPushButton::clicked, this, &QWidget::close);
}

TFormjfdhcx::~TFormjfdhcx() {
  if (Formjfdhcx == this) Formjfdhcx = nullptr;
  delete ui;
}

void TFormjfdhcx::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  ui->Edit1->clear();
  const QDate today = QDate::currentDate();
  ui->Edit2->setText(platform::DateToText(today.addDays(-30)));
  ui->Edit3->setText(platform::DateToText(today));
  platform::Guarded([this] {
    ui->ComboBox1->clear();
    ui->ComboBox1->addItems(core::QueryTexts(dbhouse->qcx, "select ygxm from jf_ygb order by iid "));
    ui->ComboBox1->setCurrentIndex(-1);
    ui->ComboBox1->setEditText(QString());
    core::FillOperatorBox(ui->cbczy);
  });
}

void TFormjfdhcx::closeEvent(QCloseEvent* event) {
  dbhouse->qjfmx.Close();
  QWidget::closeEvent(event);
}

void TFormjfdhcx::RunQuery() {
  platform::Dataset& list = dbhouse->qjfmx;
  list.Close();
  const QString text = ui->Edit1->text() + "%";
  const QString staff = ui->ComboBox1->currentText();
  const QString operatorName = ui->cbczy->currentText();
  list.ClearSQL();
  list.AddSQL("select * from jf_dhmxb where (khxm like :khxm or khkh like :khkh ) ");
  list.SetParam("khxm", text);
  list.SetParam("khkh", text);
  if (!ui->Edit2->text().isEmpty()) {
    list.AddSQL(" and rq>= :rq0 ");
    list.SetParam("rq0", core::DateOfField(ui->Edit2));
  }
  if (!ui->Edit3->text().isEmpty()) {
    list.AddSQL(" and rq<= :rq1 ");
    list.SetParam("rq1", core::DateOfField(ui->Edit3));
  }
  if (!staff.isEmpty()) {
    list.AddSQL(" and ygxm= :ygxm ");
    list.SetParam("ygxm", staff);
  }
  if (!operatorName.isEmpty()) {
    list.AddSQL(" and czy= :czy ");
    list.SetParam("czy", operatorName);
  }
  list.AddSQL(" order by iid ");
  list.Open();
}

}  // namespace points
