#include "points/TFormdckcxx.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "core/DataModule.h"
#include "core/helpers/ListControls.h"
#include "platform/Application.h"
#include "platform/Grid.h"
#include "ui_TFormdckcxx.h"

using core::dbhouse;

namespace points {

TFormdckcxx::TFormdckcxx(QWidget* owner) : QDialog(owner), ui_(std::make_unique<Ui::TFormdckcxx>()) {
  ui_->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  ui_->DBGrid1->setDataset(&dbhouse->qdckc);
  ui_->DBGrid1->setColumns({{"spbh", "商品编号"}, {"spmc", "商品名称"}, {"dw", "单位"}, {"kcsl", "数量"}});
  ui_->DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  ui_->DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  connect(ui_->BitBtn1, &QPushButton::clicked, this, [this] { done(6); });
  connect(ui_->BitBtn2, &QPushButton::clicked, this, [this] { done(7); });
  connect(ui_->BitBtn3, &QPushButton::clicked, this, [this] { platform::Guarded([this] { Search(); }); });
  connect(ui_->DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { TakeCurrentRow(); });
  ui_->DBGrid1->installEventFilter(this);
}

TFormdckcxx::~TFormdckcxx() = default;

void TFormdckcxx::reject() { done(7); }

void TFormdckcxx::SetWarehouse(const QString& warehouse) { ui_->Edit2->setText(warehouse); }

void TFormdckcxx::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  ui_->DBGrid1->setFocus();
}

void TFormdckcxx::Search() {
  platform::Dataset& qdckc = dbhouse->qdckc;
  const QString text = ui_->Edit1->text() + "%";
  qdckc.Close();
  qdckc.ClearSQL();
  qdckc.AddSQL("select * from jf_kcb where (spbh like :spbh or spmc like :spmc)  ");
  qdckc.SetParam("spbh", text);
  qdckc.SetParam("spmc", text);
  if (!ui_->Edit2->text().isEmpty()) {
    qdckc.AddSQL(" and ckmc= :ckmc  ");
    qdckc.SetParam("ckmc", ui_->Edit2->text());
  }
  qdckc.AddSQL(" order by spmc,iid  ");
  qdckc.Open();
}

void TFormdckcxx::TakeCurrentRow() {
  if (!core::ListHasRows(dbhouse->qdckc)) return;
  done(6);
}

bool TFormdckcxx::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui_->DBGrid1 && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      TakeCurrentRow();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace points
