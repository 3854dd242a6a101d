/*
 * Shows the stock counts stored in jf_pdb in a query window and rebuilds its statement from the
 * search field, the date pair and the warehouse box on each query. RunQuery fills the shared
 * list_, which the grid, the delete step and the count dialog all use. FormShow fills the dates
 * and the warehouse box before it queries, so the first list already honours them. A delete reads
 * the current row's iid and then reopens the list with the same statement.
 */
#include "points/TFormckpd.h"

#include <QComboBox>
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
#include "points/TFormxzpd.h"
#include "ui_TFormckpd.h"

using core::dbhouse;

namespace points {

TFormckpd::TFormckpd(QWidget* parent) : QueryWindow(parent, dbhouse->qpdcx), ui(new Ui::TFormckpd) {
  ui->setupUi(this);
  core::BoundByColumns({{ui->Edit1, "spmc"}, {ui->cbckmc, "ckmc"}});
  setProperty("mdiNoCaptionButtons", true);
  // Rows edited through list_ are written back to jf_pdb, keyed by iid.
  list_.SetUpdateTarget("jf_pdb", "iid");
  showList(ui->DBGrid1, {{"spbh", "商品编号"},
                         {"spmc", "商品名称"},
                         {"dw", "单位"},
                         {"kcsl", "库存数量"},
                         {"pdsl", "盘点数量"},
                         {"yksl", "盈亏数量"},
                         {"drq", "盘点日期"},
                         {"bz", "备注"},
                         {"ckmc", "仓库名称"}});
  core::AttachDateRange(this, ui->Edit2, ui->BitBtn5, ui->Edit3, ui->BitBtn6);
  wireButtons(ui->BitBtn1, ui->BitBtn7, ui->BitBtn4);
  connect(ui->BitBtn2, &QPushButton::clicked, this, [this] { platform::Guarded([this] { NewCount(); }); });
  connect(ui->BitBtn3, &QPushButton::clicked, this, [this] { platform::Guarded([this] { DeleteCount(); }); });
}

TFormckpd::~TFormckpd() { delete ui; }

// Today's counts.
void TFormckpd::FormShow() {
  core::PresetDateRange(ui->Edit2, ui->Edit3, 0);
  // The date pair and the warehouse box must be filled before RunQuery reads them.
  core::FillWarehouseBox(ui->cbckmc);
  RunQuery();
}

void TFormckpd::RunQuery() {
  core::QueryBuilder q{&list_};
  q.add("select * from jf_pdb where (spmc like :spmc or spbh like :spbh )");
  // The name and the code get the same prefix, so "苹" becomes "苹%" for both; an empty field gives
  // "%", and no name or code condition is left.
  q.bind("spmc", ui->Edit1->text() + "%");
  q.bind("spbh", ui->Edit1->text() + "%");
  q.addDateRange("jf_pdb", "drq", ui->Edit2, ui->Edit3);
  q.addName("ckmc", ui->cbckmc);
  // iid breaks ties between counts of one goods on one date, so the order is fixed.
  q.add(" order by  spmc,drq,iid ");
  list_.Open();
}

void TFormckpd::NewCount() {
  // The dialog refreshes this list after each count it saves.
  TFormxzpd dialog(this);
  // The dialog lives on the stack and is destroyed once Exec returns.
  platform::Modal::Exec(&dialog);
}

void TFormckpd::DeleteCount() {
  // With no rows there is no current iid to delete, so nothing is asked.
  if (!core::ListHasRows(list_)) return;
  if (!platform::Messages::Ask("您确定删除此条盘点记录吗？")) return;
  // The iid is read before Reopen because Reopen moves the current row; reopening afterwards drops
  // the deleted count from the grid.
  DeleteStockCount(DataModuleScratch(), list_.FieldByName("iid").AsInteger());
  list_.Reopen();
}

}  // namespace points
