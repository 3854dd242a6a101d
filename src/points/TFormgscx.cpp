/*
 * Lists the reported-lost cards from jf_gsb in a query window. RunQuery builds a single statement
 * that matches the beginning of the card number or the name, and keeps only rows whose gsbz is
 * "是". The rows are ordered by card, then iid. The three list buttons are wired by the QueryWindow
 * base.
 */
#include "points/TFormgscx.h"

#include <QLineEdit>
#include <QPushButton>

#include "core/DataModule.h"
#include "core/helpers/ListControls.h"
#include "platform/Grid.h"
#include "ui_TFormgscx.h"

using core::dbhouse;

namespace points {

TFormgscx::TFormgscx(QWidget* parent) : QueryWindow(parent, dbhouse->qgscx), ui(new Ui::TFormgscx) {
  ui->setupUi(this);
  setProperty("mdiNoCaptionButtons", true);
  showList(ui->DBGrid1, {{"khkh", "卡号"},
                         {"khmc", "姓名"},
                         {"khdh", "电话"},
                         {"gsbz", "挂失否"},
                         {"drq", "挂失日期"},
                         {"czy", "操作员"}});
  wireButtons(ui->BitBtn1, ui->BitBtn2, ui->BitBtn3);
}

TFormgscx::~TFormgscx() { delete ui; }

void TFormgscx::RunQuery() {
  core::QueryBuilder q{&list_};
  q.add("select * from jf_gsb where ( khkh like :khkh or khmc like :khmc ) and gsbz= :gsbz  order by khkh,iid ");
  // The same prefix goes to both columns; an empty field gives "%" and drops the card and name
  // filter.
  q.bind("khkh", ui->Edit1->text() + "%");
  q.bind("khmc", ui->Edit1->text() + "%");
  // Only rows flagged "是" are listed.
  q.bind("gsbz", QString("是"));
  list_.Open();
}

}  // namespace points
