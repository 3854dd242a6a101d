#include "points/TFormkhjfcx.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>

#include "core/DataModule.h"
#include "core/helpers/ListControls.h"
#include "platform/Application.h"
#include "platform/Grid.h"
#include "ui_TFormkhjfcx.h"

using core::dbhouse;

namespace points {

TFormkhjfcx::TFormkhjfcx(QWidget* parent) : QWidget(parent), ui(new Ui::TFormkhjfcx) {
  ui->setupUi(this);
  setAttribute(Qt::WA_DeleteOnClose);
  Formkhjfcx = this;

  ui->DBGrid1->setDataset(&dbhouse->qkhjfcx);
  ui->DBGrid1->setColumns({{"khkh", "卡号"},
                           {"khxm", "姓名"},
                           {"khxb", "性别"},
                           {"khdh", "电话"},
                           {"khsj", "手机"},
                           {"zjfs", "当前积分"},
                           {"addr", "地址"}});
  ui->DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);

  connect(ui->BitBtn1, &QPushButton::clicked, this, [this] { platform::Guarded([this] { RunQuery(); }); });
  connect(ui->BitBtn2, &QPushButton::clicked, this,
          [this] { platform::Guarded([this] { core::ExportListToExcel(dbhouse->qkhjfcx, ui->DBGrid1); }); });
  connect(ui->BitBtn3, &QPushButton::clicked, this, &QWidget::close);
}

TFormkhjfcx::~TFormkhjfcx() {
  if (Formkhjfcx == this) Formkhjfcx = nullptr;
  delete ui;
}

void TFormkhjfcx::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  platform::Guarded([this] { RunQuery(); });
}

void TFormkhjfcx::closeEvent(QCloseEvent* event) {
  dbhouse->qkhjfcx.Close();
  QWidget::closeEvent(event);
}

void TFormkhjfcx::RunQuery() {
  platform::Dataset& list = dbhouse->qkhjfcx;
  const QString text = ui->Edit1->text() + "%";
  list.Close();
  list.ClearSQL();
  // iid breaks ties between members sharing a card number.
  list.AddSQL("select * from jf_khzlb where khxm like :khxm or khkh like :khkh order by khkh,iid ");
  list.SetParam("khxm", text);
  list.SetParam("khkh", text);
  list.Open();
}

}  // namespace points
