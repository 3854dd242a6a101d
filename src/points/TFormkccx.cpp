#include "points/TFormkccx.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include "core/helpers/TextWidths.h"
#include "core/DataModule.h"
#include "core/helpers/ListControls.h"
#include "platform/Grid.h"
#include "ui_TFormkccx.h"

using core::dbhouse;

namespace points {

TFormkccx::TFormkccx(QWidget* parent) : QueryWindow(parent, dbhouse->qkccx), ui(new Ui::TFormkccx) {
  ui->setupUi(this);
  core::BoundByColumns({{ui->Edit1, "spmc"}, {ui->cbckmc, "ckmc"}});
  setProperty("mdiNoCaptionButtons", true);
  ui->ini->setVisible(false);
  core::SetupStatusPanels(ui->sb1, {"总数量", "", "总金额", ""});
  showList(ui->DBGrid1, {{"spbh", "商品编号"},
                         {"spmc", "商品名称"},
                         {"dw", "单位"},
                         {"kcsl", "库存数量"},
                         {"kcje", "库存金额"},
                         {"ckmc", "仓库名称"}});
  wireButtons(ui->ini, ui->spSkinButton7, ui->spSkinButton6);
  connect(ui->spSkinButton4, &QPushButton::clicked, ui->ini, &QPushButton::click);
}

TFormkccx::~TFormkccx() { delete ui; }

void TFormkccx::FormShow() {
  core::FillWarehouseBox(ui->cbckmc);
  RunQuery();
}

void TFormkccx::RunQuery() {
  platform::Dataset& sum = dbhouse->qsum;
  core::QueryBuilder list{&list_}, sums{&sum}, both{&list_, &sum};
  list.add("select * from  jf_kcb where (spbh like :spbh or spmc like :spmc ) ");
  sums.add("select sum(kcsl) as expr1001,sum(kcje) as expr1002 from  jf_kcb where (spbh like :spbh or spmc like :spmc ) ");
  // The beginning of the code, any part of the name.
  both.bind("spbh", ui->Edit1->text() + "%");
  both.bind("spmc", "%" + ui->Edit1->text() + "%");
  both.addText(" and ckmc= :ckmc ", "ckmc", ui->cbckmc->currentText());
  list.add(" order by spmc,iid ");
  list_.Open();
  sum.Open();
  showSums(ui->sb1, sum, 2);
}

}  // namespace points
