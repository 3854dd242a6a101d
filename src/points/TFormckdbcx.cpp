/*
 * The transfer window runs on the data module's qdb dataset, with updates aimed at jf_dbb by iid.
 * The hidden ini button is the query button. spSkinButton4 clicks it, so the visible query button
 * and Enter in the search fields both reach RunQuery through one connection. New and delete run
 * inside platform::Guarded, which also receives any Refusal thrown by the stock moves.
 */
#include "points/TFormckdbcx.h"

#include <QLineEdit>
#include <QPushButton>

#include "core/helpers/TextWidths.h"
#include "core/DataModule.h"
#include "core/helpers/ListControls.h"
#include "platform/Application.h"
#include "platform/Grid.h"
#include "platform/Messages.h"
#include "platform/Modal.h"
#include "points/StockMoves.h"
#include "points/TFormxzdb.h"
#include "ui_TFormckdbcx.h"

using core::dbhouse;

namespace points {

TFormckdbcx::TFormckdbcx(QWidget* parent) : QueryWindow(parent, dbhouse->qdb), ui(new Ui::TFormckdbcx) {
  ui->setupUi(this);
  core::BoundByColumns({{ui->Edit1, "spmc"}});
  setProperty("mdiNoCaptionButtons", true);
  ui->ini->setVisible(false);
  list_.SetUpdateTarget("jf_dbb", "iid");
  showList(ui->DBGrid1, {{"ckmc_c", "调出仓库"},
                         {"spbh", "商品编号"},
                         {"spmc", "商品名称"},
                         {"dw", "单位"},
                         {"sl", "调拨数量"},
                         {"ckmc_r", "调入仓库"},
                         {"drq", "日期"},
                         {"czy", "操作员"}});
  core::AttachDateRange(this, ui->Edit2, ui->BitBtn4, ui->Edit3, ui->BitBtn5);
  wireButtons(ui->ini, ui->spSkinButton7, ui->spSkinButton6);
  connect(ui->spSkinButton4, &QPushButton::clicked, ui->ini, &QPushButton::click);
  connect(ui->spSkinButton1, &QPushButton::clicked, this, [this] { platform::Guarded([this] { NewTransfer(); }); });
  connect(ui->spSkinButton3, &QPushButton::clicked, this, [this] { platform::Guarded([this] { DeleteTransfer(); }); });
}

TFormckdbcx::~TFormckdbcx() { delete ui; }

void TFormckdbcx::FormShow() {
  core::PresetDateRange(ui->Edit2, ui->Edit3, 30);
  RunQuery();
}

void TFormckdbcx::RunQuery() {
  core::QueryBuilder q{&list_};
  // Edit1 matches as a prefix of either the goods code or the goods name. An empty Edit1 binds
  // "%", which matches every row whose code or name is set.
  q.add("select * from jf_dbb where (spbh like :spbh or spmc like :spmc ) ");
  q.bind("spbh", ui->Edit1->text() + "%");
  q.bind("spmc", ui->Edit1->text() + "%");
  q.addDateRange("jf_dbb", "drq", ui->Edit2, ui->Edit3);
  q.add(" order by iid ");
  list_.Open();
}

void TFormckdbcx::NewTransfer() {
  // The dialog refreshes this list after each transfer it saves.
  TFormxzdb dialog(this);
  platform::Modal::Exec(&dialog);
}

void TFormckdbcx::DeleteTransfer() {
  if (!core::ListHasRows(list_)) return;
  if (!platform::Messages::Ask("您确定要调出仓库为：" + list_.FieldByName("ckmc_c").AsString() + " 商品名称为：" +
                               list_.FieldByName("spmc").AsString() + "选中的这条记录吗"))
    return;
  // The stock moves back in a transaction of its own before the list reopens. The list is reopened
  // whether or not this call found the row.
  const bool deleted = points::DeleteTransfer(DataModuleScratch(), list_.FieldByName("iid").AsInteger());
  list_.Reopen();
  // A transfer deleted meanwhile on another workstation simply leaves the list.
  if (deleted) platform::Messages::Show("删除成功！");
}

}  // namespace points
