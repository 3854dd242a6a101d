#include "points/TFormxsckcx.h"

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
#include "ui_TFormxsckcx.h"

using core::dbhouse;

namespace points {

TFormxsckcx::TFormxsckcx(QWidget* parent) : QWidget(parent), ui(new Ui::TFormxsckcx) {
  ui->setupUi(this);
  setAttribute(Qt::WA_DeleteOnClose);
  Formxsckcx = this;
  ui->ini->setVisible(false);
  core::SetupStatusPanels(ui->sb1, {"总数量", "", "总金额", ""});

  ui->DBGrid1->setDataset(&dbhouse->qxsckcx);
  ui->DBGrid1->setColumns({{"djh", "流水号"},
                           {"spbh", "商品编号"},
                           {"spmc", "商品名称"},
                           {"dw", "单位"},
                           {"sl", "数量"},
                           {"dj", "单价"},
                           {"je", "金额"},
                           {"drq", "日期"},
                           {"czy", "操作员"},
                           {"ckmc", "仓库名称"}});
  ui->DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);

  core::AttachDateRange(this, ui->Edit2, ui->BitBtn2, ui->Edit3, ui->BitBtn3);
  connect(ui->ini, &QPushButton::clicked, this, [this] { platform::Guarded([this] { RunQuery(); }); });
  connect(ui->spSkinButton4, &QPushButton::clicked, ui->ini, &QPushButton::click);
  connect(ui->spSkinButton7, &QPushButton::clicked, this,
          [this] { platform::Guarded([this] { core::ExportListToExcel(dbhouse->qxsckcx, ui->DBGrid1); }); });
  connect(ui->spSkinButton6, &QPushButton::clicked, this, &QWidget::close);
}

TFormxsckcx::~TFormxsckcx() {
  if (Formxsckcx == this) Formxsckcx = nullptr;
  delete ui;
}

void TFormxsckcx::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  const QDate today = QDate::currentDate();
  ui->Edit2->setText(platform::DateToText(today.addDays(-30)));
  ui->Edit3->setText(platform::DateToText(today));
  platform::Guarded([this] { core::FillWarehouseBox(ui->cbckmc); });
}

void TFormxsckcx::closeEvent(QCloseEvent* event) {
  dbhouse->qxsckcx.Close();
  QWidget::closeEvent(event);
}

void TFormxsckcx::RunQuery() {
  platform::Dataset& list = dbhouse->qxsckcx;
  platform::Dataset& sum = dbhouse->qsum;
  list.Close();
  sum.Close();
  const QString text = ui->Edit1->text() + "%";
  const QString warehouse = ui->cbckmc->currentText();
  QList<std::pair<QString, QVariant>> params{{"spbh", text}, {"spmc", text}};
  sum.ClearSQL();
  sum.AddSQL("select sum(sl) as expr1001,sum(je) as expr1002 from jf_xsb where (spbh like :spbh or spmc like :spmc ) ");
  list.ClearSQL();
  list.AddSQL("select * from jf_xsb where (spbh like :spbh or spmc like :spmc ) ");
  auto clause = [&](const QString& line, const QString& name, const QVariant& value) {
    sum.AddSQL(line);
    list.AddSQL(line);
    params.append({name, value});
  };
  if (!ui->Edit2->text().isEmpty()) clause(" and drq>= :rq0 ", "rq0", core::DateOfField(ui->Edit2));
  if (!ui->Edit3->text().isEmpty()) clause(" and drq<= :rq1 ", "rq1", core::DateOfField(ui->Edit3));
  if (!warehouse.isEmpty()) clause(" and ckmc= :ckmc ", "ckmc", warehouse);
  list.AddSQL(" order by spmc,iid ");
  for (const auto& [name, value] : params) {
    list.SetParam(name, value);
    sum.SetParam(name, value);
  }
  list.Open();
  sum.Open();
  core::SetStatusPanel(ui->sb1, 1, platform::FloatToText(sum.FieldByName("expr1001").AsFloat()));
  core::SetStatusPanel(ui->sb1, 3, platform::FloatToText(sum.FieldByName("expr1002").AsFloat()));
  sum.Close();
}

}  // namespace points
