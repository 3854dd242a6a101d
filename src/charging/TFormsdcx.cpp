#include "charging/TFormsdcx.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

#include "core/DataModule.h"
#include "core/helpers/GridExport.h"
#include "core/helpers/KeyFilters.h"
#include "core/helpers/ListControls.h"
#include "core/helpers/ListExport.h"
#include "core/helpers/Rounding.h"
#include "platform/Application.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/DropDown.h"
#include "platform/Grid.h"
#include "platform/GridFooter.h"
#include "platform/Messages.h"
#include "platform/Sql.h"
#include "platform/Text.h"
#include "ui_TFormsdcx.h"

using core::dbhouse;
using platform::Messages;

namespace charging {

TFormsdcx::TFormsdcx(QWidget* parent) : core::ListWindow(parent, dbhouse->qsdcx), ui(new Ui::TFormsdcx) {
  ui->setupUi(this);
  // No caption buttons, not even in the menu bar while maximised: the window closes through
  // its own buttons or when another window is opened.
  setProperty("mdiNoCaptionButtons", true);
  Formsdcx = this;

  // The total of the status bar stays hidden: the grid's footer shows it.
  core::SetupStatusPanels(ui->sb1, {"总金额：", "0"}, 140);
  ui->sb1->setVisible(false);

  platform::Dataset& list = dbhouse->qsdcx;
  list.SetUpdateTarget("d_mxb", "iid");
  ui->dbgrid3->setDataset(&list);
  ui->dbgrid3->setShowSerialNo(true);
  ui->dbgrid3->setColumns({{"shf", "审核否"},      {"djh", "单据号"},   {"nf", "年份"},
                           {"yf", "月份"},         {"xh", "序号"},      {"xqmc", "区域名称"},
                           {"dmc", "楼栋名称"},    {"dymc", "所在单元"}, {"hh", "户号"},
                           {"hm", "户名"},         {"xmlb", "款项类别"}, {"je", "金额"},
                           {"czy", "操作员"},      {"sfy", "收费员"},   {"sgdh", "手工单号"},
                           {"wymj", "面积"},       {"wydj", "物业费单价"}, {"wysl", "数量(月)"},
                           {"drq", "填单日期"},    {"sfrq", "收费日期"}, {"dyf", "是否收费"},
                           {"bzsm", "备注说明"}});
  ui->dbgrid3->installEventFilter(this);
  footer = new platform::GridFooter(ui->dbgrid3, this);
  footer->setText("shf", "合计：");
  ui->verticalLayout->insertWidget(ui->verticalLayout->indexOf(ui->dbgrid3) + 1, footer);

  core::AttachDateRange(this, ui->Edit2, ui->BitBtn4, ui->Edit3, ui->BitBtn5);
  connect(ui->ccbb3, &QCheckBox::clicked, this, [this] { DateModeClicked(true); });
  connect(ui->ccbb4, &QCheckBox::clicked, this, [this] { DateModeClicked(false); });

  connect(ui->BitBtn1, &QPushButton::clicked, this, [this] { platform::Guarded([this] { RunQuery(); }); });
  // Enter in every search field runs the query.
  core::EnterRunsSearch(this, ui->BitBtn1);
  connect(ui->BitBtn2, &QPushButton::clicked, this, [this] { ExportClicked(); });
  connect(ui->BitBtn55, &QPushButton::clicked, this, [this] { platform::Guarded([this] { PrintClicked(); }); });
  connect(ui->BitBtn3, &QPushButton::clicked, this, &QWidget::close);
}

TFormsdcx::~TFormsdcx() {
  if (Formsdcx == this) Formsdcx = nullptr;
  delete ui;
}

QString TFormsdcx::StatusPanelText(int panel) const {
  return core::StatusPanelText(ui->sb1, panel);
}

void TFormsdcx::closeEvent(QCloseEvent* event) {
  footer->setSumsShown(false);
  core::ListWindow::closeEvent(event);
}

// Enter in the grid moves to the next cell, as Tab does.
bool TFormsdcx::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui->dbgrid3 && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, "\t");
      QApplication::sendEvent(ui->dbgrid3, &tab);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TFormsdcx::FormShow() {
  core::PresetDateRange(ui->Edit2, ui->Edit3, 365, 365);
  const std::pair<QComboBox*, const char*> lists[] = {
      {ui->ComboBox1, "select distinct xqmc from d_khmcb order by xqmc "},
      {ui->ComboBox4, "select distinct dmc from d_khmcb order by dmc "},
      {ui->ComboBox5, "select distinct dymc from d_khmcb order by dymc "},
      {ui->ComboBox3, "select distinct xmlb from d_sfxmb order by xmlb "}};
  for (const auto& [box, sql] : lists) {
    core::FillNameList(box, sql, "所有");
    platform::SetBoxText(box, "所有");
  }
  platform::SetBoxText(ui->ComboBox2, "所有");
  core::FillOperatorFilter(ui->cbczy);
  ui->BitBtn1->click();
}

void TFormsdcx::DateModeClicked(bool fillDateBox) {
  ui->Label2->setText(fillDateBox ? "填单日期从" : "收费日期从");
  QCheckBox* clicked = fillDateBox ? ui->ccbb3 : ui->ccbb4;
  QCheckBox* other = fillDateBox ? ui->ccbb4 : ui->ccbb3;
  if (clicked->isChecked()) other->setChecked(false);
}

void TFormsdcx::RunQuery() {
  footer->setSumsShown(false);
  platform::Dataset& list = dbhouse->qsdcx;
  const core::QueryShown shown(list, this);
  platform::Dataset& sum = dbhouse->qsum;
  list.Close();
  // Every typed value is converted before the list is read again; a text that is no date or
  // number leaves the list closed.
  const bool byFillDate = ui->ccbb3->isChecked(), byChargeDate = ui->ccbb4->isChecked();
  const QString dateColumn = byFillDate ? "drq" : "sfrq";
  const bool dateMode = byFillDate || byChargeDate;
  const platform::Engine engine = dbhouse->adoacccon.engine();
  core::Conditions where;
  const QDate from = dateMode && !ui->Edit2->text().isEmpty() ? core::DateOfField(ui->Edit2) : QDate();
  const QDate to = dateMode && !ui->Edit3->text().isEmpty() ? core::DateOfField(ui->Edit3) : QDate();
  // The range tells SQLite how much of the lines it covers: the default two years take in every
  // line, which it would take for a sixty-fourth of them and read through the date's index.
  where.addDateRange(dbhouse->adoacccon, "d_mxb", dateColumn, from, to);
  if (ui->ComboBox1->currentText() != "所有") where.add("xqmc= :xqmc", "xqmc", ui->ComboBox1->currentText());
  if (ui->ComboBox4->currentText() != "所有") where.add("dmc= :dmc", "dmc", ui->ComboBox4->currentText());
  if (ui->ComboBox5->currentText() != "所有") where.add("dymc= :dymc", "dymc", ui->ComboBox5->currentText());
  if (!ui->Edit4->text().isEmpty()) where.add("nf= :nf", "nf", core::WholeNumberOf(ui->Edit4->text()));
  if (ui->ComboBox2->currentText() != "所有") where.add("yf= :yf", "yf", core::WholeNumberOf(ui->ComboBox2->currentText()));
  // A clerk's own lines (the box preset to the own name) are one operator's part of the lines,
  // which SQLite's sampled statistics take for a thousand.
  if (ui->cbczy->currentText() != "所有")
    where.add(core::NameCondition(engine, "czy", ui->cbczy), "czy", ui->cbczy->currentText());
  if (ui->ComboBox3->currentText() != "所有") where.add("xmlb= :xmlb", "xmlb", ui->ComboBox3->currentText());
  if (!ui->Edit5->text().isEmpty()) where.add("bzsm like :bzsm", "bzsm", "%" + ui->Edit5->text() + "%");
  if (ui->rb2->isChecked()) where.add("dyf= :dyf", "dyf", QString("是"));
  if (ui->rb3->isChecked()) where.add("dyf= :dyf", "dyf", QString("否"));
  where.add("je<> :je", "je", 0);

  list.ClearSQL();
  sum.Close();
  sum.ClearSQL();
  list.AddSQL("select * from d_mxb where (hh like :hh or hm like :hm ) ");
  // The total statement counts the listed lines too: the list needs no count of its own.
  sum.AddSQL("select sum(je) as expr1001, count(*) as expr1002 from d_mxb where (hh like :hh or hm like :hm ) ");
  for (platform::Dataset* ds : {&list, &sum}) {
    ds->SetParam("hh", ui->Edit1->text() + "%");
    ds->SetParam("hm", ui->Edit1->text() + "%");
    where.applyTo(*ds);
  }
  list.AddSQL(" order by nf,yf,djh,xh,iid");
  sum.Open();
  const QString total = core::AmountSumText(sum.FieldByName("expr1001").Value());
  list.model()->ExpectCount(int(sum.FieldByName("expr1002").AsInteger()));
  sum.Close();
  list.Open();
  // Columns as wide as the first rows need (the amounts come into view).
  ui->dbgrid3->resizeColumnsToContents();
  footer->setSumsShown(true);
  core::SetStatusPanel(ui->sb1, 1, total);
  footer->setText("je", total);
}

bool TFormsdcx::ListHasRows() const {
  platform::Dataset& list = dbhouse->qsdcx;
  return list.Active() && !list.IsEmpty();
}

void TFormsdcx::PrintClicked() {
  if (!ListHasRows()) return;
  core::PrintGridPreview(ui->dbgrid3, this, "费用明细表", "h", 0);
}

void TFormsdcx::ExportClicked() {
  if (!ListHasRows()) return;
  SaveGridEhAs(ui->dbgrid3);
}

void TFormsdcx::SaveGridEhAs(platform::Grid* grid) {
  try {
    platform::Dataset* list = grid->dataset();
    if (!list || !list->Active() || list->IsEmpty()) {
      Messages::Info("没有可导出的数据");
      return;
    }
    platform::SaveFileRequest request;
    request.owner = this;
    request.caption = "导出";
    request.filters = QStringList{"Excel 文档 (*.xls)", "Text files (*.txt)", "Comma separated values (*.csv)",
                                  "HTML file (*.htm)", "Word 文档 (*.rtf)", "Excel 工作簿 (*.xlsx)"};
    const core::ListFormat formats[] = {core::ListFormat::Xls,  core::ListFormat::Text, core::ListFormat::Csv,
                                        core::ListFormat::Html, core::ListFormat::Rtf,  core::ListFormat::Xlsx};
    const platform::SaveFileAnswer answer = platform::ChooseSaveFile(request);
    if (answer.fileName.trimmed().isEmpty()) return;
    // The name decides the format when it ends in one the dialog offers, as in the other exports.
    QStringList extensions;
    for (core::ListFormat f : formats) extensions << core::ListFormatExtension(f);
    int chosen = 0;
    const QString fileName = core::ExportFileForName(answer.fileName, extensions, answer.filter, &chosen);
    const core::ListFormat format = formats[chosen];
    if (QFileInfo::exists(fileName) && !Messages::Ask("文件名已存在，是否覆盖   ", "提示")) return;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    QProgressDialog progress("正在导出数据...", "取消", 0, list->RecordCount(), this);
    progress.setWindowTitle("导出");
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(800);
    QString error;
    const bool written = core::WriteListFile(grid, format, fileName, "费用明细表", &error, [&](int rows) {
      progress.setValue(rows);
      QApplication::processEvents();
      return !progress.wasCanceled();
    });
    progress.close();
    QApplication::restoreOverrideCursor();
    if (!written) {
      Messages::Error(error, "错误");
      return;
    }
    Messages::Info("导出成功  ");
    platform::Desktop::Open(QFileInfo(fileName).absolutePath());
  } catch (const std::exception& e) {
    Messages::Error(QString::fromUtf8(e.what()), "错误");
  }
}

}  // namespace charging
