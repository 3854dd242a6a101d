/*
 * A household picker over the shared dataset core::dbhouse->qdcyh. It lists d_khmcb rows whose
 * household number, name or pinyin code starts with the typed text, optionally narrowed by area
 * and building, and ends with result 6 for a choice and 7 otherwise. The grid's current row is
 * kept as the dataset's current record, so the caller reads the chosen household from qdcyh once
 * the dialog returns. The filters are filled once, on the first show. A search runs on each edit
 * of the text, on a filter change and on the search button.
 */
#include "charging/TFormdcyh.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QWheelEvent>

#include "core/DataModule.h"
#include "core/helpers/KeyFilters.h"
#include "core/helpers/Lists.h"
#include "platform/Application.h"
#include "platform/DatasetModel.h"
#include "platform/Sql.h"
#include "ui_TFormdcyh.h"

namespace charging {

TFormdcyh::TFormdcyh(QWidget* owner) : QDialog(owner), ui_(std::make_unique<Ui::TFormdcyh>()) {
  ui_->setupUi(this);
  // A title bar without system buttons; Escape still reaches reject, which ends with 7.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

  platform::Dataset& qdcyh = core::dbhouse->qdcyh;
  platform::DatasetModel* model = qdcyh.model();
  model->setColumns({{"xqmc", "区域名称"},
                     {"dmc", "楼栋名称"},
                     {"dymc", "单元名称"},
                     {"xh", "序号"},
                     {"hh", "户号"},
                     {"hm", "户名"},
                     {"pyzjh", "拼音助记符"}});
  ui_->DBGrid1->setModel(model);
  ui_->DBGrid1->verticalHeader()->setDefaultSectionSize(22);
  // The grid's current row is the dataset's current row: the caller reads the choice there.
  connect(ui_->DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [](const QModelIndex& current) {
            if (current.isValid()) core::dbhouse->qdcyh.MoveTo(current.row());
          });
  // A new search resets the model; the first row becomes current again.
  connect(model, &QAbstractItemModel::modelReset, this, [this] { selectRow(0); });

  connect(ui_->BitBtn1, &QPushButton::clicked, this, [this] { done(6); });
  connect(ui_->BitBtn2, &QPushButton::clicked, this, [this] { done(7); });
  connect(ui_->BitBtn3, &QPushButton::clicked, this, [this] { platform::Guarded([this] { Search(); }); });
  // Enter in the search text and the two filters searches; in the grid it takes the row.
  core::EnterRunsSearch(this, ui_->BitBtn3);
  connect(ui_->Edit1, &QLineEdit::textEdited, this, [this] { platform::Guarded([this] { Search(); }); });
  // filling_ stops the index changes that fillFilters itself causes (clear, addItems,
  // setCurrentIndex) from running a search each.
  auto filterChanged = [this] {
    if (!filling_) platform::Guarded([this] { Search(); });
  };
  connect(ui_->ComboBox1, &QComboBox::currentIndexChanged, this, filterChanged);
  connect(ui_->ComboBox2, &QComboBox::currentIndexChanged, this, filterChanged);
  connect(ui_->DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { takeCurrentRow(); });
  // The grid gets Enter, while its viewport gets the wheel events.
  ui_->DBGrid1->installEventFilter(this);
  ui_->DBGrid1->viewport()->installEventFilter(this);
}

TFormdcyh::~TFormdcyh() = default;

void TFormdcyh::reject() { done(7); }

void TFormdcyh::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The filters are filled only on the first show, so later shows keep the chosen area and
  // building.
  if (!filtersFilled_) {
    filtersFilled_ = true;
    platform::Guarded([this] { fillFilters(); });
    // Reopens on the dataset's current record; a negative RecNo falls back to row 0.
    selectRow(std::max(0, core::dbhouse->qdcyh.RecNo()));
  }
  ui_->DBGrid1->setFocus();
}

void TFormdcyh::fillFilters() {
  filling_ = true;
  platform::Dataset& qcx = core::dbhouse->qcx;
  const std::pair<QComboBox*, const char*> lists[] = {
      {ui_->ComboBox1, "select distinct xqmc from d_khmcb order by xqmc "},
      {ui_->ComboBox2, "select distinct dmc from d_khmcb order by dmc "}};
  for (const auto& [box, sql] : lists) {
    box->clear();
    box->addItem("所有");
    box->addItems(core::QueryTexts(qcx, sql));
    box->setCurrentIndex(0);
  }
  filling_ = false;
}

void TFormdcyh::Search() {
  platform::Dataset& qdcyh = core::dbhouse->qdcyh;
  // The appended "%" makes the match a prefix; an empty text binds only "%".
  const QString text = ui_->Edit1->text() + "%";
  qdcyh.Close();
  qdcyh.ClearSQL();
  qdcyh.AddSQL("select * from d_khmcb where " +
               platform::PrefixMatchAny(qdcyh.connection().engine(), "d_khmcb", "iid",
                                        {{"hh", "hh"}, {"hm", "hm"}, {"pyzjh", "pyzjh"}}) + "   ");
  // Each filter clause and its parameter at 487 use the same test, so every named parameter in the
  // text gets a value; "所有" means no filter.
  if (ui_->ComboBox1->currentText() != "所有") qdcyh.AddSQL(" and xqmc= :xqmc ");
  if (ui_->ComboBox2->currentText() != "所有") qdcyh.AddSQL(" and dmc= :dmc ");
  qdcyh.AddSQL(" order by xh ");
  qdcyh.SetParam("hh", text);
  qdcyh.SetParam("hm", text);
  qdcyh.SetParam("pyzjh", text);
  if (ui_->ComboBox1->currentText() != "所有") qdcyh.SetParam("xqmc", ui_->ComboBox1->currentText());
  if (ui_->ComboBox2->currentText() != "所有") qdcyh.SetParam("dmc", ui_->ComboBox2->currentText());
  qdcyh.Open();
  selectRow(0);
}

void TFormdcyh::selectRow(int row) {
  auto* model = ui_->DBGrid1->model();
  // An empty or shorter result selects nothing and leaves the dataset where it is.
  if (!model || model->rowCount() <= row) return;
  ui_->DBGrid1->setCurrentIndex(model->index(row, 0));
  core::dbhouse->qdcyh.MoveTo(row);
}

void TFormdcyh::takeCurrentRow() {
  platform::Dataset& qdcyh = core::dbhouse->qdcyh;
  // With nothing listed, Enter or a double click does not close the dialog.
  if (!qdcyh.Active() || qdcyh.IsEmpty()) return;
  done(6);
}

bool TFormdcyh::eventFilter(QObject* watched, QEvent* event) {
  QAbstractItemView* grid = ui_->DBGrid1;
  if (watched == grid && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      takeCurrentRow();
      // The Enter key is consumed here, so the grid does not handle it as well.
      return true;
    }
  }
  if (watched == grid->viewport() && event->type() == QEvent::Wheel && grid->hasFocus()) {
    // One wheel step moves the current row by one, like the arrow keys.
    auto* wheel = static_cast<QWheelEvent*>(event);
    // Example: a wheel turned up gives a positive angleDelta y such as 120, so step -1 moves up
    // one row.
    const int step = wheel->angleDelta().y() > 0 ? -1 : 1;
    const int row = grid->currentIndex().isValid() ? grid->currentIndex().row() : 0;
    const int target = row + step;
    if (target >= 0 && target < grid->model()->rowCount()) selectRow(target);
    else if (step > 0 && grid->model()->canFetchMore({})) {
      grid->model()->fetchMore({});
      if (target < grid->model()->rowCount()) selectRow(target);
    }
    // Every wheel event on the focused grid is consumed, so the viewport never scrolls on its own.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace charging
