#include "points/TFormckdbcx.h"

#include <QCloseEvent>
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
#include "points/TFormxzdb.h"
#include "ui_TFormckdbcx.h"

using core::dbhouse;

namespace points {

TFormckdbcx::TFormckdbcx(QWidget* parent) : QWidget(parent), ui(new Ui::TFormckdbcx) {
  ui->setupUi(this);
  setAttribute(Qt::WA_DeleteOnClose);
  Formckdbcx = this;
  ui->ini->setVisible(false);

  platform::Dataset& list = dbhouse->qdb;
  list.SetUpdateTarget("jf_dbb", "iid");
  ui->DBGrid1->setDataset(&list);
  ui->DBGrid1->setColumns({{"ckmc_c", "调出仓库"},
                           {"spbh", "商品编号"},
                           {"spmc", "商品名称"},
                           {"dw", "单位"},
                           {"sl", "调拨数量"},
                           {"ckmc_r", "调入仓库"},
                           {"drq", "日期"},
                           {"czy", "操作员"}});
  ui->DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);

  core::AttachDateRange(this, ui->Edit2, ui->BitBtn4, ui->Edit3, ui->BitBtn5);
  connect(ui->ini, &QPushButton::clicked, this, [this] { platform::Guarded([this] { RunQuery(); }); });
  connect(ui->spSkinButton4, &QPushButton::clicked, ui->ini, &QPushButton::click);
  connect(ui->spSkinButton1, &QPushButton::clicked, this, [this] { platform::Guarded([this] { NewTransfer(); }); });
  connect(ui->spSkinButton3, &QPushButton::clicked, this, [this] { platform::Guarded([this] { DeleteTransfer(); }); });
  connect(ui->spSkinButton7, &QPushButton::clicked, this,
          [this] { platform::Guarded([this] { core::ExportListToExcel(dbhouse->qdb, ui->DBGrid1); }); });
  connect(ui->spSkinButton6, &QPushButton::clicked, this, &QWidget::close);
}

TFormckdbcx::~TFormckdbcx() {
  if (Formckdbcx == this) Formckdbcx = nullptr;
  delete ui;
}

void TFormckdbcx::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  const QDate today = QDate::currentDate();
  ui->Edit2->setText(platform::DateToText(today.addDays(-30)));
  ui->Edit3->setText(platform::DateToText(today));
  platform::Guarded([this] { RunQuery(); });
}

void TFormckdbcx::closeEvent(QCloseEvent* event) {
  dbhouse->qdb.Close();
  QWidget::closeEvent(event);
}

void TFormckdbcx::RunQuery() {
  platform::Dataset& list = dbhouse->qdb;
  list.Close();
  const QString text = ui->Edit1->text() + "%";
  list.ClearSQL();
  list.AddSQL("select * from jf_dbb where (spbh like :spbh or spmc like :spmc ) ");
  list.SetParam("spbh", text);
  list.SetParam("spmc", text);
  if (!ui->Edit2->text().isEmpty()) {
    list.AddSQL(" and drq>= :rq0 ");
    list.SetParam("rq0", core::DateOfField(ui->Edit2));
  }
  if (!ui->Edit3->text().isEmpty()) {
    list.AddSQL(" and drq<= :rq1 ");
    list.SetParam("rq1", core::DateOfField(ui->Edit3));
  }
  list.AddSQL(" order by iid ");
  list.Open();
}

void TFormckdbcx::NewTransfer() {
  // The dialog refreshes this list after each transfer it saves.
  TFormxzdb dialog(this);
  platform::Modal::Exec(&dialog);
}

void TFormckdbcx::DeleteTransfer() {
  platform::Dataset& list = dbhouse->qdb;
  if (!core::ListHasRows(list)) return;
  if (!platform::Messages::Ask("您确定要调出仓库为：" + list.FieldByName("ckmc_c").AsString() + " 商品名称为：" +
                               list.FieldByName("spmc").AsString() + "选中的这条记录吗"))
    return;
  const bool deleted = points::DeleteTransfer(DataModuleScratch(), list.FieldByName("iid").AsInteger());
  list.Reopen();
  // A transfer deleted meanwhile on another workstation simply leaves the list.
  if (deleted) platform::Messages::Show("删除成功！");
}

}  // namespace points
