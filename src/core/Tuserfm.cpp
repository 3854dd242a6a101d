#include "core/Tuserfm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "core/DataModule.h"
#include "core/Passwords.h"
#include "core/TDialogfm.h"
#include "core/TFormxgqx.h"
#include "core/Tmmlr1_fm.h"
#include "core/helpers/KeyFilters.h"
#include "core/helpers/Lists.h"
#include "core/helpers/Statements.h"
#include "platform/Application.h"
#include "platform/Grid.h"
#include "platform/Messages.h"
#include "platform/Modal.h"
#include "ui_TFormxgqx.h"
#include "ui_Tuserfm.h"

using platform::Messages;

namespace core {

namespace {

bool IsAdminCode(const QString& code) { return code.trimmed().toUpper() == QLatin1String("ADMIN"); }

// Typed passwords do not stay in memory longer than the action that used them.
struct ForgetTypedPasswords {
  ~ForgetTypedPasswords() {
    OldPasswordInput.clear();
    NewPasswordInput.clear();
    NewOperatorPassword.clear();
  }
};

}  // namespace

Tuserfm::Tuserfm(QWidget* parent) : ListWindow(parent, dbhouse->quserk), ui(std::make_unique<Ui::Tuserfm>()) {
  ui->setupUi(this);
  userfm = this;

  platform::Dataset& list = dbhouse->quserk;
  list.SetUpdateTarget("userk", "dm");
  ui->DBGrid1->setDataset(&list);
  ui->DBGrid1->setColumns({{"dm", "用户代码"}, {"loginuser", "用户姓名"}, {"userid", "用户ID"}});
  ui->DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  connect(ui->DBGrid1, &platform::Grid::cellClicked, this, [this](int, const QString&) { RowClicked(); });
  connect(&list, &platform::Dataset::currentRowChanged, this, [this](int) {
    if (mode_ == Mode::Browse) ShowCurrentRow();
  });

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  N1 = PopupMenu1->addAction(QStringLiteral("密码修改"));
  N1->setObjectName("N1");
  ui->DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ui->DBGrid1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PopupMenu1->popup(ui->DBGrid1->viewport()->mapToGlobal(pos)); });

  auto guarded = [this](void (Tuserfm::*action)()) {
    return [this, action] { platform::Guarded([this, action] { (this->*action)(); }); };
  };
  connect(ui->ToolButton1, &QPushButton::clicked, this, guarded(&Tuserfm::AddClick));
  connect(ui->ToolButton2, &QPushButton::clicked, this, guarded(&Tuserfm::ModifyClick));
  connect(ui->ToolButton3, &QPushButton::clicked, this, guarded(&Tuserfm::DeleteClick));
  connect(ui->ToolButton4, &QPushButton::clicked, this, guarded(&Tuserfm::CancelClick));
  connect(ui->ToolButton5, &QPushButton::clicked, this, guarded(&Tuserfm::SaveClick));
  connect(ui->ToolButton6, &QPushButton::clicked, this, guarded(&Tuserfm::PasswordClick));
  connect(N1, &QAction::triggered, this, guarded(&Tuserfm::PasswordClick));
  connect(ui->ToolButton7, &QPushButton::clicked, this, &QWidget::close);
  connect(ui->BitBtn8, &QPushButton::clicked, this, guarded(&Tuserfm::ScopeClick));

  // Enter moves from the code to the name and on to the user id; there it saves.
  OnEnter(ui->DBEdit1, [this] { ui->DBEdit2->setFocus(); });
  OnEnter(ui->DBEdit2, [this] { ui->DBEdit3->setFocus(); });
  installKeyFilter(ui->DBEdit3, FilterSignedDecimalKeyEsc);
  OnEnter(ui->DBEdit3, guarded(&Tuserfm::SaveClick));

  // The code field is read-only while it shows the super user's code.
  ui->DBEdit1->installEventFilter(this);
  connect(ui->DBEdit1, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (!text.isEmpty()) GuardCodeField();
  });
  ui->ComboBox1->setCurrentIndex(-1);
  SetMode(Mode::Browse);
}

Tuserfm::~Tuserfm() {
  if (userfm == this) userfm = nullptr;
}

bool Tuserfm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui->DBEdit1 && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
    GuardCodeField();
  return QWidget::eventFilter(watched, event);
}

void Tuserfm::FormShow() {
  // The warehouse list first: the operator shown then shows its own warehouse in it.
  ui->ComboBox2->clear();
  ui->ComboBox2->addItems(QueryTexts(dbhouse->qcx, "select ckmc from jf_ckb order by ckmc,iid "));
  ui->ComboBox2->setCurrentIndex(-1);
  OpenList();
  SetMode(Mode::Browse);
}

void Tuserfm::OpenList() {
  platform::Dataset& list = dbhouse->quserk;
  core::OpenWith(list, "select * from userk order by dm ");
  if (!list.IsEmpty()) list.First();
  if (mode_ == Mode::Browse) ShowCurrentRow();
}

bool Tuserfm::ListHasRows() const {
  platform::Dataset& list = dbhouse->quserk;
  return list.Active() && !list.IsEmpty() && list.RecNo() >= 0;
}

void Tuserfm::ShowCurrentRow() {
  if (!ListHasRows()) {
    shownCode_.clear();
    for (QLineEdit* e : {ui->DBEdit1, ui->DBEdit2, ui->DBEdit3}) e->clear();
    return;
  }
  platform::Dataset& list = dbhouse->quserk;
  shownCode_ = list.FieldByName("dm").AsString();
  ui->DBEdit1->setText(shownCode_);
  ui->DBEdit2->setText(list.FieldByName("loginuser").AsString());
  ui->DBEdit3->setText(list.FieldByName("userid").AsString());
  // The scope and warehouse shown are always those of the operator shown: a save writes them.
  ui->ComboBox1->setCurrentIndex(list.FieldByName("yfjejx").AsFloat() != 0 ? 1 : 0);
  ShowWarehouse(list.FieldByName("ckmc").AsString());
}

// The warehouse box shows exactly the operator's own warehouse (none when it has none), also one
// no longer in the warehouse list, so a save never writes the warehouse of an operator shown
// before.
void Tuserfm::ShowWarehouse(const QString& warehouse) {
  int index = warehouse.isEmpty() ? -1 : ui->ComboBox2->findText(warehouse);
  if (index < 0 && !warehouse.isEmpty()) {
    ui->ComboBox2->addItem(warehouse);
    index = ui->ComboBox2->count() - 1;
  }
  ui->ComboBox2->setCurrentIndex(index);
}

void Tuserfm::RowClicked() {
  if (!ListHasRows()) return;
  platform::Dataset& list = dbhouse->quserk;
  if (mode_ == Mode::Browse) ShowCurrentRow();
  SelectedOperatorCode = list.FieldByName("dm").AsString().trimmed().toUpper();
  ui->DBEdit1->setReadOnly(mode_ == Mode::Browse || SelectedOperatorCode == QLatin1String("ADMIN"));
}

void Tuserfm::SetMode(Mode mode) {
  mode_ = mode;
  const bool editable = mode != Mode::Browse;
  ui->DBEdit1->setReadOnly(!editable);
  ui->DBEdit2->setReadOnly(!editable);
  // The list cannot move away from the row being entered or changed.
  ui->DBGrid1->setEnabled(!editable);
  if (editable) GuardCodeField();
  // An empty table leaves nothing to browse: the fields take a first operator.
  if (!editable && !ListHasRows()) {
    ui->DBEdit1->setReadOnly(false);
    ui->DBEdit2->setReadOnly(false);
  }
}

void Tuserfm::GuardCodeField() {
  if (mode_ == Mode::Browse) return;
  ui->DBEdit1->setReadOnly(IsAdminCode(ui->DBEdit1->text()));
}

// ---------------------------------------------------------------- actions

void Tuserfm::AddClick() {
  SetMode(Mode::Inserting);
  shownCode_.clear();
  for (QLineEdit* e : {ui->DBEdit1, ui->DBEdit2, ui->DBEdit3}) e->clear();
  // A new operator's data scope is chosen, not taken over from the operator shown before.
  ui->ComboBox1->setCurrentIndex(-1);
  ui->DBEdit1->setReadOnly(false);
  ui->DBEdit2->setFocus();
}

void Tuserfm::ModifyClick() {
  if (IsAdminCode(ui->DBEdit1->text()) || SelectedOperatorCode == QLatin1String("ADMIN")) {
    ui->DBEdit1->setReadOnly(true);
    Messages::Show(QStringLiteral("超级用户不能修改！"));
    return;
  }
  if (!ListHasRows()) return;
  SetMode(Mode::Editing);
}

void Tuserfm::CancelClick() {
  SetMode(Mode::Browse);
  ShowCurrentRow();
}

void Tuserfm::DeleteClick() {
  platform::Dataset& pub = dbhouse->pub;
  core::OpenWith(pub, "select count(*) as expr1000 from userk ");
  const qint64 operators = pub.FieldByName("expr1000").AsInteger();
  pub.Close();
  if (operators == 1) {
    Messages::Info(QStringLiteral("系统至少要有一条用户登录记录!"));
    return;
  }
  if (!ListHasRows()) {
    Messages::Info(QStringLiteral("没有数据记录可删除了!"));
    return;
  }
  if (!Messages::Ask(QStringLiteral("您确定要删除该记录吗？!"), QStringLiteral("提示"))) return;
  // The record on screen is a new one that was never saved: deleting it abandons the entry. The
  // list's current row is the operator shown before "新增", hidden behind the empty fields.
  if (mode_ == Mode::Inserting) {
    CancelClick();
    return;
  }
  const QString code = dbhouse->quserk.FieldByName("dm").AsString();
  if (code == QLatin1String("admin")) {
    Messages::Show(QStringLiteral("超级用户，不能删除!"));
    return;
  }
  // The operator's grants go with it: a later operator given the same code must not inherit them.
  platform::RunTransaction(dbhouse->adoacccon, [&] {
    platform::Dataset& qup = dbhouse->qup;
    for (const char* sql : {"delete from userk where dm= :dm ", "delete from yhqxb where loginuser= :dm "}) {
      qup.Close();
      qup.ClearSQL();
      qup.AddSQL(sql);
      qup.SetParam("dm", code);
      qup.ExecSQL();
    }
  });
  SetMode(Mode::Browse);
  OpenList();
}

bool Tuserfm::UserIdTaken(const QString& userId, const QString& exceptCode) {
  platform::Dataset& qy = dbhouse->qy;
  qy.Close();
  qy.ClearSQL();
  qy.AddSQL("select count(*) as expr1000 from userk where userid=:userid ");
  if (!exceptCode.isNull()) qy.AddSQL(" and dm<> :dm ");
  qy.SetParam("userid", userId);
  if (!exceptCode.isNull()) qy.SetParam("dm", exceptCode);
  qy.Open();
  const bool taken = qy.FieldByName("expr1000").AsInteger() > 0;
  qy.Close();
  return taken;
}

void Tuserfm::SaveClick() {
  ForgetTypedPasswords forget;
  // Saving in browse mode saves the operator the fields show; with no operator at all, a new one.
  const bool inserting = mode_ == Mode::Inserting || shownCode_.isEmpty();
  const QString code = ui->DBEdit1->text();
  const QString name = ui->DBEdit2->text();
  const QString userId = ui->DBEdit3->text();

  struct Check {
    bool failed;
    const char* text;
    QWidget* field;
  };
  const Check checks[] = {
      {ui->ComboBox1->currentText().isEmpty(), "请选择好能管理的数据!", ui->ComboBox1},
      {code.isEmpty(), "请输入用户代号!", ui->DBEdit1},
      {name.isEmpty(), "请输入用户姓名!", ui->DBEdit2},
      {userId.isEmpty(), "请输入用户ID号!", ui->DBEdit3},
      {userId.length() != 3, "输入用户ID号长度应为3位!", ui->DBEdit3},
  };
  for (const Check& c : checks) {
    if (!c.failed) continue;
    Messages::Info(QString::fromUtf8(c.text));
    c.field->setFocus();
    return;
  }
  // The super user's row is changed only through the password change and the data scope.
  if (!inserting && IsAdminCode(shownCode_)) {
    Messages::Show(QStringLiteral("超级用户不能修改！"));
    return;
  }
  // Document numbers embed the user id, so no two operators may share one.
  if (UserIdTaken(userId, inserting ? QString() : shownCode_)) {
    Messages::Show(QStringLiteral("用户ID不能重复！"));
    return;
  }

  // A new operator gets its first password here; only the super user sets the password of an
  // operator that exists (everybody else changes a password through the old one).
  const bool setsPassword = inserting || IsSuperUser;
  QString passwordHash;
  if (setsPassword) {
    TDialogfm dialog(this);
    platform::Modal::Exec(&dialog);
    if (dialog.result() != 6) return;  // "取消": nothing is saved
    NewOperatorPassword = dialog.Password();
    passwordHash = HashPassword(NewOperatorPassword);
  }

  const double scope = ui->ComboBox1->currentIndex() != 0 ? 1 : 0;
  const QString warehouse = ui->ComboBox2->currentText();
  bool rowGone = false;
  const bool saved = [&] {
    try {
      platform::RunTransaction(dbhouse->adoacccon, [&] {
        platform::Dataset& q = inserting ? dbhouse->qins : dbhouse->qup;
        q.Close();
        q.ClearSQL();
        if (inserting) {
          q.AddSQL("insert into userk(dm,loginuser,pd,grant1,userid,yfjejx,ckmc) ");
          q.AddSQL("values(:dm,:loginuser,:pd,:grant1,:userid,:yfjejx,:ckmc)");
          q.SetParam("pd", passwordHash);
          q.SetParam("grant1", QString());
        } else {
          q.AddSQL("update userk set dm= :dm,loginuser= :loginuser,userid= :userid,yfjejx= :yfjejx,ckmc= :ckmc ");
          if (setsPassword) q.AddSQL(" ,pd= :pd ");
          q.AddSQL(" where dm= :olddm ");
          if (setsPassword) q.SetParam("pd", passwordHash);
          q.SetParam("olddm", shownCode_);
        }
        q.SetParam("dm", code);
        q.SetParam("loginuser", name);
        q.SetParam("userid", userId);
        q.SetParam("yfjejx", scope);
        q.SetParam("ckmc", warehouse);
        if (q.ExecSQL() == 0) {
          rowGone = true;
          throw platform::DbError(QStringLiteral("operator removed meanwhile"));
        }
        // A changed code takes the operator's grants along.
        if (!inserting && code != shownCode_) {
          platform::Dataset& qup = dbhouse->qup;
          core::Execute(qup, "update yhqxb set loginuser= :dm where loginuser= :olddm ",
                        {{"dm", code}, {"olddm", shownCode_}});
        }
      });
      return true;
    } catch (const platform::DbError&) {
      return false;
    }
  }();

  if (!saved) {
    // Another workstation may have taken the user id in the meantime; otherwise the code exists.
    QString text = QStringLiteral("用户重复，请重新输入!");
    if (rowGone) {
      text = QStringLiteral("该用户已经被删除，请重新输入!");
    } else {
      try {
        if (UserIdTaken(userId, inserting ? QString() : shownCode_)) text = QStringLiteral("用户ID不能重复！");
      } catch (const platform::DbError&) {
        // The refusal itself is reported below.
      }
    }
    Messages::Info(text);
    SetMode(Mode::Browse);
    OpenList();
    return;
  }
  SetMode(Mode::Browse);
  OpenList();
}

void Tuserfm::PasswordClick() {
  ForgetTypedPasswords forget;
  const QString code = ui->DBEdit1->text();
  // Knowing an operator's old password is not enough to change it: only the operator himself and
  // the super user may.
  if (!IsSuperUser && code.trimmed().compare(CurrentOperatorCode.trimmed(), Qt::CaseInsensitive) != 0) {
    Messages::Show(QStringLiteral("您不是admin操作员，没有此权限"));
    return;
  }
  OldPasswordInput.clear();
  NewPasswordInput.clear();
  {
    Tmmlr1_fm dialog(this);
    platform::Modal::Exec(&dialog);
  }
  if (OldPasswordInput.isEmpty() || NewPasswordInput.isEmpty()) return;

  platform::Dataset& pub = dbhouse->pub;
  core::OpenWith(pub, "select * from userk where dm= :sm ", {{"sm", code}});
  const bool found = !pub.IsEmpty();
  const QString storedHash = found ? pub.FieldByName("pd").AsString() : QString();
  pub.Close();
  if (!found || !VerifyPassword(OldPasswordInput, storedHash)) {
    Messages::Show(QStringLiteral("原密码输入不对！"));
    return;
  }
  // One statement writes the new hash, and only over the password that was just verified.
  platform::Dataset& qup = dbhouse->qup;
  qup.Close();
  qup.ClearSQL();
  qup.AddSQL("update userk set pd=:aaspd where dm=:qdsm and pd=:oldpd ");
  qup.SetParam("aaspd", HashPassword(NewPasswordInput));
  qup.SetParam("qdsm", code);
  qup.SetParam("oldpd", storedHash);
  if (qup.ExecSQL() == 1) Messages::Show(QStringLiteral("密码成功更改！"));
  else Messages::Show(QStringLiteral("原密码输入不对！"));
}

void Tuserfm::ScopeClick() {
  // A new operator being entered has no stored scope yet (it is chosen in the box); the list's
  // current row is another operator, hidden behind the empty fields.
  if (mode_ == Mode::Inserting || !ListHasRows()) return;
  platform::Dataset& list = dbhouse->quserk;
  const QString code = list.FieldByName("dm").AsString();
  TFormxgqx dialog(this);
  dialog.ui->ComboBox1->setCurrentIndex(list.FieldByName("yfjejx").AsFloat() != 0 ? 1 : 0);
  dialog.ui->Edit1->setText(list.FieldByName("loginuser").AsString());
  platform::Modal::Exec(&dialog);
  if (dialog.result() != 6) return;
  const QString text = dialog.ui->ComboBox1->currentText();
  if (text.isEmpty()) return;
  platform::Dataset& qup = dbhouse->qup;
  core::Execute(qup, "update userk set yfjejx= :t0 where dm= :t1 ",
                {{"t0", text == QStringLiteral("只管理自已录入记录") ? 0 : 1}, {"t1", code}});
  OpenList();
}

}  // namespace core
