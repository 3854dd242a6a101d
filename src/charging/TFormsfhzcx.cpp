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
#include "platform/DropDown.h"
#include "platform/Grid.h"
#include "platform/Sql.h"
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
  platform::SetBoxText(ui->ComboBox1, "");
  platform::SetBoxText(ui->ComboBox2, "所有");
  core::FillOperatorFilter(ui->cbczy);
  ui->BitBtn1->click();
}

void TFormsfhzcx::RunQuery() {
  const platform::Engine engine = dbhouse->adoacccon.engine();
  core::Conditions where;
  const bool byYear = !ui->Edit4->text().isEmpty(), byMonth = ui->ComboBox2->currentText() != "所有";
  if (byYear) where.add("nf= :nf", "nf", core::WholeNumberOf(ui->Edit4->text()));
  // A month of every year is a twelfth of the lines: said so, SQLite finds them by skipping
  // through the index on year and month, year by year.
  if (byMonth) where.add(platform::EqualTo(engine, "yf", "yf", 1.0 / 12), "yf", core::WholeNumberOf(ui->ComboBox2->currentText()));
  // A clerk's own lines (the box preset to the own name) are one operator's part of the lines,
  // which SQLite's sampled statistics take for a thousand.
  if (ui->cbczy->currentText() != "所有")
    where.add(core::NameCondition(engine, "czy", ui->cbczy), "czy", ui->cbczy->currentText());
  if (ui->rb2->isChecked()) where.add("dyf= :dyf", "dyf", QString("是"));
  if (ui->rb3->isChecked()) where.add("dyf= :dyf", "dyf", QString("否"));
  // The start of an area name that leaves at most half of the areas, with no year or month to
  // find the lines by: the lines are read whole and their items sorted. SQLite would read them
  // in the order of the item index, to spare the sort, and look up every line of every area
  // (the page's limit makes it expect to stop early; the items are only a few).
  const QString area = ui->ComboBox1->currentText();
  int begun = 0;
  for (int i = 0; i < ui->ComboBox1->count(); ++i)
    if (ui->ComboBox1->itemText(i).startsWith(area, Qt::CaseInsensitive)) ++begun;
  const bool fewAreas = !area.isEmpty() && 2 * begun <= ui->ComboBox1->count() && !byYear && !byMonth;
  const QString from = "from d_mxb " + (fewAreas ? platform::NotIndexed(engine) : QString());

  platform::Dataset& list = dbhouse->qhzcx;
  platform::Dataset& sum = dbhouse->qsum;
  const core::QueryShown shown(list, this);
  list.Close();
  list.ClearSQL();
  sum.Close();
  sum.ClearSQL();
  sum.AddSQL("select sum(je) as expr1001 " + from + " where xqmc like :xqmc  ");
  list.AddSQL("select xmlb,sum(je) as expr1001 " + from + " where xqmc like :xqmc   ");
  // The typed start of an area name takes in every area that begins with it.
  for (platform::Dataset* ds : {&list, &sum}) {
    ds->SetParam("xqmc", area + "%");
    where.applyTo(*ds);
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
