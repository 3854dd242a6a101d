/*
 * Lists the households of d_khmcb in qyhcx, filtered by a number-or-name search and by area,
 * building and unit boxes, and opens the new and edit dialogs over it. FormShow fills the three
 * boxes with their distinct names plus "所有" and runs the first query; every later query goes
 * through the hidden BitBtn1. A row click moves qyhcx to that row and stores its hh in
 * core::SelectedRowKey, which EditHousehold uses to find the household again after its dialog.
 * Status panel 1 follows qyhcx's row count on every open.
 */
#include "charging/TFormsbyhgl.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

#include "charging/TFormxgyh.h"
#include "charging/TFormxzyh.h"
#include "core/helpers/TextWidths.h"
#include "core/DataModule.h"
#include "core/helpers/GridExport.h"
#include "core/helpers/KeyFilters.h"
#include "core/helpers/ListControls.h"
#include "platform/Application.h"
#include "platform/DropDown.h"
#include "platform/Grid.h"
#include "platform/Modal.h"
#include "ui_TFormsbyhgl.h"

using core::dbhouse;

namespace charging {

TFormsbyhgl::TFormsbyhgl(QWidget* parent) : core::ListWindow(parent, dbhouse->qyhcx), ui(new Ui::TFormsbyhgl) {
  ui->setupUi(this);
  core::BoundByColumns({{ui->Edit1, "hm"}, {ui->ComboBox1, "xqmc"}, {ui->ComboBox2, "dmc"}, {ui->ComboBox3, "dymc"}});
  Formsbyhgl = this;
  ui->BitBtn1->setVisible(false);

  core::AddCountPanels(ui->sb1, 140);
  // The count follows the list whenever it is read again (by the query or after a dialog).
  connect(&dbhouse->qyhcx, &platform::Dataset::opened, this, [this] {
    platform::Guarded([this] { core::SetStatusPanel(ui->sb1, 1, QString::number(dbhouse->qyhcx.RecordCount())); });
  });

  // The list over qyhcx; a household is acted on by its iid.
  platform::Dataset& list = dbhouse->qyhcx;
  list.SetUpdateTarget("d_khmcb", "iid");
  ui->DBGrid1->setDataset(&list);
  ui->DBGrid1->setColumns({{"xh", "序号"},
                           {"hh", "户号"},
                           {"hm", "户名"},
                           {"xqmc", "区域名称"},
                           {"dmc", "所在楼栋名称"},
                           {"dymc", "所在单元名称"},
                           {"lxdh", "联系电话"},
                           {"mj", "面积"},
                           {"dj", "单价"},
                           {"sfmj", "按面积算物业费"},
                           {"sdj", "水单价"},
                           {"ddj", "电单价"},
                           {"pyzjh", "拼音助记符"}});
  connect(ui->DBGrid1, &platform::Grid::cellClicked, this, [this](int row, const QString&) { CellClicked(row); });

  connect(ui->BitBtn1, &QPushButton::clicked, this, [this] { platform::Guarded([this] { RunQuery(); }); });
  connect(ui->spSkinButton4, &QPushButton::clicked, ui->BitBtn1, &QPushButton::click);
  // Enter in every search field runs the query.
  core::EnterRunsSearch(this, ui->BitBtn1);
  connect(ui->spSkinButton1, &QPushButton::clicked, this, [this] { platform::Guarded([this] { NewHousehold(); }); });
  connect(ui->spSkinButton2, &QPushButton::clicked, this, [this] { platform::Guarded([this] { EditHousehold(); }); });
  connect(ui->spSkinButton7, &QPushButton::clicked, this, [this] { platform::Guarded([this] { ExportList(); }); });
  connect(ui->spSkinButton6, &QPushButton::clicked, this, &QWidget::close);
}

TFormsbyhgl::~TFormsbyhgl() {
  if (Formsbyhgl == this) Formsbyhgl = nullptr;
  delete ui;
}

QString TFormsbyhgl::StatusPanelText(int panel) const { return core::StatusPanelText(ui->sb1, panel); }

void TFormsbyhgl::FormShow() {
  if (!dbhouse->adoacccon.isOpen()) core::ReconnectDatabase();
  const std::pair<QComboBox*, const char*> lists[] = {
      {ui->ComboBox1, "select distinct xqmc from d_khmcb order by xqmc "},
      {ui->ComboBox2, "select distinct dmc from d_khmcb order by dmc "},
      {ui->ComboBox3, "select distinct dymc from d_khmcb order by dymc "}};
  for (const auto& [box, sql] : lists) {
    core::FillNameList(box, sql, "所有");
    // Each box starts at "所有", so the first query has no area, building or unit condition.
    platform::SetBoxText(box, "所有");
  }
  RunQuery();
}

void TFormsbyhgl::RunQuery() {
  platform::Dataset& list = dbhouse->qyhcx;
  const core::QueryShown shown(list, this);
  // The text is wrapped in % on both sides. "12" matches an hh or hm of "A120", and an empty field
  // gives "%%", which matches any non-null value.
  const QString search = "%" + ui->Edit1->text() + "%";
  list.Close();
  list.ClearSQL();
  list.AddSQL("select * from d_khmcb where (hh like :hh or hm like :hm ) ");
  list.SetParam("hh", search);
  list.SetParam("hm", search);
  const std::pair<QComboBox*, const char*> filters[] = {
      {ui->ComboBox1, "xqmc"}, {ui->ComboBox2, "dmc"}, {ui->ComboBox3, "dymc"}};
  for (const auto& [box, column] : filters) {
    if (box->currentText() == "所有") continue;
    // Each box not at "所有" adds an equality named after its column. For example, building "3号楼"
    // adds " and dmc= :dmc " with :dmc set to "3号楼".
    list.AddSQL(QString(" and %1= :%1 ").arg(column));
    list.SetParam(column, box->currentText());
  }
  // iid settles the order of households that share a serial or a building.
  if (ui->rb1->isChecked()) list.AddSQL(" order by xh,iid ");
  else list.AddSQL(" order by xqmc,dmc,dymc,iid ");
  list.Open();
  // Columns as wide as the first rows need (the amounts come into view).
  ui->DBGrid1->resizeColumnsToContents();
}

bool TFormsbyhgl::ListHasRows() const {
  platform::Dataset& list = dbhouse->qyhcx;
  return list.Active() && !list.IsEmpty();
}

void TFormsbyhgl::CellClicked(int row) {
  platform::Dataset& list = dbhouse->qyhcx;
  if (!ListHasRows()) return;
  // The current record moves only when the click is on another row. That row's hh is then kept as
  // the key EditHousehold searches for.
  if (list.RecNo() != row) list.MoveTo(row);
  core::SelectedRowKey = list.FieldByName("hh").AsString();
}

void TFormsbyhgl::NewHousehold() {
  TFormxzyh dialog(this);
  platform::Modal::Exec(&dialog);
}

void TFormsbyhgl::EditHousehold() {
  platform::Dataset& list = dbhouse->qyhcx;
  if (!ListHasRows()) return;
  {
    TFormxgyh dialog(this);
    dialog.Fill(list);
    platform::Modal::Exec(&dialog);
  }
  // The key is matched ignoring case and as a prefix, so a kept "101" can land on the first row
  // whose hh starts with "101", such as "1010". Here SelectedRowKey is set only by CellClicked, so
  // without a click it holds whatever was kept before.
  if (list.Active())
    list.Locate("hh", core::SelectedRowKey, platform::LocateCaseInsensitive | platform::LocatePartialKey);
}

void TFormsbyhgl::ExportList() {
  if (!ListHasRows()) return;
  core::ExportGridToXlsFile(&dbhouse->qyhcx, ui->DBGrid1);
}

}  // namespace charging
