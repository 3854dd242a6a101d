#include "points/TFormckpd.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/DataModule.h"
#include "core/helpers/ListControls.h"
#include "platform/Application.h"
#include "platform/Grid.h"
#include "platform/Messages.h"
#include "platform/Modal.h"
#include "platform/Text.h"
#include "points/StockMoves.h"
#include "points/TFormxzpd.h"
#include "ui_TFormckpd.h"

using core::dbhouse;

namespace points {

TFormckpd::TFormckpd(QWidget* parent) : QWidget(parent), ui(new Ui::TFormckpd) {
  ui->setupUi(this);
  setAttribute(Qt::WA_DeleteOnClose);
  Formckpd = this;

  platform::Dataset& list = dbhouse->qpdcx;
  list.SetUpdateTarget("jf_pdb", "iid");
  ui->DBGrid1->setDataset(&list);
  ui->DBGrid1->setColumns({{"spbh", "商品编号"},
                           {"spmc", "商品名称"},
                           {"dw", "单位"},
                           {"kcsl", "库存数量"},
                           {"pdsl", "盘点数量"},
                           {"yksl", "盈亏数量"},
                           {"drq", "盘点日期"},
                           {"bz", "备注"},
                           {"ckmc", "仓库名称"}});
  ui->DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);

  core::AttachDateRange(this, ui->Edit2, ui->BitBtn5, ui->Edit3, ui->BitBtn6);
  connect(ui->BitBtn1, &QPushButton::clicked, this, [this] { platform::Guarded([this] { RunQuery(); }); });
  connect(ui->BitBtn2, &QPushButton::clicked, this, [this] { platform::Guarded([this] { NewCount(); }); });
  connect(ui->BitBtn3, &QPushButton::clicked, this, [this] { platform::Guarded([this] { DeleteCount(); }); });
  connect(ui->BitBtn7, &QPushButton::clicked, this,
          [this] { platform::Guarded([this] { core::ExportListToExcel(dbhouse->qpdcx, ui->DBGrid1); }); });
  connect(ui->BitBtn4, &QPushButton::clicked, this, &QWidget::close);
}

TFormckpd::~TFormckpd() {
  if (Formckpd == this) Formckpd = nullptr;
  delete ui;
}

void TFormckpd::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  const QString today = platform::DateToText(QDate::currentDate());
  ui->Edit2->setText(today);
  ui->Edit3->setText(today);
  platform::Guarded([this] {
    core::FillWarehouseBox(ui->cbckmc);
    RunQuery();
  });
}

void TFormckpd::closeEvent(QCloseEvent* event) {
  dbhouse->qpdcx.Close();
  QWidget::closeEvent(event);
}

void TFormckpd::RunQuery() {
  platform::Dataset& list = dbhouse->qpdcx;
  list.Close();
  const QString text = ui->Edit1->text() + "%";
  const QString warehouse = ui->cbckmc->currentText();
  list.ClearSQL();
  list.AddSQL("select * from jf_pdb where (spmc like :spmc or spbh like :spbh )");
  list.SetParam("spmc", text);
  list.SetParam("spbh", text);
  if (!ui->Edit2->text().isEmpty()) {
    list.AddSQL(" and drq>= :rq0 ");
    list.SetParam("rq0", core::DateOfField(ui->Edit2));
  }
  if (!ui->Edit3->text().isEmpty()) {
    list.AddSQL(" and drq<= :rq1 ");
    list.SetParam("rq1", core::DateOfField(ui->Edit3));
  }
  if (!warehouse.isEmpty()) {
    list.AddSQL(" and ckmc= :ckmc ");
    list.SetParam("ckmc", warehouse);
  }
  list.AddSQL(" order by  spmc,drq,iid ");
  list.Open();
}

void TFormckpd::NewCount() {
  // The dialog refreshes this list after each count it saves.
  TFormxzpd dialog(this);
  platform::Modal::Exec(&dialog);
}

void TFormckpd::DeleteCount() {
  platform::Dataset& list = dbhouse->qpdcx;
  if (!core::ListHasRows(list)) return;
  if (!platform::Messages::Ask("您确定删除此条盘点记录吗？")) return;
  const qint64 iid = list.FieldByName("iid").AsInteger();
  DeleteStockCount(DataModuleScratch(), iid);
  list.Reopen();
}

}  // namespace points
