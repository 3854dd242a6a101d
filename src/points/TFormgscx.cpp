#include "points/TFormgscx.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>

#include "core/DataModule.h"
#include "core/helpers/ListControls.h"
#include "platform/Application.h"
#include "platform/Grid.h"
#include "ui_TFormgscx.h"

using core::dbhouse;

namespace points {

TFormgscx::TFormgscx(QWidget* parent) : QWidget(parent), ui(new Ui::TFormgscx) {
  ui->setupUi(this);
  setAttribute(Qt::WA_DeleteOnClose);
  Formgscx = this;

  ui->DBGrid1->setDataset(&dbhouse->qgscx);
  ui->DBGrid1->setColumns({{"khkh", "卡号"},
                           {"khmc", "姓名"},
                           {"khdh", "电话"},
                           {"gsbz", "挂失否"},
                           {"drq", "挂失日期"},
                           {"czy", "操作员"}});
  ui->DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);

  connect(ui->BitBtn1, &QPushButton::clicked, this, [this] { platform::Guarded([this] { RunQuery(); }); });
  connect(ui->BitBtn2, &QPushButton::clicked, this,
          [this] { platform::Guarded([this] { core::ExportListToExcel(dbhouse->qgscx, ui->DBGrid1); }); });
  connect(ui->BitBtn3, &QPushButton::clicked, this, &QWidget::close);
}

TFormgscx::~TFormgscx() {
  if (Formgscx == this) Formgscx = nullptr;
  delete ui;
}

void TFormgscx::closeEvent(QCloseEvent* event) {
  dbhouse->qgscx.Close();
  QWidget::closeEvent(event);
}

void TFormgscx::RunQuery() {
  platform::Dataset& list = dbhouse->qgscx;
  const QString text = ui->Edit1->text() + "%";
  list.Close();
  list.ClearSQL();
  list.AddSQL("select * from jf_gsb where ( khkh like :khkh or khmc like :khmc ) and gsbz= :gsbz  order by khkh,iid ");
  list.SetParam("khkh", text);
  list.SetParam("khmc", text);
  list.SetParam("gsbz", QString("是"));
  list.Open();
}

}  // namespace points
