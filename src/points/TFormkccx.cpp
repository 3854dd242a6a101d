#include "points/TFormkccx.h"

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
#include "ui_TFormkccx.h"

using core::dbhouse;

namespace points {

TFormkccx::TFormkccx(QWidget* parent) : QWidget(parent), ui(new Ui::TFormkccx) {
  ui->setupUi(this);
  setAttribute(Qt::WA_DeleteOnClose);
  Formkccx = this;
  ui->ini->setVisible(false);
  core::SetupStatusPanels(ui->sb1, {"总数量", "", "总金额", ""});

  ui->DBGrid1->setDataset(&dbhouse->qkccx);
  ui->DBGrid1->setColumns({{"spbh", "商品编号"},
                           {"spmc", "商品名称"},
                           {"dw", "单位"},
                           {"kcsl", "库存数量"},
                           {"kcje", "库存金额"},
                           {"ckmc", "仓库名称"}});

  connect(ui->ini, &QPushButton::clicked, this, [this] { platform::Guarded([this] { RunQuery(); }); });
  connect(ui->spSkinButton4, &QPushButton::clicked, ui->ini, &QPushButton::click);
  connect(ui->spSkinButton7, &QPushButton::clicked, this,
          [this] { platform::Guarded([this] { core::ExportListToExcel(dbhouse->qkccx, ui->DBGrid1); }); });
  connect(ui->spSkinButton6, &QPushButton::clicked, this, &QWidget::close);
}

TFormkccx::~TFormkccx() {
  if (Formkccx == this) Formkccx = nullptr;
  delete ui;
}

void TFormkccx::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  platform::Guarded([this] {
    core::FillWarehouseBox(ui->cbckmc);
    RunQuery();
  });
}

void TFormkccx::closeEvent(QCloseEvent* event) {
  dbhouse->qkccx.Close();
  QWidget::closeEvent(event);
}

void TFormkccx::RunQuery() {
  platform::Dataset& list = dbhouse->qkccx;
  platform::Dataset& sum = dbhouse->qsum;
  list.Close();
  sum.Close();
  const QString text = ui->Edit1->text();
  const QString warehouse = ui->cbckmc->currentText();
  list.ClearSQL();
  list.AddSQL("select * from  jf_kcb where (spbh like :spbh or spmc like :spmc ) ");
  sum.ClearSQL();
  sum.AddSQL("select sum(kcsl) as expr1001,sum(kcje) as expr1002 from  jf_kcb where (spbh like :spbh or spmc like :spmc ) ");
  if (!warehouse.isEmpty()) {
    list.AddSQL(" and ckmc= :ckmc ");
    sum.AddSQL(" and ckmc= :ckmc ");
  }
  list.AddSQL(" order by spmc,iid ");
  for (platform::Dataset* ds : {&list, &sum}) {
    // The beginning of the code, any part of the name.
    ds->SetParam("spbh", text + "%");
    ds->SetParam("spmc", "%" + text + "%");
    if (!warehouse.isEmpty()) ds->SetParam("ckmc", warehouse);
  }
  list.Open();
  sum.Open();
  core::SetStatusPanel(ui->sb1, 1, platform::FloatToText(sum.FieldByName("expr1001").AsFloat()));
  core::SetStatusPanel(ui->sb1, 3, platform::FloatToText(sum.FieldByName("expr1002").AsFloat()));
  sum.Close();
}

}  // namespace points
