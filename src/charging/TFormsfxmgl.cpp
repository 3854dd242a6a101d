/*
 * Lists the rows of d_sfxmb whose xmlb contains the typed text, with their count in the status
 * bar, and opens the new and modify dialogs, which work on the same shared dataset dbhouse->qmxcx.
 * The query button itself is hidden: the visible search button and Enter both click it. Modify,
 * delete and export act on the list's current row and do nothing while the list is closed or
 * empty. Delete reads the list again itself, and the modify dialog reopens the dataset, which
 * refreshes the count through its opened signal.
 */
#include "charging/TFormsfxmgl.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include "charging/TFormxgxmmc.h"
#include "charging/TFormxzxmmc.h"
#include "core/helpers/TextWidths.h"
#include "core/DataModule.h"
#include "core/helpers/GridExport.h"
#include "core/helpers/KeyFilters.h"
#include "core/helpers/ListControls.h"
#include "core/helpers/Statements.h"
#include "platform/Application.h"
#include "platform/Grid.h"
#include "platform/Messages.h"
#include "platform/Modal.h"
#include "ui_TFormsfxmgl.h"

using core::dbhouse;

namespace charging {

TFormsfxmgl::TFormsfxmgl(QWidget* parent) : core::ListWindow(parent, dbhouse->qmxcx), ui(new Ui::TFormsfxmgl) {
  ui->setupUi(this);
  core::BoundByColumns({{ui->Edit1, "xmlb"}});
  Formsfxmgl = this;
  // Hidden, yet still the only query trigger: spSkinButton4 and Enter in the search fields both
  // click it.
  ui->BitBtn1->setVisible(false);

  core::AddCountPanels(ui->sb1, 140);
  // The count follows the list whenever it is read again (by the query or after a dialog).
  connect(&dbhouse->qmxcx, &platform::Dataset::opened, this, [this] {
    platform::Guarded([this] { core::SetStatusPanel(ui->sb1, 1, QString::number(dbhouse->qmxcx.RecordCount())); });
  });

  platform::Dataset& list = dbhouse->qmxcx;
  list.SetUpdateTarget("d_sfxmb", "iid");
  ui->DBGrid1->setDataset(&list);
  ui->DBGrid1->setColumns({{"xmlb", "项目名称"}});
  ui->DBGrid1->horizontalHeader()->setStretchLastSection(true);

  connect(ui->BitBtn1, &QPushButton::clicked, this, [this] { platform::Guarded([this] { RunQuery(); }); });
  connect(ui->spSkinButton4, &QPushButton::clicked, ui->BitBtn1, &QPushButton::click);
  // Enter in every search field runs the query.
  core::EnterRunsSearch(this, ui->BitBtn1);
  connect(ui->spSkinButton1, &QPushButton::clicked, this, [this] { platform::Guarded([this] { NewItem(); }); });
  connect(ui->spSkinButton2, &QPushButton::clicked, this, [this] { platform::Guarded([this] { ModifyItem(); }); });
  connect(ui->spSkinButton3, &QPushButton::clicked, this, [this] { platform::Guarded([this] { DeleteItem(); }); });
  connect(ui->spSkinButton7, &QPushButton::clicked, this, [this] { platform::Guarded([this] { ExportList(); }); });
  connect(ui->spSkinButton6, &QPushButton::clicked, this, &QWidget::close);
}

TFormsfxmgl::~TFormsfxmgl() {
  if (Formsfxmgl == this) Formsfxmgl = nullptr;
  delete ui;
}

QString TFormsfxmgl::StatusPanelText(int panel) const { return core::StatusPanelText(ui->sb1, panel); }

void TFormsfxmgl::RunQuery() {
  platform::Dataset& list = dbhouse->qmxcx;
  const core::QueryShown shown(list, this);
  // The typed text may occur anywhere in the name. An empty field lists every item, sorted by name
  // and then by iid.
  core::OpenWith(list, "select * from d_sfxmb where xmlb like :xmlb \n"
                 " order by xmlb,iid ",
                 {{"xmlb", "%" + ui->Edit1->text() + "%"}});
}

bool TFormsfxmgl::ListHasRows() const {
  platform::Dataset& list = dbhouse->qmxcx;
  return list.Active() && !list.IsEmpty();
}

void TFormsfxmgl::NewItem() {
  TFormxzxmmc dialog(this);
  platform::Modal::Exec(&dialog);
}

void TFormsfxmgl::ModifyItem() {
  // Without a current row there is no iid for the dialog to change.
  if (!ListHasRows()) return;
  TFormxgxmmc dialog(this);
  dialog.Fill(dbhouse->qmxcx);
  platform::Modal::Exec(&dialog);
}

void TFormsfxmgl::DeleteItem() {
  platform::Dataset& list = dbhouse->qmxcx;
  if (!ListHasRows()) return;
  if (!platform::Messages::Ask("您确定要删除此条记录吗？")) return;
  // Documents that name the item keep the names they store.
  platform::Dataset& qup = dbhouse->qup;
  // The row removed is the list's current one, found by its iid. The list is then read again, so
  // the deleted row leaves both the grid and the count.
  core::Execute(qup, "delete from d_sfxmb where iid= :iid ", {{"iid", list.FieldByName("iid").AsInteger()}});
  RunQuery();
}

void TFormsfxmgl::ExportList() {
  if (!ListHasRows()) return;
  core::ExportGridToXlsFile(&dbhouse->qmxcx, ui->DBGrid1);
}

}  // namespace charging
