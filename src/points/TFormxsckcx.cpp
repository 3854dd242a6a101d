#include "points/TFormxsckcx.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include "core/DataModule.h"
#include "core/helpers/ListControls.h"
#include "platform/Grid.h"
#include "ui_TFormxsckcx.h"

using core::dbhouse;

namespace points {

TFormxsckcx::TFormxsckcx(QWidget* parent) : QueryWindow(parent, dbhouse->qxsckcx), ui(new Ui::TFormxsckcx) {
  ui->setupUi(this);
  setProperty("mdiNoCaptionButtons", true);
  ui->ini->setVisible(false);
  core::SetupStatusPanels(ui->sb1, {"总数量", "", "总金额", ""});
  showList(ui->DBGrid1, {{"djh", "流水号"},
                         {"spbh", "商品编号"},
                         {"spmc", "商品名称"},
                         {"dw", "单位"},
                         {"sl", "数量"},
                         {"dj", "单价"},
                         {"je", "金额"},
                         {"drq", "日期"},
                         {"czy", "操作员"},
                         {"ckmc", "仓库名称"}});
  core::AttachDateRange(this, ui->Edit2, ui->BitBtn2, ui->Edit3, ui->BitBtn3);
  wireButtons(ui->ini, ui->spSkinButton7, ui->spSkinButton6);
  connect(ui->spSkinButton4, &QPushButton::clicked, ui->ini, &QPushButton::click);
}

TFormxsckcx::~TFormxsckcx() { delete ui; }

// Nothing is listed before the first query.
void TFormxsckcx::FormShow() {
  core::PresetDateRange(ui->Edit2, ui->Edit3, 30);
  core::FillWarehouseBox(ui->cbckmc);
}

void TFormxsckcx::RunQuery() {
  const core::QueryShown shown(list_, this);
  platform::Dataset& sum = dbhouse->qsum;
  core::QueryBuilder sums{&sum}, list{&list_}, both{&sum, &list_};
  sums.add("select sum(sl) as expr1001,sum(je) as expr1002 from jf_xsb where (spbh like :spbh or spmc like :spmc ) ");
  list.add("select * from jf_xsb where (spbh like :spbh or spmc like :spmc ) ");
  both.bind("spbh", ui->Edit1->text() + "%");
  both.bind("spmc", ui->Edit1->text() + "%");
  // The range and the warehouse tell SQLite the part of the sales each holds: its statistics
  // would take a month for a sixty-fourth of the sales and the clerk's warehouse (preset) for a
  // thousand of a million, and read every sale the warehouse ever made.
  both.addDateRange("jf_xsb", "drq", ui->Edit2, ui->Edit3);
  both.addName("ckmc", ui->cbckmc);
  list.add(" order by spmc,iid ");
  list_.Open();
  sum.Open();
  showSums(ui->sb1, sum, 2);
}

}  // namespace points
