/*
 * Manages which functions each operator is granted, using three lists that share the data module's
 * datasets. Look1 shows main functions (funk), look3 shows the sub functions of funk's current row
 * (subfunk), and Look2 shows the grants of the operator chosen in ComboBox1 (yhgrant). The list
 * that last took focus is kept in focus_ and decides what SB1 grants and which buttons are
 * enabled. Each grant or revoke that goes ahead ends by reopening the grant list. While open, the
 * window recolours tooltips application-wide; on close it restores them and closes its datasets.
 */
#include "core/Tyhsqglfm.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>

#include "core/DataModule.h"
#include "core/Rights.h"
#include "core/helpers/Statements.h"
#include "platform/Application.h"
#include "platform/Grid.h"
#include "platform/Messages.h"
#include "ui_Tyhsqglfm.h"

using platform::Messages;

namespace core {

namespace {

// One unnamed column with a hidden header that stretches to the full width, so the grid reads as a
// plain list of that field.
void ShowAsList(platform::Grid* grid, const QString& field) {
  grid->setColumns({{field, QString()}});
  grid->setShowSerialNo(false);
  grid->horizontalHeader()->hide();
  grid->horizontalHeader()->setStretchLastSection(true);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
}

}  // namespace

Tyhsqglfm::Tyhsqglfm(QWidget* parent) : ListWindow(parent, dbhouse->funk), ui(std::make_unique<Ui::Tyhsqglfm>()) {
  ui->setupUi(this);
  yhsqglfm = this;

  // Hints of this window stand out (red) and stay longer; the close puts the usual ones back.
  hintPalette_ = QToolTip::palette();
  // QToolTip's palette is application-wide, so the previous one is kept in hintPalette_ for
  // closeEvent to put back.
  QPalette red = hintPalette_;
  red.setColor(QPalette::ToolTipBase, QColor(221, 26, 99));
  red.setColor(QPalette::ToolTipText, Qt::white);
  QToolTip::setPalette(red);
  ui->look3->setToolTipDuration(4000);

  ui->Look1->setDataset(&dbhouse->funk);
  ShowAsList(ui->Look1, "ownercname");
  ui->look3->setDataset(&dbhouse->subfunk);
  ShowAsList(ui->look3, "funccname");
  dbhouse->yhgrant.SetUpdateTarget("yhqxb", "iid");
  ui->Look2->setDataset(&dbhouse->yhgrant);
  ShowAsList(ui->Look2, "funccname");

  // Focus-in on any of the three lists reaches eventFilter, which records it through ListFocused.
  for (QWidget* list : {static_cast<QWidget*>(ui->Look1), static_cast<QWidget*>(ui->look3),
                        static_cast<QWidget*>(ui->Look2)})
    list->installEventFilter(this);
  // Each move in the main list reopens the sub list, so look3 always follows Look1's current row.
  connect(&dbhouse->funk, &platform::Dataset::currentRowChanged, this,
          [this](int) { platform::Guarded([this] { OpenSubFunctions(); }); });

  connect(ui->ComboBox1, &QComboBox::currentTextChanged, this,
          [this] { platform::Guarded([this] { OperatorChosen(); }); });
  connect(ui->SB1, &QPushButton::clicked, this, [this] { platform::Guarded([this] { GrantClick(); }); });
  connect(ui->SB3, &QPushButton::clicked, this, [this] { platform::Guarded([this] { RevokeOne(); }); });
  connect(ui->SB4, &QPushButton::clicked, this, [this] { platform::Guarded([this] { RevokeAll(); }); });
  connect(ui->sb2, &QPushButton::clicked, this, [this] { platform::Guarded([this] { GrantAll(); }); });
  connect(ui->BitBtn1, &QPushButton::clicked, this, &QWidget::close);
  // Double-clicks pass true, which grants even while SB1 is disabled.
  connect(ui->Look1, &QAbstractItemView::doubleClicked, this,
          [this] { platform::Guarded([this] { GrantMain(true); }); });
  connect(ui->look3, &QAbstractItemView::doubleClicked, this,
          [this] { platform::Guarded([this] { GrantSub(true); }); });
  connect(ui->Look2, &QAbstractItemView::doubleClicked, this, [this] { platform::Guarded([this] { RevokeOne(); }); });
}

Tyhsqglfm::~Tyhsqglfm() {
  if (yhsqglfm == this) yhsqglfm = nullptr;
}

void Tyhsqglfm::closeEvent(QCloseEvent* event) {
  // The two dependent lists are closed here, before the tooltip palette is restored.
  dbhouse->subfunk.Close();
  dbhouse->yhgrant.Close();
  QToolTip::setPalette(hintPalette_);
  ListWindow::closeEvent(event);  // closes the main functions' list
}

bool Tyhsqglfm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    if (watched == ui->Look1) ListFocused(Focus::Main);
    else if (watched == ui->look3) ListFocused(Focus::Sub);
    else if (watched == ui->Look2) ListFocused(Focus::Grants);
  }
  return QWidget::eventFilter(watched, event);
}

void Tyhsqglfm::FormShow() {
  ui->ComboBox1->setFocus();
  platform::Dataset& funk = dbhouse->funk;
  core::OpenWith(funk, "select * from fcd order by ownerename ");
  OpenSubFunctions();

  // Clearing and refilling the box would change its text and trigger OperatorChosen; the blocker
  // keeps it silent up to the end of FormShow, including the reset to no operator.
  const QSignalBlocker quiet(ui->ComboBox1);
  ui->ComboBox1->clear();
  platform::Dataset& pub = dbhouse->pub;
  core::OpenWith(pub, "select loginuser,dm from userk order by dm ");
  // Only codes (dm) go into the box; the name is looked up later by OperatorChosen.
  for (pub.First(); !pub.Eof(); pub.Next()) ui->ComboBox1->addItem(pub.FieldByName("dm").AsString());
  pub.Close();
  ui->ComboBox1->setCurrentIndex(-1);
}

// The sub functions of the current main function.
void Tyhsqglfm::OpenSubFunctions() {
  platform::Dataset& funk = dbhouse->funk;
  platform::Dataset& subfunk = dbhouse->subfunk;
  // With funk closed or empty, the parameter is an empty QString.
  const QString owner = funk.Active() && !funk.IsEmpty() ? funk.FieldByName("ownerename").AsString() : QString();
  core::OpenWith(subfunk, "select * from scd where ownerename= :ownerename order by funcename ",
                 {{"ownerename", owner}});
}

QString Tyhsqglfm::ChosenCode() const { return ui->ComboBox1->currentText(); }

bool Tyhsqglfm::CodeChosen() {
  if (!ChosenCode().isEmpty()) return true;
  Messages::Show(QStringLiteral("代号不能为空！"));
  return false;
}

bool Tyhsqglfm::IsSuperUserCode() const {
  const QString code = ChosenCode().trimmed();
  // Only these two spellings match after trimming; "Admin" does not, so RevokeOne and RevokeAll
  // treat it as an ordinary operator.
  return code == QLatin1String("admin") || code == QLatin1String("ADMIN");
}

void Tyhsqglfm::OperatorChosen() {
  // An empty code returns early, leaving the grant list and Edit1 showing the previous operator.
  if (ChosenCode().isEmpty()) return;
  OpenGrantList();
  // The operator's name, found by its code itself.
  platform::Dataset& pub = dbhouse->pub;
  core::OpenWith(pub, "select loginuser,dm from userk where dm= :tj ", {{"tj", ChosenCode()}});
  ui->Edit1->setText(pub.IsEmpty() ? QString() : pub.FieldByName("loginuser").AsString());
  pub.Close();
  ui->Look1->setCursor(Qt::PointingHandCursor);
  ui->look3->setCursor(Qt::PointingHandCursor);
  // Re-applies the last focus so the buttons reflect that an operator is now chosen.
  if (focus_ != Focus::None) ListFocused(focus_);
}

void Tyhsqglfm::OpenGrantList() {
  platform::Dataset& grants = dbhouse->yhgrant;
  core::OpenWith(grants, "select * from yhqxb where loginuser= :tj order by iid ", {{"tj", ChosenCode()}});
}

void Tyhsqglfm::ListFocused(Focus focus) {
  focus_ = focus;
  QLabel* labels[] = {ui->Label1, ui->Label5, ui->Label2};
  // Main lights Label1, Sub lights Label5, and Grants or None light Label2.
  const int focusedLabel = focus == Focus::Main ? 0 : focus == Focus::Sub ? 1 : 2;
  for (int i = 0; i < 3; ++i) labels[i]->setStyleSheet(i == focusedLabel ? "color: red;" : "color: black;");
  const bool chosen = !ChosenCode().isEmpty();
  bool grant = false, revoke = false;
  switch (focus) {
    case Focus::Main: grant = chosen && dbhouse->yhgrant.Active(); break;
    case Focus::Sub: grant = chosen; break;
    case Focus::Grants: revoke = dbhouse->funk.Active(); break;
    case Focus::None: break;
  }
  // Buttons change only when the grant list is focused or granting is possible. For example,
  // focusing Look1 with no operator chosen leaves them as they were, while with an operator and an
  // open grant list it enables SB1 and sb2 and disables SB3 and SB4.
  if (focus == Focus::Grants || grant) {
    ui->SB1->setEnabled(grant);
    ui->sb2->setEnabled(grant);
    ui->SB3->setEnabled(revoke);
    ui->SB4->setEnabled(revoke);
  }
}

// ---------------------------------------------------------------- granting

void Tyhsqglfm::GrantClick() {
  // With focus on the grant list or nowhere, SB1 does nothing.
  if (focus_ == Focus::Main) GrantMain(false);
  else if (focus_ == Focus::Sub) GrantSub(false);
}

void Tyhsqglfm::GrantMain(bool byDoubleClick) {
  if (!CodeChosen()) return;
  platform::Dataset& funk = dbhouse->funk;
  // From the button, a disabled SB1 stops silently; from a double-click, only an empty main list
  // stops, with a message.
  if (!funk.Active() || funk.IsEmpty() || (!byDoubleClick && !ui->SB1->isEnabled())) {
    if (byDoubleClick) Messages::Error(QStringLiteral("没有选择权限等级，操作无效!"), QStringLiteral("提示"));
    return;
  }
  const QString code = ChosenCode();
  // The main function comes first, then every row of subfunk, all collected before the transaction
  // starts.
  QList<QPair<QString, QString>> functions{
      {funk.FieldByName("ownerename").AsString(), funk.FieldByName("ownercname").AsString()}};
  platform::Dataset& subfunk = dbhouse->subfunk;
  for (subfunk.First(); !subfunk.Eof(); subfunk.Next())
    functions.append({subfunk.FieldByName("funcename").AsString(), subfunk.FieldByName("funccname").AsString()});
  // Walking the list leaves it at its end; this puts look3 back on its first row.
  subfunk.First();
  // The main function and every sub function of it, each granted once, together.
  platform::RunTransaction(dbhouse->adoacccon, [&] {
    LockOperatorGrants(dbhouse->cx, code);
    for (const auto& [function, caption] : functions) ReplaceGrant(dbhouse->cx, code, function, caption);
  });
  OpenGrantList();
}

void Tyhsqglfm::GrantSub(bool byDoubleClick) {
  if (!CodeChosen()) return;
  platform::Dataset& funk = dbhouse->funk;
  platform::Dataset& subfunk = dbhouse->subfunk;
  // The check is on the sub list here, since its current row is the one granted.
  if (!subfunk.Active() || subfunk.IsEmpty() || (!byDoubleClick && !ui->SB1->isEnabled())) {
    if (byDoubleClick) Messages::Error(QStringLiteral("没有选择权限等级，操作无效!"), QStringLiteral("提示"));
    return;
  }
  const QString code = ChosenCode();
  // A sub function is reached through its main menu: both are granted.
  const QList<QPair<QString, QString>> functions{
      {funk.FieldByName("ownerename").AsString(), funk.FieldByName("ownercname").AsString()},
      {subfunk.FieldByName("funcename").AsString(), subfunk.FieldByName("funccname").AsString()}};
  platform::RunTransaction(dbhouse->adoacccon, [&] {
    LockOperatorGrants(dbhouse->cx, code);
    for (const auto& [function, caption] : functions) ReplaceGrant(dbhouse->cx, code, function, caption);
  });
  OpenGrantList();
}

void Tyhsqglfm::GrantAll() {
  // Unlike CodeChosen, this trims, so a code of only spaces is refused and GrantAllFunctions
  // receives the trimmed code; the super user is not excluded.
  const QString code = ChosenCode().trimmed();
  if (code.isEmpty()) {
    Messages::Show(QStringLiteral("代号不能为空！"));
    return;
  }
  GrantAllFunctions(dbhouse->pub, dbhouse->cx, code);
  OpenGrantList();
}

// ---------------------------------------------------------------- revoking

void Tyhsqglfm::RevokeOne() {
  if (!CodeChosen()) return;
  if (IsSuperUserCode()) {
    Messages::Show(QStringLiteral("超级用户不能修改!"));
    return;
  }
  platform::Dataset& grants = dbhouse->yhgrant;
  // RecNo below zero means there is no current grant row, so nothing is deleted.
  if (!grants.Active() || grants.IsEmpty() || grants.RecNo() < 0) return;
  platform::Dataset& cx = dbhouse->cx;
  core::Execute(cx, "delete from yhqxb where iid= :iid ", {{"iid", grants.FieldByName("iid").AsInteger()}});
  OpenGrantList();
}

void Tyhsqglfm::RevokeAll() {
  if (!CodeChosen()) return;
  if (IsSuperUserCode()) {
    Messages::Show(QStringLiteral("超级用户不能修改!"));
    return;
  }
  platform::Dataset& cx = dbhouse->cx;
  cx.Close();
  cx.ClearSQL();
  cx.AddSQL("delete from yhqxb where loginuser=:ssw2 ");
  cx.SetParam("ssw2", ChosenCode());
  // ExecSQL's return value is the row count used for the message below.
  const int revoked = cx.ExecSQL();
  OpenGrantList();
  // Says what was done: how many grants went, or that the operator had none.
  if (revoked > 0) Messages::Show(QStringLiteral("用户权限删除成功！共撤消%1项权限。").arg(revoked));
  else Messages::Show(QStringLiteral("该用户没有任何权限，无需撤消。"));
}

}  // namespace core
