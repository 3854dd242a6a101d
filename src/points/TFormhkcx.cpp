#include "points/TFormhkcx.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/DataModule.h"
#include "core/helpers/ListControls.h"
#include "platform/Application.h"
#include "platform/Grid.h"
#include "platform/Text.h"
#include "ui_TFormhkcx.h"

using core::dbhouse;

namespace points {

TFormhkcx::TFormhkcx(QWidget* parent) : QWidget(parent), ui(new Ui::TFormhkcx) {
  ui->setupUi(this);
  setAttribute(Qt::WA_DeleteOnClose);
  Formhkcx = this;

  ui->DBGrid1->setDataset(&dbhouse->qhkcx);
  ui->DBGrid1->setColumns({{"ykh", "原卡号"},
                           {"xkh", "现卡号"},
                           {"khmc", "姓名"},
                           {"khdh", "电话"},
                           {"zjfs", "换卡时积分"},
                           {"drq", "日期"},
                           {"czy", "操作员"}});

  core::AttachDateRange(this, ui->Edit2, ui->BitBtn4, ui->Edit3, ui->BitBtn5);
  connect(ui->BitBtn1, &QPushButton::clicked, this, [this] { platform::Guarded([this] { RunQuery(); }); });
  connect(ui->BitBtn2, &QPushButton::clicked, this,
          [this] { platform::Guarded([this] { core::ExportListToExcel(dbhouse->qhkcx, ui->DBGrid1); }); });
  connect(ui->BitBtn3, &QPushButton::clicked, this, &QWidget::close);
}

TFormhkcx::~TFormhkcx() {
  if (Formhkcx == this) Formhkcx = nullptr;
  delete ui;
}

void TFormhkcx::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  const QDate today = QDate::currentDate();
  ui->Edit2->setText(platform::DateToText(today.addDays(-30)));
  ui->Edit3->setText(platform::DateToText(today));
  platform::Guarded([this] { core::FillOperatorBox(ui->cbczy); });
}

void TFormhkcx::closeEvent(QCloseEvent* event) {
  dbhouse->qhkcx.Close();
  QWidget::closeEvent(event);
}

void TFormhkcx::RunQuery() {
  platform::Dataset& list = dbhouse->qhkcx;
  list.Close();
  const QString operatorName = ui->cbczy->currentText();
  list.ClearSQL();
  list.AddSQL("select * from jf_hkb where (khmc like :khmc ) ");
  list.SetParam("khmc", ui->Edit1->text() + "%");
  if (!ui->Edit2->text().isEmpty()) {
    list.AddSQL(" and drq>= :rq0 ");
    list.SetParam("rq0", core::DateOfField(ui->Edit2));
  }
  if (!ui->Edit3->text().isEmpty()) {
    list.AddSQL(" and drq<= :rq1 ");
    list.SetParam("rq1", core::DateOfField(ui->Edit3));
  }
  if (!operatorName.isEmpty()) {
    list.AddSQL(" and czy= :czy ");
    list.SetParam("czy", operatorName);
  }
  list.AddSQL(" order by iid ");
  list.Open();
}

}  // namespace points
