#include "points/TFormftgl.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QStatusBar>

#include "core/DataModule.h"
#include "core/helpers/KeyFilters.h"
#include "core/helpers/ListControls.h"
#include "core/helpers/Statements.h"
#include "platform/Application.h"
#include "platform/Grid.h"
#include "platform/Messages.h"
#include "platform/Modal.h"
#include "platform/Sql.h"
#include "platform/Text.h"
#include "points/MemberCommon.h"
#include "points/MemberReports.h"
#include "points/MemberWidgets.h"
#include "points/TFormjfdh.h"
#include "points/TFormxhcpgm.h"
#include "points/TFormxhgm.h"
#include "ui_TFormftgl.h"

namespace points {

namespace {

// What a preset does when chosen and on "查询" (or Enter in the text field).
enum class OnSearch {
  None,       // "查询" changes nothing
  Same,       // the chosen statement again
  CardPrefix, // the card statement with the typed text + "%"
  NamePrefix,
  PhonePrefix,
  Threshold,  // the chosen statement with the typed number
};

struct Preset {
  const char* name;
  const char* sql;       // run when chosen (the card preset's is CardStatement())
  OnSearch search;
  const char* param;     // the one parameter of a threshold or the card statement
  double defaultValue;   // a threshold's value when chosen
  const char* emptyMessage;
};

// Customers listed by a date that may be empty show those without one last, on both engines;
// iid keeps rows with equal keys in one order.
const Preset kPresets[] = {
    {"客户卡号", nullptr, OnSearch::CardPrefix, "khkh", 0, nullptr},
    {"最近的10个客户", "select top 10 * from jf_khzlb order by  xhrq desc nulls last,iid ", OnSearch::None, nullptr, 0, nullptr},
    {"最近的20个客户", "select top 20 * from jf_khzlb  order by xhrq desc nulls last,iid ", OnSearch::None, nullptr, 0, nullptr},
    {"最近的50个客户", "select top 50 * from jf_khzlb  order by xhrq desc nulls last,iid ", OnSearch::None, nullptr, 0, nullptr},
    {"最近的100个客户", "select top 100 * from jf_khzlb  order by xhrq desc nulls last,iid ", OnSearch::None, nullptr, 0, nullptr},
    {"总消费前10名的客户", "select top 10 * from jf_khzlb  order by zxhje desc,iid ", OnSearch::None, nullptr, 0, nullptr},
    {"总消费前20名的客户", "select top 20 * from jf_khzlb  order by zxhje desc,iid ", OnSearch::None, nullptr, 0, nullptr},
    {"总消费前50名的客户", "select top 50 * from jf_khzlb  order by zxhje desc,iid ", OnSearch::None, nullptr, 0, nullptr},
    {"总消费前100名的客户", "select top 100 * from jf_khzlb  order by zxhje desc,iid ", OnSearch::None, nullptr, 0, nullptr},
    {"总盈利前10名的客户", "select top 10 * from jf_khzlb  order by zylje desc,iid ", OnSearch::None, nullptr, 0, nullptr},
    {"总盈利前20名的客户", "select top 20 * from jf_khzlb  order by zylje desc,iid ", OnSearch::None, nullptr, 0, nullptr},
    {"总盈利前50名的客户", "select top 50 * from jf_khzlb  order by zylje desc,iid ", OnSearch::None, nullptr, 0, nullptr},
    {"总盈利前100名的客户", "select top 100 * from jf_khzlb  order by zylje desc,iid ", OnSearch::None, nullptr, 0, nullptr},
    {"特定名字的客户", "select top 100 * from jf_khzlb where khxm= :khxm   order by iid ", OnSearch::NamePrefix, "khxm", 0, nullptr},
    {"特定电话或手机的客户", "select top 100 * from jf_khzlb where (khdh= :khdh or khsj= :khsj )   order by iid ",
     OnSearch::PhonePrefix, nullptr, 0, nullptr},
    {"大于特定积分数的客户", "select top 100 * from jf_khzlb where zjfs>= :zjfs   order by iid ", OnSearch::Threshold, "zjfs", 0,
     "大于特定积分数不能为空！"},
    {"大于特定总消费金额的客户", "select top 100 * from jf_khzlb where zxhje>= :zxhje   order by iid ", OnSearch::Threshold,
     "zxhje", 0, "大于特定总消费金额不能为空！"},
    {"小于特定积分数的客户", "select top 100 * from jf_khzlb where zjfs< :zjfs   order by iid ", OnSearch::Threshold, "zjfs",
     500000, "小于特定积分数不能为空！"},
    {"小于特定总消费金额的客户", "select top 100 * from jf_khzlb where zxhje< :zxhje   order by iid ", OnSearch::Threshold,
     "zxhje", 100000, "小于特定总消费金额不能为空！"},
    {"所有客户", "select top 50 * from jf_khzlb order by djrq nulls last,iid ", OnSearch::Same, nullptr, 0, nullptr},
};

// The members whose columns begin with the typed text (each parameter holds it followed by
// "%"), in the form each engine answers from the columns' indexes: a card swipe or a search
// reads the few matching rows, never the whole table.
QString MembersBeginningWith(const QList<QPair<QString, QString>>& columnsAndParams, const QString& order) {
  return "select * from jf_khzlb where " +
         platform::PrefixMatchAny(core::dbhouse->adoacccon.engine(), "jf_khzlb", "iid", columnsAndParams) + order;
}

QString CardStatement() { return MembersBeginningWith({{"khkh", "khkh"}}, " order by djrq nulls last,iid "); }

const Preset* presetNamed(const QString& name) {
  for (const Preset& p : kPresets)
    if (name == QString::fromUtf8(p.name)) return &p;
  return nullptr;
}

}  // namespace

TFormftgl::TFormftgl(QWidget* parent)
    : core::ListWindow(parent, core::dbhouse->qftkh), ui_(std::make_unique<Ui::TFormftgl>()) {
  ui_->setupUi(this);
  ui_->Edit1->setToolTip("请刷会员卡（光标放在这里），或输入后按回车查询");

  count_ = core::AddCountPanels(ui_->sb1);

  platform::Dataset& list = core::dbhouse->qftkh;
  list.SetUpdateTarget("jf_khzlb", "iid");
  ui_->DBGrid1->setDataset(&list);
  ui_->DBGrid1->setColumns({{"khkh", "客户卡号"},
                            {"khxm", "客户姓名"},
                            {"khxb", "性别"},
                            {"khdh", "电话"},
                            {"khsj", "手机"},
                            {"addr", "地址"},
                            {"zjfs", "余积分数"},
                            {"zxhje", "总消费金额"},
                            {"zcbje", "总成本"},
                            {"zylje", "总盈利"},
                            {"bz", "备注"},
                            {"djrq", "登记日期"},
                            {"ygxm", "员工姓名"}});
  SizeMemberColumns(ui_->DBGrid1);
  ui_->DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  ui_->DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(ui_->DBGrid1, &platform::Grid::cellClicked, this, [this](int row, const QString&) {
    if (!ListHasRows()) return;
    platform::Dataset& q = core::dbhouse->qftkh;
    if (q.RecNo() != row) q.MoveTo(row);
    core::SelectedRowIid = static_cast<int>(q.FieldByName("iid").AsInteger());
  });

  // A choice in the list runs its preset, also when the entry was already shown.
  connect(ui_->ComboBox1, &QComboBox::activated, this, [this] { platform::Guarded([this] { PresetChosen(); }); });
  // After a search the field holds its text selected (and the focus, also after "查询"), so the
  // next card swiped replaces the last number instead of being appended to it.
  auto search = [this] {
    platform::Guarded([this] { Search(); });
    if (ui_->Edit1->isVisible() && ui_->Edit1->isEnabled()) {
      ui_->Edit1->setFocus();
      ui_->Edit1->selectAll();
    }
  };
  connect(ui_->BitBtn1, &QPushButton::clicked, this, search);
  connect(ui_->spSkinButton4, &QPushButton::clicked, this, search);
  // Enter in the search field (a card swiped ends with it) runs the typed search.
  core::EnterRunsSearch(this, ui_->BitBtn1);

  pop1 = new QMenu(this);
  pop1->setObjectName("pop1");
  QAction* n1 = pop1->addAction("输入金额直接购买");
  n1->setObjectName("N1");
  QAction* n2 = pop1->addAction("要输入购买商品信息");
  n2->setObjectName("N2");
  connect(n1, &QAction::triggered, this, [this] { platform::Guarded([this] { PurchaseByAmount(); }); });
  connect(n2, &QAction::triggered, this, [this] { platform::Guarded([this] { PurchaseWithGoods(); }); });
  // The menu opens under its button.
  connect(ui_->spSkinButton1, &QPushButton::clicked, this,
          [this] { pop1->popup(ui_->spSkinButton1->mapToGlobal(QPoint(0, ui_->spSkinButton1->height()))); });
  connect(ui_->spSkinButton2, &QPushButton::clicked, this, [this] { platform::Guarded([this] { Exchange(); }); });
  connect(ui_->spSkinButton7, &QPushButton::clicked, this, [this] { platform::Guarded([this] { core::ExportListToExcel(ui_->DBGrid1); }); });
  connect(ui_->spSkinButton3, &QPushButton::clicked, this, [this] { platform::Guarded([this] { PrintCustomerPoints(); }); });
  connect(ui_->spSkinButton5, &QPushButton::clicked, this,
          [this] { platform::Guarded([this] { DesignCustomerPointsReport(this); }); });
  connect(ui_->spSkinButton6, &QPushButton::clicked, this, &QWidget::close);
}

TFormftgl::~TFormftgl() = default;

QString TFormftgl::StatusCount() const { return count_->text(); }

void TFormftgl::FormShow() {
  move(core::ChildFormTop, core::ChildFormLeft);
  // The card preset is shown without running it.
  ui_->ComboBox1->setCurrentIndex(ui_->ComboBox1->findText("客户卡号"));
  ui_->Label4->setText("    特定内容");
  ShowSearchField(true);
  ui_->Edit1->clear();
  platform::Guarded([this] { RunList("select * from jf_khzlb order by iid ", {}); });
  ui_->Edit1->setFocus();
}

void TFormftgl::ShowSearchField(bool show) {
  ui_->Label4->setVisible(show);
  ui_->Edit1->setVisible(show);
}

bool TFormftgl::ListHasRows() const {
  platform::Dataset& q = core::dbhouse->qftkh;
  return q.Active() && !q.IsEmpty();
}

void TFormftgl::RunList(const QString& sql, const Params& params) {
  platform::Dataset& q = core::dbhouse->qftkh;
  const core::QueryShown shown(q, this);
  q.Close();
  q.ClearSQL();
  q.AddSQL(sql);
  for (const auto& [name, value] : params) q.SetParam(name, value);
  q.Open();
  listSql_ = sql;
  listParams_ = params;
  count_->setText(QString::number(q.RecordCount()));
}

void TFormftgl::PresetChosen() {
  const QString name = ui_->ComboBox1->currentText();
  const Preset* p = presetNamed(name);
  const bool typed = p && (p->search == OnSearch::CardPrefix || p->search == OnSearch::NamePrefix ||
                           p->search == OnSearch::PhonePrefix);
  if (typed) {
    ShowSearchField(true);
    ui_->Edit1->setEnabled(true);
    ui_->Edit1->setReadOnly(false);
    ui_->Edit1->clear();
    ui_->Label4->setText(p->search == OnSearch::CardPrefix ? "    请刷卡" : "    特定内容");
  } else {
    ShowSearchField(false);
    // The threshold presets take their number from the field as it stands.
    if (p && p->search == OnSearch::Threshold) ShowSearchField(true);
  }
  if (!p) return;
  const QString empty = ui_->Edit1->text();
  switch (p->search) {
    case OnSearch::CardPrefix: RunList(CardStatement(), {{"khkh", empty + "%"}}); break;
    case OnSearch::NamePrefix: RunList(p->sql, {{"khxm", empty}}); break;
    case OnSearch::PhonePrefix: RunList(p->sql, {{"khdh", empty}, {"khsj", empty}}); break;
    case OnSearch::Threshold: RunList(p->sql, {{QString::fromLatin1(p->param), p->defaultValue}}); break;
    case OnSearch::None:
    case OnSearch::Same: RunList(p->sql, {}); break;
  }
}

void TFormftgl::Search() {
  const Preset* p = presetNamed(ui_->ComboBox1->currentText());
  if (!p) return;
  const QString text = ui_->Edit1->text();
  switch (p->search) {
    case OnSearch::None: return;
    case OnSearch::Same: RunList(p->sql, {}); return;
    case OnSearch::CardPrefix: RunList(CardStatement(), {{"khkh", text + "%"}}); return;
    case OnSearch::NamePrefix:
      RunList(MembersBeginningWith({{"khxm", "khxm"}, {"pyzjh", "pyzjh"}}, " order by iid "),
              {{"khxm", text + "%"}, {"pyzjh", text + "%"}});
      return;
    case OnSearch::PhonePrefix:
      RunList(MembersBeginningWith({{"khdh", "khdh"}, {"khsj", "khsj"}}, " order by iid "),
              {{"khdh", text + "%"}, {"khsj", text + "%"}});
      return;
    case OnSearch::Threshold: {
      if (text.isEmpty()) {
        platform::Messages::Show(QString::fromUtf8(p->emptyMessage));
        return;
      }
      double value = 0;
      if (!platform::TextToFloat(text, &value)) {
        platform::Messages::Show("数据格式不对！");
        return;
      }
      RunList(p->sql, {{QString::fromLatin1(p->param), value}});
      return;
    }
  }
}

void TFormftgl::Launch(QDialog* dialog) {
  // Whatever happens in the dialog, the list is read again afterwards with the new balances
  // and totals, and the customer last clicked is found again.
  const auto relist = qScopeGuard([dialog] {
    delete dialog;
    platform::Guarded([] {
      platform::Dataset& q = core::dbhouse->qftkh;
      q.Reopen();
      if (!q.Locate("iid", core::SelectedRowIid, platform::LocateCaseInsensitive | platform::LocatePartialKey))
        q.First();
    });
  });
  platform::Modal::Exec(dialog);
}

void TFormftgl::PurchaseByAmount() {
  if (!ListHasRows()) return;
  auto* dialog = new TFormxhgm(this);
  dialog->SetMember(Member::FromRow(core::dbhouse->qftkh));
  Launch(dialog);
}

void TFormftgl::PurchaseWithGoods() {
  if (!ListHasRows()) return;
  auto* dialog = new TFormxhcpgm(this);
  dialog->SetMember(Member::FromRow(core::dbhouse->qftkh));
  Launch(dialog);
}

void TFormftgl::Exchange() {
  if (!ListHasRows()) return;
  const Member member = Member::FromRow(core::dbhouse->qftkh);
  // The member's current card decides: a card lost earlier and since replaced does not.
  platform::Dataset& qcx = core::dbhouse->qcx;
  core::OpenWith(qcx, "select * from jf_gsb where khkh= :khkh and gsbz= :gsbz ",
                 {{"khkh", member.khkh}, {"gsbz", QString("是")}});
  const bool lost = !qcx.Eof();
  qcx.Close();
  if (lost) {
    platform::Messages::Show("此会员已挂失，不能兑换");
    return;
  }
  auto* dialog = new TFormjfdh(this);
  dialog->SetMember(member);
  Launch(dialog);
}

void TFormftgl::PrintCustomerPoints() {
  if (!ListHasRows()) return;
  // The listed customers are read again by the list's own statement, a row at a time.
  QList<CustomerPoints> customers;
  platform::Dataset& qcx = core::dbhouse->qcx;
  qcx.Close();
  qcx.ClearSQL();
  qcx.AddSQL(listSql_);
  for (const auto& [name, value] : listParams_) qcx.SetParam(name, value);
  for (qcx.Open(); !qcx.Eof(); qcx.Next())
    customers.append({qcx.FieldByName("khkh").AsString(), qcx.FieldByName("khxm").AsString(),
                      qcx.FieldByName("khxb").AsString(), qcx.FieldByName("zjfs").AsString()});
  qcx.Close();
  FillCustomerPointsBuffers(customers);
  ShowCustomerPointsReport(this);
}

}  // namespace points
