#include "charging/TFormdjgl.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStatusBar>

#include "charging/ChargeDocument.h"
#include "charging/ChargePrint.h"
#include "charging/TFormdyzt.h"
#include "charging/TFormxzsf.h"
#include "core/DataModule.h"
#include "core/Settings.h"
#include "core/helpers/GridExport.h"
#include "core/helpers/KeyFilters.h"
#include "core/helpers/ListControls.h"
#include "core/helpers/Lists.h"
#include "core/helpers/Rounding.h"
#include "core/helpers/Statements.h"
#include "platform/Application.h"
#include "platform/DropDown.h"
#include "platform/Grid.h"
#include "platform/ListQuery.h"
#include "platform/Messages.h"
#include "platform/Modal.h"
#include "platform/Sql.h"
#include "platform/Text.h"
#include "ui_TFormdjgl.h"

using core::dbhouse;
using platform::Messages;

namespace charging {

namespace {

// The list's columns in order: field, title, and the widest usual content, to which the grid
// sizes the column (or to the title when that is wider).
struct ListColumn {
  const char* field;
  const char* title;
  const char* sample;
};
const ListColumn kListColumns[] = {
    {"sfxz", "选择", ""},
    {"shf", "审核否", ""},
    {"dyf", "是否收费", ""},
    {"djh", "单据号", "SD2401010010001"},
    {"nf", "年份", "2024"},
    {"yf", "月份", "12"},
    {"xqmc", "区域名称", "区域名称名称"},
    {"dmc", "楼栋名称", ""},
    {"dymc", "所在单元", ""},
    {"xh", "序号", "100000"},
    {"hh", "户号", "A1010101"},
    {"hm", "户名", "户名户名户名"},
    {"lxdh", "联系电话", "13800000000"},
    {"sds1", "水表起码", "999999.9"},
    {"sds2", "水表止码", "999999.9"},
    {"sdl", "水表抄见数", "99999.9"},
    {"ssh", "水损耗", "9999.9"},
    {"shjsl", "水合计用量", "99999.9"},
    {"sdj", "水单价", "99.999"},
    {"sje", "水金额", "999999.99"},
    {"sbzsm", "水费备注", "备注说明备注说明"},
    {"dds1", "电表起码", "999999.9"},
    {"dds2", "电表止码", "999999.9"},
    {"ddl", "抄见电量", "99999.9"},
    {"dsh", "电损耗", "9999.9"},
    {"dhjsl", "用电合计", "99999.9"},
    {"ddj", "电单价", "99.999"},
    {"dje", "电金额", "999999.99"},
    {"xmlb1", "费用类别1", "项目名称"},
    {"xmje1", "费用金额1", "99999.99"},
    {"xmbzsm1", "项目名称1备注", "备注说明备注"},
    {"xmlb2", "费用类别2", "项目名称"},
    {"xmje2", "费用金额2", "99999.99"},
    {"xmbzsm2", "项目名称2备注", "备注说明备注"},
    {"xmlb3", "费用类别3", "项目名称"},
    {"xmje3", "费用金额3", "99999.99"},
    {"xmbzsm3", "项目名称3备注", "备注说明备注"},
    {"xmlb4", "费用类别4", "项目名称"},
    {"xmje4", "费用金额4", "99999.99"},
    {"xmbzsm4", "项目名称4备注", "备注说明备注"},
    {"wymj", "房屋面积", "9999.99"},
    {"wydj", "物业费单价", "99.999"},
    {"wysl", "数量(月)", "12"},
    {"wyje", "物业金额", "999999.99"},
    {"wybz", "物业备注", "备注说明备注"},
    {"zje", "合计金额", "9999999.99"},
    {"czy", "操作员", "操作员名"},
    {"zbzsm", "备注说明", "备注说明备注说明"},
    {"bclx", "本次收费类型", "水电物业费"},
    {"drq", "填单日期", "2024-01-01"},
    {"sfrq", "收费日期", "2024-01-01"},
    {"dbzsm", "电费备注", "备注说明备注说明"},
};

const QList<platform::DatasetModel::Column>& ListColumns() {
  static const QList<platform::DatasetModel::Column> columns = [] {
    QList<platform::DatasetModel::Column> out;
    for (const ListColumn& c : kListColumns) out.append({QString::fromUtf8(c.field), QString::fromUtf8(c.title)});
    return out;
  }();
  return columns;
}

const QHash<QString, QString>& ColumnSamples() {
  static const QHash<QString, QString> samples = [] {
    QHash<QString, QString> out;
    for (const ListColumn& c : kListColumns) out.insert(QString::fromUtf8(c.field), QString::fromUtf8(c.sample));
    return out;
  }();
  return samples;
}

}  // namespace

TFormdjgl::TFormdjgl(QWidget* parent) : core::ListWindow(parent, dbhouse->qdjcx), ui(new Ui::TFormdjgl) {
  ui->setupUi(this);
  Formdjgl = this;
  for (QWidget* hidden : {static_cast<QWidget*>(ui->BitBtn1), static_cast<QWidget*>(ui->BitBtn4),
                          static_cast<QWidget*>(ui->BitBtn5), static_cast<QWidget*>(ui->BitBtn6),
                          static_cast<QWidget*>(ui->BitBtn7), static_cast<QWidget*>(ui->BitBtn8)})
    hidden->setVisible(false);

  // Status bar: label panel and value panel.
  core::SetupStatusPanels(ui->sb1, {"总金额", "0"}, 160);

  // The list grid over qdjcx: the tick column is the one editable column, posted by iid.
  platform::Dataset& list = dbhouse->qdjcx;
  list.SetUpdateTarget("d_djb", "iid");
  ui->dbgrid3->setDataset(&list);
  ui->dbgrid3->setColumns(ListColumns());
  ui->dbgrid3->setCheckField("sfxz");
  ui->dbgrid3->setShowSerialNo(true);
  ui->dbgrid3->setColumnSamples(ColumnSamples());
  ui->dbgrid3->setRowColor([](const platform::Dataset& ds, int) -> QColor {
    return ds.FieldByName("dyf").AsString() != "否" ? QColor(Qt::red) : QColor(Qt::black);
  });
  ui->dbgrid3->setSelectionBehavior(QAbstractItemView::SelectRows);
  connect(ui->dbgrid3, &platform::Grid::cellClicked, this, [this](int row, const QString&) { CellClicked(row); });

  // The action buttons are as wide as their captions, so the row fits a 1024x768 desktop.
  for (QPushButton* b : {ui->spSkinButton4, ui->spSkinButton1, ui->spSkinButton2, ui->spSkinButton8,
                         ui->spSkinButton9, ui->spSkinButton10, ui->spSkinButton5, ui->spSkinButton11,
                         ui->spSkinButton7, ui->spSkinButton6})
    b->setMaximumWidth(qMax(64, b->fontMetrics().horizontalAdvance(b->text()) + 24));

  // Date fields with their ">>>" pickers.
  core::AttachDateRange(this, ui->Edit2, ui->BitBtn2, ui->Edit3, ui->BitBtn3, ui->ComboBox1);

  connect(ui->ccbb1, &QCheckBox::clicked, this, [this] { DateModeClicked(true); });
  connect(ui->ccbb2, &QCheckBox::clicked, this, [this] { DateModeClicked(false); });

  // Buttons.
  connect(ui->BitBtn1, &QPushButton::clicked, this, [this] { platform::Guarded([this] { RunQuery(); }); });
  connect(ui->spSkinButton4, &QPushButton::clicked, ui->BitBtn1, &QPushButton::click);
  // Enter in every search field runs the query.
  core::EnterRunsSearch(this, ui->BitBtn1);
  connect(ui->spSkinButton1, &QPushButton::clicked, this, [this] { platform::Guarded([this] { NewDocument(); }); });
  connect(ui->spSkinButton2, &QPushButton::clicked, this, [this] { platform::Guarded([this] { ModifyDocument(); }); });
  connect(ui->spSkinButton7, &QPushButton::clicked, this, [this] { platform::Guarded([this] { ExportList(); }); });
  connect(ui->spSkinButton6, &QPushButton::clicked, this, &QWidget::close);

  // Popup menus, shown where the mouse cursor is.
  popzt = new QMenu(this);
  popzt->setObjectName("popzt");
  connect(addAction(popzt, "MenuItem7", "单个更改状态"), &QAction::triggered, this, [this] { ChangeChargedState(Scope::Single); });
  popzt->addSeparator();
  connect(addAction(popzt, "MenuItem9", "查询出来的记录更改状态"), &QAction::triggered, this, [this] { ChangeChargedState(Scope::Listed); });
  popzt->addSeparator();
  connect(addAction(popzt, "N6", "钩选的记录更改状态"), &QAction::triggered, this, [this] { ChangeChargedState(Scope::Ticked); });

  pop1 = new QMenu(this);
  pop1->setObjectName("pop1");
  connect(addAction(pop1, "N1", "单个审核"), &QAction::triggered, this, [this] { ChangeAudit(Scope::Single, true); });
  pop1->addSeparator();
  connect(addAction(pop1, "N3", "查询出来的记录全部审核"), &QAction::triggered, this, [this] { ChangeAudit(Scope::Listed, true); });
  pop1->addSeparator();
  connect(addAction(pop1, "N7", "钩选的记录审核"), &QAction::triggered, this, [this] { ChangeAudit(Scope::Ticked, true); });

  pop2 = new QMenu(this);
  pop2->setObjectName("pop2");
  connect(addAction(pop2, "MenuItem1", "单个审核取消"), &QAction::triggered, this, [this] { ChangeAudit(Scope::Single, false); });
  pop2->addSeparator();
  connect(addAction(pop2, "MenuItem3", "查询出来的记录全部审核取消"), &QAction::triggered, this, [this] { ChangeAudit(Scope::Listed, false); });
  pop2->addSeparator();
  connect(addAction(pop2, "N9", "钩选的记录审核取消"), &QAction::triggered, this, [this] { ChangeAudit(Scope::Ticked, false); });

  poppl = new QMenu(this);
  poppl->setObjectName("poppl");
  connect(addAction(poppl, "MenuItem12", "查询出来的记录全部打印"), &QAction::triggered, this, [this] { BatchPrintMenu(false, false); });
  poppl->addSeparator()->setObjectName("MenuItem13");
  connect(addAction(poppl, "MenuItem14", "钩选的记录打印"), &QAction::triggered, this, [this] { BatchPrintMenu(false, true); });

  poptzd = new QMenu(this);
  poptzd->setObjectName("poptzd");
  connect(addAction(poptzd, "MenuItem10", "查询出来的记录全部打印(通知单)"), &QAction::triggered, this, [this] { BatchPrintMenu(true, false); });
  poptzd->addSeparator()->setObjectName("MenuItem11");
  connect(addAction(poptzd, "MenuItem15", "钩选的记录打印(通知单)"), &QAction::triggered, this, [this] { BatchPrintMenu(true, true); });

  connect(ui->spSkinButton8, &QPushButton::clicked, this, [this] { popzt->popup(QCursor::pos()); });
  connect(ui->spSkinButton9, &QPushButton::clicked, this, [this] { pop1->popup(QCursor::pos()); });
  connect(ui->spSkinButton10, &QPushButton::clicked, this, [this] { pop2->popup(QCursor::pos()); });
  connect(ui->spSkinButton5, &QPushButton::clicked, this, [this] { poppl->popup(QCursor::pos()); });
  connect(ui->spSkinButton11, &QPushButton::clicked, this, [this] { poptzd->popup(QCursor::pos()); });

  // Hidden print buttons of the five variants, clicked by the print-choice protocol.
  const std::pair<QPushButton*, ChargeVariant> printButtons[] = {
      {ui->BitBtn4, ChargeVariant::All},   {ui->BitBtn5, ChargeVariant::WaterElectricity},
      {ui->BitBtn6, ChargeVariant::Water}, {ui->BitBtn7, ChargeVariant::Electricity},
      {ui->BitBtn8, ChargeVariant::Property}};
  for (const auto& [button, variant] : printButtons) {
    const ChargeVariant v = variant;
    connect(button, &QPushButton::clicked, this, [this, v] { PrintListed(v); });
  }
}

TFormdjgl::~TFormdjgl() {
  if (Formdjgl == this) Formdjgl = nullptr;
  delete ui;
}

QAction* TFormdjgl::addAction(QMenu* menu, const QString& name, const QString& text) {
  QAction* action = menu->addAction(text);
  action->setObjectName(name);
  return action;
}

QString TFormdjgl::StatusPanelText(int panel) const {
  return core::StatusPanelText(ui->sb1, panel);
}

void TFormdjgl::closeEvent(QCloseEvent* event) {
  // A change of the grid not yet posted is dropped with the list; a read of the listed keys
  // still running ends with its snapshot.
  dbhouse->qdjcx.Cancel();
  listedKeys_.discard();
  core::ListWindow::closeEvent(event);
}

// ---------------------------------------------------------------- showing, filters, query

void TFormdjgl::FormShow() {
  if (!dbhouse->adoacccon.isOpen()) core::ReconnectDatabase();
  core::PresetDateRange(ui->Edit2, ui->Edit3, 365, 365);
  FillFilterLists();
  platform::SetBoxText(ui->ComboBox2, "所有");
  ui->ComboBox13->setCurrentIndex(0);
  RunQuery();
}

void TFormdjgl::FillFilterLists() {
  const std::pair<QComboBox*, QString> lists[] = {
      {ui->ComboBox1, "select distinct xqmc from d_khmcb order by xqmc "},
      {ui->ComboBox3, "select distinct dmc from d_khmcb order by dmc "},
      {ui->ComboBox4, "select distinct dymc from d_khmcb order by dymc "}};
  for (const auto& [box, sql] : lists) {
    core::FillNameList(box, sql, "所有");
    box->setCurrentIndex(0);
  }
  // An operator without the scope "1" sees only the own documents.
  core::FillOperatorFilter(ui->cbczy);
}

void TFormdjgl::DateModeClicked(bool fillDateBox) {
  // Clearing the other box is a plain state change: its own click behaviour does not run.
  if (fillDateBox) {
    ui->Label1->setText("填单日期从");
    if (ui->ccbb2->isChecked()) ui->ccbb2->setChecked(false);
  } else {
    ui->Label1->setText("收费日期从");
    if (ui->ccbb1->isChecked()) ui->ccbb1->setChecked(false);
  }
}

void TFormdjgl::ResetTicks() {
  const QDate from = core::DateOfField(ui->Edit2);
  const QDate to = core::DateOfField(ui->Edit3);
  platform::Dataset& qup = dbhouse->qup;
  // Only rows that carry a tick are written: the result is the same and a month of documents
  // is not rewritten on every query.
  const std::pair<QCheckBox*, QString> modes[] = {
      {ui->ccbb1, "update d_djb set sfxz= :t0 where drq>= :rq0 and drq<= :rq1 "},
      {ui->ccbb2, "update d_djb set sfxz= :t0 where sfrq>= :rq0 and sfrq<= :rq1 "}};
  for (const auto& [box, sql] : modes) {
    if (!box->isChecked()) continue;
    qup.Close();
    qup.ClearSQL();
    qup.AddSQL(sql);
    qup.AddSQL(" and sfxz= :t1 ");
    qup.SetParam("t0", false);
    qup.SetParam("t1", true);
    qup.SetParam("rq0", from);
    qup.SetParam("rq1", to);
    qup.ExecSQL();
  }
}

void TFormdjgl::RunQuery() {
  if (!ui->ccbb1->isChecked() && !ui->ccbb2->isChecked()) {
    Messages::Show("请钩选好是按填单日期还是收费日期查询");
    return;
  }
  if (ui->Edit2->text().isEmpty() || ui->Edit3->text().isEmpty()) {
    Messages::Show("日期不能为空！");
    return;
  }
  const core::QueryShown shown(dbhouse->qdjcx, this);
  // Every typed value is converted before anything is written.
  const QDate from = core::DateOfField(ui->Edit2);
  const QDate to = core::DateOfField(ui->Edit3);
  const bool byFillDate = ui->ccbb1->isChecked();
  const QString year = ui->Edit4->text();
  const int nf = year.isEmpty() ? 0 : core::WholeNumberOf(year);
  const QString month = ui->ComboBox2->currentText();
  const int yf = month == "所有" ? 0 : core::WholeNumberOf(month);

  ResetTicks();

  // Only the conditions that are set go to the database, so that it can answer each query
  // from the index that suits it: an empty household box lists every household.
  QStringList conditions;
  QHash<QString, QVariant> params;
  auto clause = [&](const QString& condition, const QString& name, const QVariant& value) {
    conditions << condition;
    params.insert(name, value);
  };
  if (!ui->Edit1->text().isEmpty()) {
    // "(hh like :hh or hm like :hm)", in the form each engine answers from its indexes.
    conditions << platform::PrefixMatchAny(dbhouse->adoacccon.engine(), "d_djb", "iid", {{"hh", "hh"}, {"hm", "hm"}});
    params.insert("hh", ui->Edit1->text() + "%");
    params.insert("hm", ui->Edit1->text() + "%");
  }
  const QString dateColumn = byFillDate ? "drq" : "sfrq";
  const platform::DateSpan span = platform::DateSpanOf(dbhouse->adoacccon, "d_djb", dateColumn);
  const double rangeShare = span.share(from, to);
  conditions << platform::DateRange(dbhouse->adoacccon.engine(), dateColumn, "rq0", "rq1", rangeShare);
  params.insert("rq0", from);
  params.insert("rq1", to);
  if (ui->ComboBox1->currentText() != "所有") clause("xqmc= :xqmc", "xqmc", ui->ComboBox1->currentText());
  if (ui->ComboBox3->currentText() != "所有") clause("dmc= :dmc", "dmc", ui->ComboBox3->currentText());
  if (ui->ComboBox4->currentText() != "所有") clause("dymc= :dymc", "dymc", ui->ComboBox4->currentText());
  if (!year.isEmpty()) clause("nf= :nf", "nf", nf);
  if (month != "所有") clause("yf= :yf", "yf", yf);
  // A clerk's own documents (the box preset to the own name) are one operator's part of them,
  // which SQLite's sampled statistics take for a thousand.
  if (ui->cbczy->currentText() != "所有")
    clause(core::NameCondition(dbhouse->adoacccon.engine(), "czy", ui->cbczy), "czy", ui->cbczy->currentText());
  if (ui->ComboBox13->currentText() != "所有") clause("bclx= :bclx", "bclx", ui->ComboBox13->currentText());
  if (ui->rb2->isChecked()) clause("dyf= :dyf", "dyf", QString("是"));
  if (ui->rb3->isChecked()) clause("dyf= :dyf", "dyf", QString("否"));
  if (ui->rbb5->isChecked()) clause("shf= :shf", "shf", QString("是"));
  if (ui->rbb6->isChecked()) clause("shf= :shf", "shf", QString("否"));
  // An estate's month (or year) in a date range much wider than it: the estate's index on year
  // and month checks them on its own entries and looks up only the documents listed, where the
  // index on estate and date looks up every document of the estate in the range (the default
  // range spans two years) to check the month. SQLite weighs an index by the rows its seek
  // finds, not by those left after what it checks on its own entries: it takes the two for
  // alike, so the list names the one to read.
  // PostgreSQL would read every document of the month through the month's index and check the
  // estate of each: it weighs a plain index scan by how the index's first column follows the
  // table's order, and the month's documents lie together in the table where an estate's are
  // spread over it; that the estate's documents of one month lie together as well it cannot
  // know. Weighed by the pages a bitmap reads, the estate's index wins: the totals and keys of an
  // estate's month or year (every row, in no order) are read by bitmap.
  bool estateMonth = false;
  estatePeriod_ = ui->Edit1->text().isEmpty() && ui->ComboBox1->currentText() != "所有" &&
                  (!year.isEmpty() || month != "所有");
  if (estatePeriod_) {
    // The part of the documents the year and month leave, as the span's months suggest.
    const int months = std::max(span.months(), 1);
    double periodShare = 1.0 / months;
    if (year.isEmpty()) periodShare = 1.0 / std::min(months, 12);
    else if (month == "所有") periodShare = std::min(1.0, 12.0 / months);
    estateMonth = rangeShare > 2 * periodShare;
  }
  from_ = "from d_djb " + (estateMonth ? platform::IndexedBy(dbhouse->adoacccon, "ix_d_djb_xqmc_nf_yf") : QString());
  where_.clear();
  for (int i = 0; i < conditions.size(); ++i) where_ << (i == 0 ? " where " : " and ") + conditions[i] + " ";
  whereParams_ = params;

  platform::Dataset& list = dbhouse->qdjcx;
  list.Close();
  list.ClearSQL();
  list.AddSQL("select * " + from_);
  for (const QString& line : where_) list.AddSQL(line);
  // iid breaks ties: the list is read page by page in one fixed order.
  list.AddSQL(" order by xh,nf,iid ");
  list.SetParams(params);
  // The sum also counts the documents: the grid's length comes from the same read. On a server
  // the reader of the documents' keys reads it first, on its own connection, while the first
  // page is read here, and it agrees with the keys an action on all listed documents acts on.
  // An SQLite file's sum is read here, before the page.
  const bool alongside = platform::ReadsAlongside(dbhouse->adoacccon.engine());
  QVariant total;
  if (alongside) {
    KeepListed(true);
    list.model()->ExpectCountFrom([this] { return int(listedKeys_.totals().value(1).AsInteger()); });
  } else {
    platform::Dataset& sum = dbhouse->qsum;
    sum.Close();
    sum.SetSQL(TotalsStatement());
    sum.SetParams(params);
    sum.Open();
    total = sum.FieldByName("expr1001").Value();
    list.model()->ExpectCount(int(sum.FieldByName("expr1002").AsInteger()));
    sum.Close();
  }
  list.Open();
  if (alongside) total = listedKeys_.totals().value(0).Value();
  ui->sb1->findChild<QLabel*>("sb1Panel1")->setText(core::AmountSumText(total));
  // The first rows and the sum are on screen before the listed documents' keys are read.
  ui->dbgrid3->viewport()->repaint();
  ui->sb1->repaint();
  if (!alongside) KeepListed();
}

QString TFormdjgl::TotalsStatement() const {
  return "select sum(zje) as expr1001, count(*) as expr1002 " + from_ + where_.join(QString());
}

void TFormdjgl::KeepListed(bool withTotals) {
  // The ticks as listed are those of the query's reset (none in its range); ticks set in the
  // grid since are kept apart (KeepOwnTicks). The snapshot stands when this returns (with the
  // totals, once they are read, before the query ends): what another workstation changes from
  // then on does not change the keys read.
  listedKeys_.start(dbhouse->adoacccon.params(), "select iid, shf " + from_ + where_.join(QString()), whereParams_,
                    withTotals ? TotalsStatement() : QString(), estatePeriod_);
  keptOn_ = -1;
}

void TFormdjgl::EnsureKept(const QString& was) {
  // A read that failed was reported by the entry that met it; the next entry reads again.
  if (!listedKeys_.started()) KeepListed();
  const platform::StateKeys* keys = nullptr;
  {
    const bool reading = !listedKeys_.finished();
    if (reading) QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([reading] {
      if (reading) QApplication::restoreOverrideCursor();
    });
    try {
      keys = &listedKeys_.wait();
    } catch (const platform::DbError&) {
      listedKeys_.discard();
      throw;
    }
  }
  // The kept rows live with the connection: after a reconnect they are kept again, from the
  // keys read at the query.
  if (keptOn_ == dbhouse->adoacccon.generation() && keptState_ == was) return;
  core::KeepKeys(dbhouse->qup, "djgl_listed", "d_djb", "iid", "shf", keys->with(was), was);
  keptState_ = was;
  keptOn_ = dbhouse->adoacccon.generation();
}

qint64 TFormdjgl::ListedKeyCount() {
  return listedKeys_.started() ? listedKeys_.wait().count() : 0;
}

void TFormdjgl::KeepOwnTicks() {
  platform::Dataset& qup = dbhouse->qup;
  core::Execute(qup, "create temporary table if not exists djgl_ticked (iid integer, sfxz boolean)");
  qup.ClearSQL();
  qup.AddSQL("delete from djgl_ticked");
  qup.ExecSQL();
  const auto edits = dbhouse->qdjcx.hasModel() ? dbhouse->qdjcx.model()->checkEdits() : QList<QPair<QVariant, bool>>{};
  for (const auto& [iid, on] : edits) {
    qup.ClearSQL();
    qup.AddSQL("insert into djgl_ticked (iid, sfxz) values (:iid, :sfxz)");
    qup.SetParam("iid", iid);
    qup.SetParam("sfxz", on);
    qup.ExecSQL();
  }
}

QString TFormdjgl::SelectionJoins(Scope scope) const {
  return " from djgl_listed l join d_djb d on d.iid = l.iid " +
         QString(scope == Scope::Ticked ? " join djgl_ticked t on t.iid = l.iid " : "");
}

QString TFormdjgl::SelectionWhere(Scope scope) const {
  return scope == Scope::Ticked ? " where l.shf= :was and t.sfxz= :ticked " : " where l.shf= :was ";
}

int TFormdjgl::UpdateListed(Scope scope, const QString& was, bool onlyUnaudited, const QString& headerSet,
                            const QString& linesSet, const QHash<QString, QVariant>& values) {
  int changed = 0;
  EnsureKept(was);
  platform::RunTransaction(dbhouse->adoacccon, [&] {
    platform::Dataset& qup = dbhouse->qup;
    QHash<QString, QVariant> p = values;
    p.insert("was", was);
    p.insert("ticked", true);
    if (scope == Scope::Ticked) KeepOwnTicks();
    QString chosen = SelectionJoins(scope) + SelectionWhere(scope);
    if (onlyUnaudited) {
      // A document audited since the query is frozen: it keeps its state.
      chosen += " and d.shf= :unaudited ";
      p.insert("unaudited", QString("否"));
    }
    core::LockRowsInKeyOrder(qup, "d_djb", "iid", "select l.iid " + chosen, p);
    // The first statement of the transaction writes (a read first could not wait for another
    // workstation's write on SQLite); the lines follow the same documents.
    for (int i = 0; i < 2; ++i) {
      qup.Close();
      qup.ClearSQL();
      if (i == 0) qup.AddSQL("update d_djb set " + headerSet + " where iid in (select l.iid " + chosen + ") ");
      else qup.AddSQL("update d_mxb set " + linesSet + " where djh in (select d.djh " + chosen + ") ");
      qup.SetParams(p);
      const int n = qup.ExecSQL();
      if (i == 0) changed = n;
    }
  });
  return changed;
}

// ---------------------------------------------------------------- grid

void TFormdjgl::CellClicked(int row) {
  platform::Dataset& list = dbhouse->qdjcx;
  if (!ListHasRows()) return;
  if (list.RecNo() != row) list.MoveTo(row);
  core::SelectedRowKey = list.FieldByName("djh").AsString();
}

bool TFormdjgl::ListHasRows() const {
  platform::Dataset& list = dbhouse->qdjcx;
  return list.Active() && !list.IsEmpty();
}

void TFormdjgl::PostPendingTick() {
  try {
    dbhouse->qdjcx.Post();
  } catch (const platform::DbError&) {
    // A tick that cannot be stored simply does not count.
  }
}

void TFormdjgl::ReopenAtSelectedRow() {
  platform::Dataset& list = dbhouse->qdjcx;
  list.Reopen();
  // The list read again is what the next "all listed" entry acts on.
  if (list.Active()) KeepListed();
  if (!core::SelectedRowKey.isEmpty())
    list.Locate("djh", core::SelectedRowKey, platform::LocateCaseInsensitive | platform::LocatePartialKey);
}

// ---------------------------------------------------------------- new, modify, export

void TFormdjgl::NewDocument() {
  auto* editor = new TFormxzsf(this);
  editor->PrepareNew();
  platform::Modal::Exec(editor);
  delete editor;
  RunQuery();
}

void TFormdjgl::ModifyDocument() {
  platform::Dataset& list = dbhouse->qdjcx;
  if (!ListHasRows()) return;
  if (list.FieldByName("shf").AsString() == "是") {
    Messages::Show("此记录已经审核了，不能再修改！");
    return;
  }
  auto* editor = new TFormxzsf(this);
  editor->PrepareModify(list);
  platform::Modal::Exec(editor);
  delete editor;
  RunQuery();
  if (!core::SelectedRowKey.isEmpty())
    list.Locate("djh", core::SelectedRowKey, platform::LocateCaseInsensitive | platform::LocatePartialKey);
}

void TFormdjgl::ExportList() {
  if (!ListHasRows()) return;
  core::ExportGridEhToXlsFile(&dbhouse->qdjcx, ui->dbgrid3);
}

// ---------------------------------------------------------------- charged state, audit

namespace {
QString CountText(int documents) { return QString("共 %1 张单据。").arg(documents); }
}  // namespace

void TFormdjgl::ChangeChargedState(Scope scope) {
  platform::Dataset& list = dbhouse->qdjcx;
  if (!ListHasRows()) return;
  if (scope == Scope::Single && list.FieldByName("shf").AsString() == "是") {
    Messages::Show("此记录已经审核了，不能再修改！");
    return;
  }
  if (scope == Scope::Ticked) PostPendingTick();

  TFormdyzt dialog(this);
  dialog.SetState(list.FieldByName("dyf").AsString());
  const int result = platform::Modal::Exec(&dialog);
  bool written = false;
  int changed = 0;
  platform::Guarded([&] {
    if (result != 6) return;
    const QString dyf = dialog.State();
    if (dyf != "是" && dyf != "否") return;
    QVariant sfrq;  // Null: not charged
    if (dyf == "是") {
      sfrq = core::DateOfText(dialog.ChargeDateText());
    }
    if (scope == Scope::Single) {
      const qint64 iid = list.FieldByName("iid").AsInteger();
      const QString djh = list.FieldByName("djh").AsString();
      // Header and detail rows change together; a document another workstation audited
      // since the query keeps its state.
      platform::RunTransaction(dbhouse->adoacccon, [&] {
        if (LockedDocumentState("iid", iid) == StoredState::Audited) throw platform::DbError("此记录已经审核了，不能再修改！");
        platform::Dataset& qup = dbhouse->qup;
        for (const char* sql : {"update d_djb set dyf= :dyf,sfrq= :sfrq where iid= :iid ",
                                "update d_mxb set dyf= :dyf,sfrq= :sfrq where djh= :djh "}) {
          qup.Close();
          qup.ClearSQL();
          qup.AddSQL(sql);
          qup.SetParam("dyf", dyf);
          qup.SetParam("sfrq", sfrq);
          qup.SetParam("iid", iid);
          qup.SetParam("djh", djh);
          qup.ExecSQL();
        }
      });
    } else {
      changed = UpdateListed(scope, "否", true, "dyf= :dyf,sfrq= :sfrq", "dyf= :dyf,sfrq= :sfrq",
                             {{"dyf", dyf}, {"sfrq", sfrq}});
    }
    written = true;
  });
  if (scope == Scope::Ticked) platform::Guarded([this] { ResetTicks(); });
  platform::Guarded([this] { ReopenAtSelectedRow(); });
  if (written && scope != Scope::Single) Messages::Show("操作成功！" + CountText(changed));
}

void TFormdjgl::ChangeAudit(Scope scope, bool audit) {
  // The super-user test comes before everything else.
  if (!core::IsSuperUser) {
    Messages::Show(scope == Scope::Single && audit ? "您不是admin操作员，没有些权限" : "您不是admin操作员，没有此权限");
    return;
  }
  platform::Dataset& list = dbhouse->qdjcx;
  if (!ListHasRows()) return;
  const QString shf = list.FieldByName("shf").AsString();
  if (scope == Scope::Single && audit && shf == "是") {
    Messages::Show("此条记录已经审核过，不用再审核");
    return;
  }
  if (scope == Scope::Single && !audit && shf == "否") {
    Messages::Show("此条记录没有审核过，不用取消");
    return;
  }
  if (scope == Scope::Ticked) PostPendingTick();

  static const QHash<int, QString> questions = {
      {0, "您确定要审核这条记录吗？"},          {1, "您确定要审核查询出来的全部记录吗？"},
      {2, "您确定要审核钩选好的记录吗？"},      {3, "您确定要取消审核这条记录吗？"},
      {4, "您确定要取消审核查询出来的全部记录吗？"}, {5, "您确定要取消审核钩选好的的记录吗？"}};
  const int entry = static_cast<int>(scope) + (audit ? 0 : 3);
  if (!Messages::Ask(questions.value(entry))) return;

  const QString value = audit ? "是" : "否";
  int changed = 0;
  const bool done = platform::Guarded([&] {
    if (scope == Scope::Single) {
      const QString djh = list.FieldByName("djh").AsString();
      platform::RunTransaction(dbhouse->adoacccon, [&] {
        platform::Dataset& qup = dbhouse->qup;
        for (const char* sql : {"update d_djb set shf= :shf where djh= :djh ", "update d_mxb set shf= :shf where djh= :djh "}) {
          qup.Close();
          qup.ClearSQL();
          qup.AddSQL(sql);
          qup.SetParam("shf", value);
          qup.SetParam("djh", djh);
          qup.ExecSQL();
        }
      });
    } else {
      changed = UpdateListed(scope, audit ? "否" : "是", false, "shf= :shf", "shf= :shf", {{"shf", value}});
    }
  });
  if (scope == Scope::Ticked) platform::Guarded([this] { ResetTicks(); });
  platform::Guarded([this] { ReopenAtSelectedRow(); });
  if (!done) return;
  const QString text = audit ? "审核成功！" : "取消成功！";
  Messages::Show(scope == Scope::Single ? text : text + CountText(changed));
}

// ---------------------------------------------------------------- batch printing

QAbstractButton* TFormdjgl::PrintButton(int choice) const {
  switch (choice) {
    case 1: return ui->BitBtn4;
    case 2: return ui->BitBtn5;
    case 3: return ui->BitBtn6;
    case 4: return ui->BitBtn7;
    case 5: return ui->BitBtn8;
    default: return nullptr;
  }
}

void TFormdjgl::BatchPrintMenu(bool asNotice, bool tickedOnly) {
  if (!ListHasRows()) return;
  if (tickedOnly) PostPendingTick();
  core::PrintAsNotice = asNotice;
  core::PrintTickedOnly = tickedOnly;
  const int choice = AskPrintChoice(this);
  if (QAbstractButton* button = PrintButton(choice)) {
    button->click();
    if (core::GlobalSettings) core::GlobalSettings->strdywz = QString::number(choice);
  }
  if (tickedOnly) {
    // The ticks of the date range are cleared whether or not anything printed.
    if (platform::Guarded([this] { ResetTicks(); }))
      platform::Guarded([this] {
        dbhouse->qdjcx.Reopen();
        if (dbhouse->qdjcx.Active()) KeepListed();
      });
  }
}

void TFormdjgl::PrintListed(ChargeVariant variant) {
  if (!ListHasRows()) return;
  platform::Guarded([&] {
    const Scope scope = core::PrintTickedOnly ? Scope::Ticked : Scope::Listed;
    EnsureKept("否");
    if (scope == Scope::Ticked) KeepOwnTicks();
    // The documents the query listed unaudited (and still are), in the list's order.
    const QString from = SelectionJoins(scope) + SelectionWhere(scope) + " and d.shf= :was ";
    const QHash<QString, QVariant> params{{"was", QString("否")}, {"ticked", true}};
    platform::Dataset& qcx = dbhouse->qcx;
    qcx.Close();
    qcx.ClearSQL();
    qcx.AddSQL("select count(*) as expr1000 " + from);
    qcx.SetParams(params);
    qcx.Open();
    const int count = int(qcx.FieldByName("expr1000").AsInteger());
    qcx.Close();
    QStringList order;
    for (const auto& [field, direction] : dbhouse->qdjcx.model()->sortOrder())
      order << field + (direction == Qt::DescendingOrder ? " desc" : " asc");
    if (order.isEmpty()) order << "xh" << "nf";
    if (!order.contains("iid asc") && !order.contains("iid desc")) order << "iid";
    platform::ListReader documents(dbhouse->adoacccon, "select d.* " + from + " order by " + order.join(','), params,
                                   "iid");
    PrintDocuments(variant, documents, count, core::PrintAsNotice, this);
  });
}

}  // namespace charging
