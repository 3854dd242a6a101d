/*
 * Settings window for the workstation. FormShow fills the fields from GlobalSettings and the
 * database, and each button writes its group of values back to GlobalSettings and saves the INI
 * file at once. The company titles also go to the shared d_gsmcb row. The warehouse list edits
 * jf_ckb through the data module's qck dataset, which the grid shows. Each button action except
 * closing runs inside platform::Guarded, and Formqtcs points at the window while it lives.
 */
#include "core/TFormqtcs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/DataModule.h"
#include "core/Settings.h"
#include "core/helpers/KeyFilters.h"
#include "core/helpers/TextWidths.h"
#include "core/helpers/Statements.h"
#include "platform/Application.h"
#include "platform/Grid.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "ui_TFormqtcs.h"

using platform::Messages;

namespace core {

// ListWindow gets qck, the same dataset the warehouse grid shows.
TFormqtcs::TFormqtcs(QWidget* parent) : ListWindow(parent, dbhouse->qck), ui(std::make_unique<Ui::TFormqtcs>()) {
  ui->setupUi(this);
  // A small window at the child-window position, not maximised.
  setProperty("mdiShowNormal", true);
  Formqtcs = this;

  // The member side's groups are hidden in this edition unless the member side is shown; they
  // work all the same.
  for (QWidget* hidden : {static_cast<QWidget*>(ui->GroupBox5), static_cast<QWidget*>(ui->GroupBox6),
                          static_cast<QWidget*>(ui->GroupBox7), static_cast<QWidget*>(ui->GroupBox8),
                          static_cast<QWidget*>(ui->GroupBox9), static_cast<QWidget*>(ui->BitBtn1)})
    hidden->setVisible(MemberSideGroupsShown);

  platform::Dataset& warehouses = dbhouse->qck;
  warehouses.SetUpdateTarget("jf_ckb", "iid");
  ui->DBGrid1->setDataset(&warehouses);
  ui->DBGrid1->setColumns({{"ckmc", "仓库名称"}});
  ui->DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);

  // The three rate fields take only the keys FilterDecimalKey lets through; pasted text is checked
  // again in RatesClick.
  for (QLineEdit* rate : {ui->Edit1, ui->Edit2, ui->Edit3}) installKeyFilter(rate, FilterDecimalKey);
  // The titles and a new warehouse's name take what their columns hold.
  BoundByColumns({{ui->Edit5, "gsmc"}, {ui->Edit6, "gsmctzd"}, {ui->Edit4, "ckmc"}});

  // Turns a member action into a slot that runs it inside platform::Guarded; the member pointer is
  // captured by value for each connection.
  auto guarded = [this](void (TFormqtcs::*action)()) {
    return [this, action] { platform::Guarded([this, action] { (this->*action)(); }); };
  };
  connect(ui->BitBtn5, &QPushButton::clicked, this, guarded(&TFormqtcs::TitlesClick));
  connect(ui->BitBtn6, &QPushButton::clicked, this, guarded(&TFormqtcs::PrintPromptClick));
  connect(ui->rb1, &QRadioButton::clicked, this, guarded(&TFormqtcs::LayoutClicked));
  connect(ui->rb2, &QRadioButton::clicked, this, guarded(&TFormqtcs::LayoutClicked));
  connect(ui->BitBtn7, &QPushButton::clicked, this, guarded(&TFormqtcs::DecimalsClick));
  connect(ui->BitBtn1, &QPushButton::clicked, this, guarded(&TFormqtcs::RatesClick));
  connect(ui->BitBtn41, &QPushButton::clicked, this, guarded(&TFormqtcs::PortClick));
  connect(ui->cbb2, &QCheckBox::clicked, this, guarded(&TFormqtcs::MessagesSwitched));
  connect(ui->BitBtn44, &QPushButton::clicked, this, guarded(&TFormqtcs::AdvertClick));
  connect(ui->BitBtn3, &QPushButton::clicked, this, guarded(&TFormqtcs::AddWarehouse));
  connect(ui->BitBtn4, &QPushButton::clicked, this, guarded(&TFormqtcs::DeleteWarehouse));
  connect(ui->BitBtn37, &QPushButton::clicked, this, guarded(&TFormqtcs::DomainClick));
  connect(ui->BitBtn2, &QPushButton::clicked, this, &QWidget::close);
}

TFormqtcs::~TFormqtcs() {
  // Cleared only while it still points here, so another instance's registration is not wiped.
  if (Formqtcs == this) Formqtcs = nullptr;
}

void TFormqtcs::FormShow() {
  TGlobal& s = *GlobalSettings;
  ui->Edit1->setText(s.strjfz);
  ui->Edit2->setText(s.strjfz2);
  ui->Edit3->setText(s.strjfz3);
  // Setting the tick runs its action, as a click would.
  ui->cbb2->setChecked(s.strfdxr == QLatin1String("Y"));
  // setChecked emits no clicked signal, so the action is called by hand; with the tick off it is
  // not called, and strfdxr keeps its loaded value.
  if (ui->cbb2->isChecked()) MessagesSwitched();
  ui->Edit43->setText(s.icom);
  ui->Edit51->setText(s.strdxgg);
  OpenWarehouses();

  // The titles as the database keeps them take effect at once for this workstation's prints.
  platform::Dataset& qcx = dbhouse->qcx;
  // Only the first row of d_gsmcb is read; with no row the fields keep their text.
  core::OpenWith(qcx, "select * from d_gsmcb ");
  if (!qcx.IsEmpty()) {
    qcx.First();
    ui->Edit5->setText(qcx.FieldByName("gsmc").AsString());
    ui->Edit6->setText(qcx.FieldByName("gsmctzd").AsString());
  }
  qcx.Close();
  // The settings take the titles as the fields now show them, but nothing is written to the file
  // here.
  s.strdybtr = ui->Edit5->text();
  s.strdytzd = ui->Edit6->text();

  ui->Edit36->setText(s.strfsk);
  // An empty s_dyts clears the selection; a value the combo does not list gives findText's -1,
  // which clears it too.
  ui->cbdy->setCurrentIndex(s.s_dyts.isEmpty() ? -1 : ui->cbdy->findText(s.s_dyts));
  if (s.s_dydx != QLatin1String("3")) {
    // Any layout but three receipts a sheet is the two-copies layout: selecting it stores "1".
    ui->rb2->setChecked(true);
    // setChecked emits no clicked signal, so LayoutClicked is called by hand: a loaded "2" is
    // stored as "1" and saved.
    LayoutClicked();
  }
  // A value the combo does not list leaves it with no selection, and DecimalsClick then refuses to
  // save.
  ui->ComboBox1->setCurrentIndex(ui->ComboBox1->findText(s.s_xsd));
}

void TFormqtcs::OpenWarehouses() {
  platform::Dataset& warehouses = dbhouse->qck;
  // Ordering by iid after the name keeps warehouses of equal name in a fixed order.
  core::OpenWith(warehouses, "select * from jf_ckb order by ckmc,iid ");
}

// A failed write is reported by the settings object itself, once.
bool TFormqtcs::Save() { return GlobalSettings->SaveSettings(); }

// ---------------------------------------------------------------- visible groups

void TFormqtcs::TitlesClick() {
  if (ui->Edit5->text().isEmpty()) {
    Messages::Show(QStringLiteral("公司抬头不能为空！"));
    return;
  }
  GlobalSettings->strdybtr = ui->Edit5->text();
  GlobalSettings->strdytzd = ui->Edit6->text();
  // The message for a failed INI write has already been shown, and the database is left unchanged.
  if (!Save()) return;
  // Every workstation reads the titles from the one row of d_gsmcb at login; a missing row is
  // written, so the titles are never lost.
  platform::RunTransaction(dbhouse->adoacccon, [this] {
    platform::Dataset& qup = dbhouse->qup;
    qup.Close();
    qup.ClearSQL();
    // No where clause: every row of d_gsmcb gets the titles.
    qup.AddSQL("update d_gsmcb set gsmc= :gsmc ,gsmctzd= :t1 ");
    qup.SetParam("gsmc", ui->Edit5->text());
    qup.SetParam("t1", ui->Edit6->text());
    // A count above zero means a row existed, so nothing is inserted.
    if (qup.ExecSQL() > 0) return;
    platform::Dataset& qins = dbhouse->qins;
    core::Execute(qins, "insert into d_gsmcb(gsmc,gsmctzd) values(:gsmc ,:t1 )",
                  {{"gsmc", ui->Edit5->text()}, {"t1", ui->Edit6->text()}});
  });
  // Shown only when the transaction returned without throwing.
  Messages::Show(QStringLiteral("保存成功！"));
}

void TFormqtcs::PrintPromptClick() {
  if (ui->cbdy->currentText().isEmpty()) {
    Messages::Show(QStringLiteral("是否打印不能为空！"));
    return;
  }
  GlobalSettings->s_dyts = ui->cbdy->currentText();
  if (Save()) Messages::Show(QStringLiteral("保存成功！"));
}

void TFormqtcs::LayoutClicked() {
  GlobalSettings->s_dydx = ui->rb1->isChecked() ? QStringLiteral("3") : QStringLiteral("1");
  // The result is not needed here: SaveSettings has already reported a failure.
  Save();
}

void TFormqtcs::DecimalsClick() {
  if (ui->ComboBox1->currentText().isEmpty()) {
    Messages::Show(QStringLiteral("小数点位数不能为空！"));
    return;
  }
  GlobalSettings->s_xsd = ui->ComboBox1->currentText();
  if (Save()) Messages::Show(QStringLiteral("保存成功！"));
}

// ---------------------------------------------------------------- member-side groups

void TFormqtcs::RatesClick() {
  // The fields are checked in order; the first bad one gets the focus and stops the save.
  for (QLineEdit* rate : {ui->Edit1, ui->Edit2, ui->Edit3}) {
    const QString text = rate->text();
    if (text.isEmpty()) {
      Messages::Show(QStringLiteral("不能为空！"));
      rate->setFocus();
      return;
    }
    if (text == QLatin1String("0")) {
      Messages::Show(QStringLiteral("不能为0！"));
      rate->setFocus();
      return;
    }
    // A rate is divided into every purchase amount: "1.2.3" or "." would stop every purchase.
    double value = 0;
    if (!platform::TextToFloat(text, &value)) {
      Messages::Show(QStringLiteral("'%1' 不是有效的数字").arg(text));
      rate->setFocus();
      return;
    }
  }
  // The text is stored as typed, not the parsed number.
  GlobalSettings->strjfz = ui->Edit1->text();
  GlobalSettings->strjfz2 = ui->Edit2->text();
  GlobalSettings->strjfz3 = ui->Edit3->text();
  if (Save()) Messages::Show(QStringLiteral("设置成功"));
}

void TFormqtcs::PortClick() {
  if (ui->Edit43->text().isEmpty()) {
    Messages::Show(QStringLiteral("串口不能为空！"));
    return;
  }
  GlobalSettings->icom = ui->Edit43->text();
  if (Save()) Messages::Show(QStringLiteral("设置成功！"));
}

void TFormqtcs::MessagesSwitched() {
  GlobalSettings->strfdxr = ui->cbb2->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
  // The result is not needed here: SaveSettings has already reported a failure.
  Save();
}

void TFormqtcs::AdvertClick() {
  GlobalSettings->strdxgg = ui->Edit51->text();
  if (Save()) Messages::Show(QStringLiteral("设置成功！"));
}

void TFormqtcs::AddWarehouse() {
  if (ui->Edit4->text().isEmpty()) {
    Messages::Show(QStringLiteral("仓库名称不能为空！"));
    return;
  }
  platform::Dataset& qins = dbhouse->qins;
  // The name field is cleared and the list reopened, so the new warehouse shows in name order.
  core::Execute(qins, "insert into jf_ckb(ckmc) values(:ckmc )", {{"ckmc", ui->Edit4->text()}});
  ui->Edit4->clear();
  OpenWarehouses();
}

void TFormqtcs::DeleteWarehouse() {
  platform::Dataset& warehouses = dbhouse->qck;
  // Does nothing unless the dataset is open and holds a current record.
  if (!warehouses.Active() || warehouses.IsEmpty() || warehouses.RecNo() < 0) return;
  if (!Messages::Ask(QStringLiteral("您确定要删除选择的这条记录吗？"))) return;
  platform::Dataset& qup = dbhouse->qup;
  // Deletes by the current record's iid, then reopens the list to show the change.
  core::Execute(qup, "delete from jf_ckb where iid= :iid ", {{"iid", warehouses.FieldByName("iid").AsInteger()}});
  OpenWarehouses();
}

void TFormqtcs::DomainClick() {
  // Unlike the other fields, an empty value is accepted and saved.
  GlobalSettings->strfsk = ui->Edit36->text();
  if (Save()) Messages::Show(QStringLiteral("保存成功！"));
}

}  // namespace core
