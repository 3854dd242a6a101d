/*
 * Imports households or goods from a chosen workbook into the database, and deletes every
 * household. ImportClicked confirms, asks for a file and locks the dialog through SetBusy. It then
 * runs the import with ShowProgress as its callback, unlocks, and shows the outcome's report.
 * While busy_ is set, reject and closeEvent refuse to end the dialog, so it cannot close
 * mid-import. The dialog ends with 7 both on cancel and after a deletion.
 */
#include "charging/TFormdyzl.h"

#include <QApplication>
#include <QCloseEvent>

#include "charging/WorkbookImport.h"
#include "core/DataModule.h"
#include "platform/Application.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/Messages.h"
#include "ui_TFormdyzl.h"

using core::dbhouse;
using platform::Messages;

namespace charging {

TFormdyzl::TFormdyzl(QWidget* owner) : QDialog(owner), ui_(std::make_unique<Ui::TFormdyzl>()) {
  ui_->setupUi(this);
  // The goods import belongs to the member side, hidden in this edition.
  ui_->spSkinButton1->setVisible(false);
  ui_->Label1->setVisible(false);
  ui_->BitBtn2->setVisible(false);
  // The bar counts rows only while an import runs.
  ui_->pg1->setValue(0);
  ui_->pg1->setTextVisible(false);

  connect(ui_->spSkinButton6, &QPushButton::clicked, this, [this] { ImportClicked(Kind::Households); });
  connect(ui_->spSkinButton1, &QPushButton::clicked, this, [this] { ImportClicked(Kind::Goods); });
  // spSkinButton7 reaches the deletion through the hidden BitBtn2, because click() still emits
  // clicked on a button that is not visible.
  connect(ui_->spSkinButton7, &QPushButton::clicked, ui_->BitBtn2, &QPushButton::click);
  connect(ui_->BitBtn2, &QPushButton::clicked, this, [this] { DeleteAllClicked(); });
  connect(ui_->spSkinButton5, &QPushButton::clicked, this, [this] { reject(); });
  connect(ui_->Label2, &QLabel::linkActivated, this, [] { platform::Desktop::Open(SampleFolder()); });
  connect(ui_->Label1, &QLabel::linkActivated, this,
          [] { platform::Desktop::Open(platform::ProgramFolder() + QStringLiteral("配件信息.xls")); });
}

TFormdyzl::~TFormdyzl() = default;

QString TFormdyzl::SampleFolder() { return platform::ProgramFolder() + QStringLiteral("导入模板"); }

void TFormdyzl::reject() {
  if (!busy_) done(7);
}

void TFormdyzl::closeEvent(QCloseEvent* event) {
  if (busy_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void TFormdyzl::SetBusy(bool busy) {
  busy_ = busy;
  for (QPushButton* b : {ui_->spSkinButton6, ui_->spSkinButton7, ui_->spSkinButton1, ui_->spSkinButton5})
    b->setEnabled(!busy);
  if (busy) QApplication::setOverrideCursor(Qt::BusyCursor);
  else QApplication::restoreOverrideCursor();
}

void TFormdyzl::ShowProgress(int row, int lastRow) {
  // Rows of the sheet, the heading included, as far as the workbook states them.
  ui_->pg1->setMaximum(qMax(lastRow, row));
  ui_->pg1->setValue(row);
  // The window keeps answering (repaints, the busy cursor) between batches.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFormdyzl::ImportClicked(Kind kind) {
  const bool households = kind == Kind::Households;
  if (!Messages::Ask(households ? QStringLiteral("您确定要重新导入住户信息吗，如果是，则原有的客户信息数据会被更新")
                                : QStringLiteral("您确定要重新导入配件信息吗，如果是，则原有的配件信息数据会被清除")))
    return;
  platform::OpenFileRequest request;
  request.owner = this;
  request.caption = QStringLiteral("打开");
  request.folder = platform::ProgramFolder();
  request.filter = QStringLiteral("Excel 工作簿 (*.xls *.xlsx);;所有文件 (*)");
  const QString path = platform::ChooseOpenFileName(request);
  if (path.isEmpty()) return;

  ImportOutcome outcome;
  SetBusy(true);
  // A 0..0 range shows a busy bar until the first progress call sets a real maximum.
  ui_->pg1->setMaximum(0);
  ui_->pg1->setValue(0);
  ui_->pg1->setTextVisible(true);
  const bool ran = platform::Guarded([&] {
    auto progress = [this](int read, int last) { ShowProgress(read, last); };
    outcome = households ? ImportHouseholds(dbhouse->adoacccon, path, progress)
                         : ImportGoods(dbhouse->qdel, dbhouse->qins, path, progress);
  });
  // The dialog is unlocked whatever Guarded reports. This pops the override cursor pushed by
  // SetBusy(true) and brings the buttons back.
  SetBusy(false);
  ui_->pg1->setTextVisible(false);
  ui_->pg1->setMaximum(100);
  ui_->pg1->setValue(0);
  if (!ran) return;
  dbhouse->qcx.Close();
  Messages::Show(outcome.report());
}

void TFormdyzl::DeleteAllClicked() {
  if (!Messages::Ask(QStringLiteral("您确定要删除所有住户记录吗？"))) return;
  // On success the dialog closes with 7, the same code as cancelling. A failed delete leaves it
  // open with no message of its own.
  const bool deleted = platform::Guarded([] {
    platform::Dataset& qup = dbhouse->qup;
    qup.Close();
    qup.ClearSQL();
    qup.AddSQL("delete from d_khmcb ");
    qup.ExecSQL();
  });
  if (!deleted) return;
  Messages::Show(QStringLiteral("删除成功！"));
  done(7);
}

}  // namespace charging
