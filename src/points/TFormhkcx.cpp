/*
 * Lists the card replacement rows of jf_hkb by the start of the member name, a date range and an
 * operator, in entry order. The constructor sets up the grid columns and the date pickers and
 * wires the buttons. FormShow presets a 30-day range and fills the operator box without querying.
 * Each RunQuery rebuilds the statement into list_ and opens it.
 */
#include "points/TFormhkcx.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/DataModule.h"
#include "core/helpers/ListControls.h"
#include "platform/Grid.h"
#include "ui_TFormhkcx.h"

using core::dbhouse;

namespace points {

TFormhkcx::TFormhkcx(QWidget* parent) : QueryWindow(parent, dbhouse->qhkcx), ui(new Ui::TFormhkcx) {
  ui->setupUi(this);
  setProperty("mdiNoCaptionButtons", true);
  showList(ui->DBGrid1, {{"ykh", "原卡号"},
                         {"xkh", "现卡号"},
                         {"khmc", "姓名"},
                         {"khdh", "电话"},
                         {"zjfs", "换卡时积分"},
                         {"drq", "日期"},
                         {"czy", "操作员"}});
  core::AttachDateRange(this, ui->Edit2, ui->BitBtn4, ui->Edit3, ui->BitBtn5);
  wireButtons(ui->BitBtn1, ui->BitBtn2, ui->BitBtn3);
}

TFormhkcx::~TFormhkcx() { delete ui; }

void TFormhkcx::FormShow() {
  core::PresetDateRange(ui->Edit2, ui->Edit3, 30);
  core::FillOperatorBox(ui->cbczy);
}

void TFormhkcx::RunQuery() {
  core::QueryBuilder q{&list_};
  q.add("select * from jf_hkb where (khmc like :khmc ) ");
  // The typed text gets a trailing %, so the name only has to begin with it: "王" becomes "王%".
  q.bind("khmc", ui->Edit1->text() + "%");
  q.addDateRange("jf_hkb", "drq", ui->Edit2, ui->Edit3);
  q.addName("czy", ui->cbczy);
  // iid grows with each row entered, so this lists replacements in the order they were made.
  q.add(" order by iid ");
  list_.Open();
}

}  // namespace points
