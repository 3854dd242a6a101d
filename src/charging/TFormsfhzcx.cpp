#include "charging/TFormsfhzcx.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

#include "core/DataModule.h"
#include "core/helpers/GridExport.h"
#include "core/helpers/KeyFilters.h"
#include "core/helpers/ListControls.h"
#include "core/helpers/Rounding.h"
#include "platform/Application.h"
#include "platform/Grid.h"
#include "platform/Text.h"
#include "ui_TFormsfhzcx.h"

using core::dbhouse;

namespace charging {

TFormsfhzcx::TFormsfhzcx(QWidget* parent) : core::ListWindow(parent, dbhouse->qhzcx), ui(new Ui::TFormsfhzcx) {
  ui->setupUi(this);
  // No caption buttons, not even in the menu bar while maximised: the window closes through
  // its own buttons or when another window is opened.
  setProperty("mdiNoCaptionButtons", true);
  Formsfhzcx = this;
  core::SetupStatusPanels(ui->sb1, {"总金额：", "0"}, 140);
  ui->DBGrid1->setDataset(&dbhouse->qhzcx);
  ui->DBGrid1->setColumns({{"xmlb", "项目类型(费用名称)"}, {"expr1001", "金额"}});
  ui->DBGrid1->horizontalHeader()->setDefaultSectionSize(180);
  connect(ui->BitBtn1, &QPushButton::clicked, this, [this] { platform::Guarded([this] { RunQuery(); }); });
  // Enter in every search field runs the query.
  core::EnterRunsSearch(this, ui->BitBtn1);
  connect(ui->BitBtn2, &QPushButton::clicked, this, [this] { platform::Guarded([this] { ExportClicked(); }); });
  connect(ui->BitBtn3, &QPushButton::clicked, this, &QWidget::close);
}

TFormsfhzcx::~TFormsfhzcx() {
  if (Formsfhzcx == this) Formsfhzcx = nullptr;
  delete ui;
}

QString TFormsfhzcx::StatusPanelText(int panel) const { return core::StatusPanelText(ui->sb1, panel); }

void TFormsfhzcx::FormShow() {
  core::FillNameList(ui->ComboBox1, "select distinct xqmc from d_khmcb order by xqmc ");
  ui->ComboBox1->setCurrentText("");
  ui->ComboBox2->setCurrentText("所有");
  core::FillOperatorFilter(ui->cbczy);
  ui->BitBtn1->click();
}

void TFormsfhzcx::RunQuery() {
  QList<std::pair<QString, QVariant>> clauses;
  if (!ui->Edit4->text().isEmpty()) clauses.append({" and nf= :nf ", core::WholeNumberOf(ui->Edit4->text())});
  if (ui->ComboBox2->currentText() != "所有") clauses.append({" and yf= :yf ", core::WholeNumberOf(ui->ComboBox2->currentText())});
  if (ui->cbczy->currentText() != "所有") clauses.append({" and czy= :czy ", ui->cbczy->currentText()});
  if (ui->rb2->isChecked()) clauses.append({" and dyf= :dyf ", QString("是")});
  if (ui->rb3->isChecked()) clauses.append({" and dyf= :dyf ", QString("否")});

  platform::Dataset& list = dbhouse->qhzcx;
  platform::Dataset& sum = dbhouse->qsum;
  list.Close();
  list.ClearSQL();
  sum.Close();
  sum.ClearSQL();
  sum.AddSQL("select sum(je) as expr1001 from d_mxb where xqmc like :xqmc  ");
  list.AddSQL("select xmlb,sum(je) as expr1001 from d_mxb  where xqmc like :xqmc   ");
  // The typed start of an area name takes in every area that begins with it.
  for (platform::Dataset* ds : {&list, &sum}) {
    ds->SetParam("xqmc", ui->ComboBox1->currentText() + "%");
    for (const auto& [clause, value] : clauses) {
      ds->AddSQL(clause);
      ds->SetParam(clause.section(':', 1).trimmed(), value);
    }
  }
  list.AddSQL(" group by xmlb order by xmlb");
  list.Open();
  // Columns as wide as the first rows need (the amounts come into view).
  ui->DBGrid1->resizeColumnsToContents();
  sum.Open();
  core::SetStatusPanel(ui->sb1, 1, core::AmountSumText(sum.FieldByName("expr1001").Value()));
  sum.Close();
}

void TFormsfhzcx::ExportClicked() {
  platform::Dataset& list = dbhouse->qhzcx;
  if (!list.Active() || list.IsEmpty()) return;
  core::ExportGridToXlsFile(&list, ui->DBGrid1);
}

}  // namespace charging
