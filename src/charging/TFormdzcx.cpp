/*
 * Lists the charged amounts (dyf "是") of a charge-date range in qdzcx, summed per day and fee
 * item. A second statement on qsum reads their total into status panel 1. RunQuery fills both from
 * the two date fields, and ExportClicked writes the open list and its grid to a workbook.
 */
#include "charging/TFormdzcx.h"

#include <QCloseEvent>
#include <QDate>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include "core/DataModule.h"
#include "core/helpers/GridExport.h"
#include "core/helpers/KeyFilters.h"
#include "core/helpers/ListControls.h"
#include "core/helpers/Rounding.h"
#include "platform/Application.h"
#include "platform/Grid.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "ui_TFormdzcx.h"

using core::dbhouse;

namespace charging {

TFormdzcx::TFormdzcx(QWidget* parent) : core::ListWindow(parent, dbhouse->qdzcx), ui(new Ui::TFormdzcx) {
  ui->setupUi(this);
  // No caption buttons, not even in the menu bar while maximised: the window closes when
  // another window is opened (or the program ends).
  setProperty("mdiNoCaptionButtons", true);
  Formdzcx = this;
  core::SetupStatusPanels(ui->ssbb4, {"金额合计", "0"}, 140);
  ui->DBGrid8->setDataset(&dbhouse->qdzcx);
  ui->DBGrid8->setColumns({{"sfrq", "收费日期"}, {"xmlb", "费用名称"}, {"expr1001", "金额"}});
  ui->DBGrid8->horizontalHeader()->setDefaultSectionSize(160);

  core::PresetDateRange(ui->Edit56, ui->Edit57, 60);
  core::AttachDateRange(this, ui->Edit56, ui->BitBtn40, ui->Edit57, ui->BitBtn41);

  connect(ui->BitBtn42, &QPushButton::clicked, this, [this] { platform::Guarded([this] { RunQuery(); }); });
  // Enter in every search field runs the query.
  core::EnterRunsSearch(this, ui->BitBtn42);
  connect(ui->BitBtn43, &QPushButton::clicked, this, [this] { platform::Guarded([this] { ExportClicked(); }); });
}

TFormdzcx::~TFormdzcx() {
  // The pointer is cleared only when it still points here, so closing an older window never drops
  // the pointer of a newer one.
  if (Formdzcx == this) Formdzcx = nullptr;
  delete ui;
}

QString TFormdzcx::StatusPanelText(int panel) const { return core::StatusPanelText(ui->ssbb4, panel); }

void TFormdzcx::RunQuery() {
  // Either field empty stops before any dataset is touched, so the previous list stays shown.
  if (ui->Edit56->text().isEmpty() || ui->Edit57->text().isEmpty()) {
    platform::Messages::Show("日期不能为空！");
    return;
  }
  const QDate from = core::DateOfField(ui->Edit56);
  const QDate to = core::DateOfField(ui->Edit57);
  platform::Dataset& list = dbhouse->qdzcx;
  const core::QueryShown shown(list, this);
  list.Close();
  list.ClearSQL();
  list.AddSQL("select sfrq,xmlb,sum(je) as expr1001 from d_mxb where sfrq>= :rq0 and sfrq<= :rq1 and dyf= :dyf "
              "group by sfrq,xmlb order by sfrq,xmlb  ");
  list.SetParam("rq0", from);
  list.SetParam("rq1", to);
  list.SetParam("dyf", QString("是"));
  list.Open();
  // Columns as wide as the first rows need (the amounts come into view).
  ui->DBGrid8->resizeColumnsToContents();
  platform::Dataset& sum = dbhouse->qsum;
  sum.Close();
  sum.ClearSQL();
  // This uses the same range and state without grouping, so the status total equals the sum of the
  // listed rows: rows of 30 and 45 show 75.
  sum.AddSQL("select sum(je) as expr1001 from d_mxb where sfrq>= :rq0 and sfrq<= :rq1 and dyf= :dyf   ");
  sum.SetParam("rq0", from);
  sum.SetParam("rq1", to);
  sum.SetParam("dyf", QString("是"));
  sum.Open();
  core::SetStatusPanel(ui->ssbb4, 1, core::AmountSumText(sum.FieldByName("expr1001").Value()));
  // qsum also serves other windows' totals, so it is closed once its one value is read.
  sum.Close();
}

void TFormdzcx::ExportClicked() {
  platform::Dataset& list = dbhouse->qdzcx;
  // Nothing is exported, and no message is shown, when the list is closed or empty.
  if (!list.Active() || list.IsEmpty()) return;
  core::ExportGridToXlsFile(&list, ui->DBGrid8);
}

}  // namespace charging
