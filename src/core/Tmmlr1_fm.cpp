/*
 * Collects an old password and a new one typed twice, then closes with 6 and leaves the results in
 * OldPasswordInput and NewPasswordInput for the caller. Enter moves from field to field and
 * submits from the last one, while Escape or the context menu's "退出" rejects the dialog.
 */
#include "core/Tmmlr1_fm.h"

#include <QAction>
#include <QKeyEvent>
#include <QPushButton>

#include "core/DataModule.h"
#include "core/TDialogfm.h"
#include "core/helpers/KeyFilters.h"
#include "platform/Messages.h"
#include "ui_Tmmlr1_fm.h"

namespace core {

namespace {
bool IsEnter(const QKeyEvent* key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }
}  // namespace

Tmmlr1_fm::Tmmlr1_fm(QWidget* owner) : QDialog(owner), ui(std::make_unique<Ui::Tmmlr1_fm>()) {
  ui->setupUi(this);
  for (QLineEdit* e : {ui->Edit1, ui->Edit2, ui->Edit3}) e->setStyleSheet("QLineEdit { lineedit-password-character: 42; }");
  connect(ui->BitBtn1, &QPushButton::clicked, this, &Tmmlr1_fm::BitBtn1Click);

  // The popup entry "退出" (Esc) closes the dialog.
  auto* exit = new QAction(QStringLiteral("退出"), this);
  exit->setObjectName("N1");
  exit->setShortcut(Qt::Key_Escape);
  connect(exit, &QAction::triggered, this, &QDialog::reject);
  addAction(exit);
  setContextMenuPolicy(Qt::ActionsContextMenu);

  // Enter is consumed here and moves focus only once the field has text; every other key returns
  // false.
  installKeyFilter(ui->Edit1, FilterSignedDecimalKeyEsc, [this](QKeyEvent* key) {
    if (!IsEnter(key)) return false;
    if (!ui->Edit1->text().isEmpty()) ui->Edit2->setFocus();
    return true;
  });
  installKeyFilter(ui->Edit2, FilterDigitKeyEsc, [this](QKeyEvent* key) {
    if (IsEnter(key)) {
      if (!ui->Edit2->text().isEmpty()) ui->Edit3->setFocus();
      return true;
    }
    return RefuseNonDigitPasswordKey(key);
  });
  installKeyFilter(ui->Edit3, FilterSignedDecimalKeyEsc, [this](QKeyEvent* key) {
    if (!IsEnter(key)) return false;
    // Enter in the last field submits directly and runs the same checks as the button.
    BitBtn1Click();
    return true;
  });
}

Tmmlr1_fm::~Tmmlr1_fm() = default;

void Tmmlr1_fm::BitBtn1Click() {
  struct Check {
    QLineEdit* field;
    bool failed;
    const char* text;
    const char* caption;
  };
  // The checks run in order. The first failure shows its message and focuses its field, and the
  // mismatch check focuses the confirmation field.
  const Check checks[] = {
      {ui->Edit1, ui->Edit1->text().isEmpty(), "请重输新密码！", "系统"},
      {ui->Edit2, ui->Edit2->text().isEmpty(), "请输入新确认密码！", "系统"},
      {ui->Edit3, ui->Edit3->text().isEmpty(), "请重输确认密码！", "提示"},
      {ui->Edit3, ui->Edit2->text() != ui->Edit3->text(), "新密码与确认密码不相符,请重输！", "提示"},
  };
  for (const Check& c : checks) {
    if (!c.failed) continue;
    platform::Messages::Info(QString::fromUtf8(c.text), QString::fromUtf8(c.caption));
    c.field->setFocus();
    return;
  }
  // A pasted password of other characters would lock the operator out: the login takes digits.
  if (!IsDigitPassword(ui->Edit2->text())) {
    platform::Messages::Show(QStringLiteral("密码为数字且最大长度为7位"));
    ui->Edit2->setFocus();
    return;
  }
  OldPasswordInput = ui->Edit1->text();
  NewPasswordInput = ui->Edit3->text();
  // Result 6 tells the caller the two inputs are filled; a rejected dialog never assigns them.
  done(6);
}

}  // namespace core
