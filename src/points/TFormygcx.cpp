/*
 * Lists the service staff. The constructor binds the grid to dbhouse->qygcx and wires the buttons.
 * The first show places the window and runs the query. RunQuery rebuilds the statement from the
 * name prefix and the optional exact contact, then puts the row count in the status bar. The
 * new-staff dialog's save reopens the same qygcx, so the list refreshes while the dialog is still
 * open.
 */
#include "points/TFormygcx.h"

#include <QLabel>
#include <QStatusBar>

#include "core/helpers/TextWidths.h"
#include "core/DataModule.h"
#include "core/helpers/KeyFilters.h"
#include "core/helpers/ListControls.h"
#include "platform/Application.h"
#include "platform/Grid.h"
#include "platform/Modal.h"
#include "points/MemberCommon.h"
#include "points/MemberWidgets.h"
#include "points/TFormxzyg.h"
#include "ui_TFormygcx.h"

namespace points {

TFormygcx::TFormygcx(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::TFormygcx>()) {
  ui_->setupUi(this);
  core::BoundByColumns({{ui_->Edit1, "ygxm"}, {ui_->Edit2, "lxdh"}});
  setProperty("mdiNoCaptionButtons", true);
  // Closing, including through spSkinButton6, deletes the window.
  setAttribute(Qt::WA_DeleteOnClose);
  count_ = core::AddCountPanels(ui_->sb1);

  platform::Dataset& list = core::dbhouse->qygcx;
  list.SetUpdateTarget("jf_ygb", "iid");
  ui_->DBGrid1->setDataset(&list);
  ui_->DBGrid1->setColumns({{"ygxm", "员工姓名"}, {"pyzjh", "助记符"}, {"lxdh", "联系方式"}, {"bzsm", "备注说明"}});
  SizeMemberColumns(ui_->DBGrid1);
  ui_->DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Rows are selected whole and cannot be edited in the grid.
  ui_->DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);

  connect(ui_->BitBtn1, &QPushButton::clicked, this, [this] { platform::Guarded([this] { RunQuery(); }); });
  // The second button clicks BitBtn1, so both go through the same guarded query.
  connect(ui_->spSkinButton4, &QPushButton::clicked, ui_->BitBtn1, &QPushButton::click);
  // Enter in every search field runs the query.
  core::EnterRunsSearch(this, ui_->BitBtn1);
  connect(ui_->spSkinButton1, &QPushButton::clicked, this, [this] {
    TFormxzyg dialog(this);
    platform::Modal::Exec(&dialog);
  });
  connect(ui_->spSkinButton3, &QPushButton::clicked, this,
          [] { platform::Guarded([] { DeleteCurrentRow(core::dbhouse->qygcx, "jf_ygb"); }); });
  connect(ui_->spSkinButton7, &QPushButton::clicked, this, [this] { platform::Guarded([this] { core::ExportListToExcel(ui_->DBGrid1); }); });
  connect(ui_->spSkinButton6, &QPushButton::clicked, this, &QWidget::close);
}

TFormygcx::~TFormygcx() = default;

QString TFormygcx::StatusCount() const { return count_->text(); }

void TFormygcx::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only the first show runs the query; later shows keep the list and the search fields.
  if (shown_) return;
  shown_ = true;
  move(core::ChildFormTop, core::ChildFormLeft);
  platform::Guarded([this] { RunQuery(); });
}

void TFormygcx::RunQuery() {
  platform::Dataset& q = core::dbhouse->qygcx;
  const core::QueryShown shown(q, this);
  // Matches name or pinyin by prefix. For example, "zs" gives "zs%", and an empty field gives "%",
  // which lists all staff.
  const QString prefix = ui_->Edit1->text() + "%";
  q.Close();
  q.ClearSQL();
  q.AddSQL("select * from jf_ygb where  (ygxm like :ygxm or pyzjh like :pyzjh )");
  // The same emptiness check decides both the condition and its parameter, so :lxdh is bound
  // exactly when it appears.
  if (!ui_->Edit2->text().isEmpty()) q.AddSQL(" and lxdh= :lxdh ");
  q.AddSQL(" order by iid ");
  q.SetParam("ygxm", prefix);
  q.SetParam("pyzjh", prefix);
  if (!ui_->Edit2->text().isEmpty()) q.SetParam("lxdh", ui_->Edit2->text());
  q.Open();
  count_->setText(QString::number(q.RecordCount()));
}

}  // namespace points
