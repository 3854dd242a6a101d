/*
 * Lists stock rows of jf_kcb by goods code or name and by warehouse, with the total quantity and
 * value in the status bar. The hidden ini button is the search button that wireButtons connects,
 * and spSkinButton4 clicks it. FormShow fills the warehouse box and then queries at once.
 */
#include "points/TFormkccx.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include "core/helpers/TextWidths.h"
#include "core/DataModule.h"
#include "core/helpers/ListControls.h"
#include "platform/Grid.h"
#include "platform/Sql.h"
#include "ui_TFormkccx.h"

using core::dbhouse;

namespace points {

TFormkccx::TFormkccx(QWidget* parent) : QueryWindow(parent, dbhouse->qkccx), ui(new Ui::TFormkccx) {
  ui->setupUi(this);
  core::BoundByColumns({{ui->Edit1, "spmc"}, {ui->cbckmc, "ckmc"}});
  setProperty("mdiNoCaptionButtons", true);
  // ini stays hidden and is only clicked through spSkinButton4.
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
  const core::QueryShown shown(list_, this);
  core::QueryBuilder list{&list_};
  // The beginning of the code or any part of the name (each served by an index on PostgreSQL);
  // one read gives the first page, the count and the sums.
  list.add("select *" + totalsColumns({"kcsl", "kcje"}) + " from  jf_kcb where " +
           platform::LikeAny(dbhouse->adoacccon.engine(), {{"spbh", "spbh"}, {"spmc", "spmc"}}) + " ");
  list.bind("spbh", ui->Edit1->text() + "%");
  // Worked example: "A1" matches codes beginning "A1" and names containing "A1" anywhere.
  list.bind("spmc", "%" + ui->Edit1->text() + "%");
  list.addText(" and ckmc= :ckmc ", "ckmc", ui->cbckmc->currentText());
  // iid orders goods that share a name by entry.
  list.add(" order by spmc,iid ");
  openWithTotals(ui->sb1, 2);
}

}  // namespace points
