#include "points/TFormxhtj.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include "core/DataModule.h"
#include "core/helpers/ListControls.h"
#include "platform/Application.h"
#include "platform/Grid.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "ui_TFormxhtj.h"

using core::dbhouse;

namespace points {

namespace {
const char* const kAllOperators = "管理所有记录";
}

TFormxhtj::TFormxhtj(QWidget* parent) : QWidget(parent), ui(new Ui::TFormxhtj) {
  ui->setupUi(this);
  setAttribute(Qt::WA_DeleteOnClose);
  Formxhtj = this;
  ui->ini->setVisible(false);
  core::SetupStatusPanels(ui->sb1, {"总成本金额", "", "总消费金额", "", "总盈利金额", ""});

  ui->DBGrid1->setDataset(&dbhouse->qxhtj);
  ui->DBGrid1->setColumns({{"khxm", "客户姓名"},
                           {"khkh", "客户卡号"},
                           {"expr1001", "成本金额"},
                           {"expr1002", "消费金额"},
                           {"expr1003", "盈利金额"}});
  ui->DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);

  core::AttachDateRange(this, ui->Edit12, ui->BitBtn1, ui->Edit13, ui->BitBtn2);
  connect(ui->ini, &QPushButton::clicked, this, [this] { platform::Guarded([this] { RunQuery(); }); });
  connect(ui->spSkinButton4, &QPushButton::clicked, ui->ini, &QPushButton::click);
  connect(ui->spSkinButton7, &QPushButton::clicked, this,
          [this] { platform::Guarded([this] { core::ExportListToExcel(dbhouse->qxhtj, ui->DBGrid1); }); });
  connect(ui->spSkinButton6, &QPushButton::clicked, this, &QWidget::close);
}

TFormxhtj::~TFormxhtj() {
  if (Formxhtj == this) Formxhtj = nullptr;
  delete ui;
}

void TFormxhtj::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  const QDate today = QDate::currentDate();
  ui->Edit12->setText(platform::DateToText(today.addDays(-30)));
  ui->Edit13->setText(platform::DateToText(today));
  platform::Guarded([this] { core::FillOperatorBox(ui->cbczy, kAllOperators); });
}

void TFormxhtj::closeEvent(QCloseEvent* event) {
  dbhouse->qxhtj.Close();
  QWidget::closeEvent(event);
}

void TFormxhtj::RunQuery() {
  if (ui->Edit12->text().isEmpty() || ui->Edit13->text().isEmpty()) {
    platform::Messages::Show("消费日期不能为空！");
    return;
  }
  platform::Dataset& list = dbhouse->qxhtj;
  platform::Dataset& sum = dbhouse->qsum;
  list.Close();
  sum.Close();
  const QDate from = core::DateOfField(ui->Edit12);
  const QDate to = core::DateOfField(ui->Edit13);
  const QString text = ui->Edit1->text() + "%";
  const QString operatorName = ui->cbczy->currentText();
  const bool oneOperator = operatorName != kAllOperators;

  list.ClearSQL();
  list.AddSQL("select khxm,khkh,sum(cbje) as expr1001,sum(xhje) as expr1002,sum(ylje) as expr1003 from jf_xhgmb "
              "where rq>= :rq0 and rq<= :rq1 and (khkh like :khkh or khxm like :khxm )   ");
  sum.ClearSQL();
  sum.AddSQL("select sum(cbje) as expr1001,sum(xhje) as expr1002,sum(ylje) as expr1003 from jf_xhgmb "
             "where rq>= :rq0 and rq<= :rq1  and (khkh like :khkh or khxm like :khxm ) ");
  if (oneOperator) {
    list.AddSQL(" and czy= :czy ");
    sum.AddSQL(" and czy= :czy ");
  }
  // Name and card together are unique per group, so the list pages by them.
  list.AddSQL("  group by khxm,khkh order by khxm,khkh  ");
  for (platform::Dataset* ds : {&list, &sum}) {
    ds->SetParam("rq0", from);
    ds->SetParam("rq1", to);
    ds->SetParam("khkh", text);
    ds->SetParam("khxm", text);
    if (oneOperator) ds->SetParam("czy", operatorName);
  }
  list.Open();
  sum.Open();
  core::SetStatusPanel(ui->sb1, 1, platform::FloatToText(sum.FieldByName("expr1001").AsFloat()));
  core::SetStatusPanel(ui->sb1, 3, platform::FloatToText(sum.FieldByName("expr1002").AsFloat()));
  core::SetStatusPanel(ui->sb1, 5, platform::FloatToText(sum.FieldByName("expr1003").AsFloat()));
  sum.Close();
}

}  // namespace points
