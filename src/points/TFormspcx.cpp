/*
 * A list of exchange goods from jf_spmcbd whose cells are edited in place. There are buttons to
 * add a good, change one, delete the current row and export. The shared qspcx dataset writes back
 * to jf_spmcbd by iid. A cell click moves to that row and records its iid in core::SelectedRowIid,
 * which Modify uses to find the row again after its dialog. Pending cell edits are posted before
 * Modify and on close.
 */
#include "points/TFormspcx.h"

#include <QCloseEvent>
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
#include "points/TFormxgsp.h"
#include "points/TFormxzsp.h"
#include "ui_TFormspcx.h"

namespace points {

TFormspcx::TFormspcx(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::TFormspcx>()) {
  ui_->setupUi(this);
  core::BoundByColumns({{ui_->Edit1, "spmc"}});
  setProperty("mdiNoCaptionButtons", true);
  // Closing the window also deletes it.
  setAttribute(Qt::WA_DeleteOnClose);
  count_ = core::AddCountPanels(ui_->sb1);

  platform::Dataset& list = core::dbhouse->qspcx;
  list.SetUpdateTarget("jf_spmcbd", "iid");
  ui_->DBGrid1->setDataset(&list);
  ui_->DBGrid1->setColumns({{"spmc", "商品名称"}, {"pyzjh", "助记符"}, {"dj", "价格"}, {"jf", "兑换需积分数"}});
  SizeMemberColumns(ui_->DBGrid1);
  // Unlike the other lists, the cells of this one are edited in place.
  ui_->DBGrid1->datasetModel()->setEditableFields({"spmc", "pyzjh", "dj", "jf"});
  QHash<QString, int> widths;
  // Each editable column gets a cell width from core::TextWidth of its field name.
  for (const char* field : {"spmc", "pyzjh", "dj", "jf"}) widths.insert(field, core::TextWidth(field));
  ui_->DBGrid1->setCellWidths(widths);
  ui_->DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed);
  connect(ui_->DBGrid1, &platform::Grid::cellClicked, this, [](int row, const QString&) {
    platform::Dataset& q = core::dbhouse->qspcx;
    if (!q.Active() || q.IsEmpty()) return;
    // The dataset only moves when the clicked row differs from the current one.
    if (q.RecNo() != row) q.MoveTo(row);
    // Kept globally so Modify can relocate the row after its dialog closes.
    core::SelectedRowIid = static_cast<int>(q.FieldByName("iid").AsInteger());
  });

  connect(ui_->BitBtn1, &QPushButton::clicked, this, [this] { platform::Guarded([this] { RunQuery(); }); });
  connect(ui_->spSkinButton4, &QPushButton::clicked, ui_->BitBtn1, &QPushButton::click);
  // Enter in every search field runs the query.
  core::EnterRunsSearch(this, ui_->BitBtn1);
  connect(ui_->spSkinButton1, &QPushButton::clicked, this, [this] {
    TFormxzsp dialog(this);
    platform::Modal::Exec(&dialog);
  });
  connect(ui_->spSkinButton2, &QPushButton::clicked, this, [this] { platform::Guarded([this] { Modify(); }); });
  connect(ui_->spSkinButton3, &QPushButton::clicked, this,
          [] { platform::Guarded([] { DeleteCurrentRow(core::dbhouse->qspcx, "jf_spmcbd"); }); });
  connect(ui_->spSkinButton7, &QPushButton::clicked, this, [this] { platform::Guarded([this] { core::ExportListToExcel(ui_->DBGrid1); }); });
  connect(ui_->spSkinButton6, &QPushButton::clicked, this, &QWidget::close);
}

TFormspcx::~TFormspcx() = default;

QString TFormspcx::StatusCount() const { return count_->text(); }

void TFormspcx::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The position and the first query happen on the first show only.
  if (shown_) return;
  shown_ = true;
  move(core::ChildFormTop, core::ChildFormLeft);
  platform::Guarded([this] { RunQuery(); });
}

void TFormspcx::closeEvent(QCloseEvent* event) {
  // A price typed into the list is stored before the window goes.
  platform::Guarded([] { core::dbhouse->qspcx.Post(); });
  QWidget::closeEvent(event);
}

void TFormspcx::RunQuery() {
  platform::Dataset& q = core::dbhouse->qspcx;
  const core::QueryShown shown(q, this);
  // The same prefix is bound to both the name and the mnemonic, so either one may begin with the
  // typed text.
  const QString prefix = ui_->Edit1->text() + "%";
  q.Close();
  q.ClearSQL();
  q.AddSQL("select * from jf_spmcbd where (spmc like :spmc or pyzjh like :pyzjh ) order by spmc,iid ");
  q.SetParam("spmc", prefix);
  q.SetParam("pyzjh", prefix);
  q.Open();
  // The count panel shows the number of rows this query returned.
  count_->setText(QString::number(q.RecordCount()));
}

void TFormspcx::Modify() {
  platform::Dataset& q = core::dbhouse->qspcx;
  if (!q.Active() || q.IsEmpty()) return;
  // Posting first makes the dialog see a value still being edited in the grid.
  q.Post();
  {
    TFormxgsp dialog(this);
    dialog.Fill(q.FieldByName("spmc").AsString(), q.FieldByName("pyzjh").AsString(), q.FieldByName("dj").AsString(),
                q.FieldByName("jf").AsString());
    platform::Modal::Exec(&dialog);
  }
  // Because of the braces, the dialog is destroyed before the list looks for the row by the iid
  // recorded at the last cell click.
  q.Locate("iid", core::SelectedRowIid);
}

}  // namespace points
