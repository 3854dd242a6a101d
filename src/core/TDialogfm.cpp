#include "core/TDialogfm.h"

#include <QKeyEvent>
#include <QPushButton>

#include "core/helpers/KeyFilters.h"
#include "platform/Messages.h"
#include "ui_TDialogfm.h"

namespace core {

TDialogfm::TDialogfm(QWidget* owner) : QDialog(owner), ui(std::make_unique<Ui::TDialogfm>()) {
  ui->setupUi(this);
  ui->Edit1->setStyleSheet("QLineEdit { lineedit-password-character: 42; }");
  connect(ui->OKBtn, &QPushButton::clicked, this, &TDialogfm::OKBtnClick);
  connect(ui->CancelBtn, &QPushButton::clicked, this, [this] { done(7); });
  installKeyFilter(ui->Edit1, FilterDigitKeyEsc, [this](QKeyEvent* key) {
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      if (!ui->Edit1->text().isEmpty()) OKBtnClick();
      return true;  // Enter never reaches the field, and no message
    }
    return RefuseNonDigitPasswordKey(key);
  });
}

bool RefuseNonDigitPasswordKey(QKeyEvent* key) {
  const QString text = key->text();
  // Keys that type nothing (Tab, Backspace, Escape, arrows) pass: only a typed character is refused.
  if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Escape || text.isEmpty() || !text.at(0).isPrint() ||
      (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) || !FilterDigitKeyEsc(text.at(0)).isNull())
    return false;
  platform::Messages::Show(QStringLiteral("密码为数字且最大长度为7位"));
  return true;
}

bool IsDigitPassword(const QString& text) {
  for (QChar c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

TDialogfm::~TDialogfm() = default;

QString TDialogfm::Password() const { return ui->Edit1->text(); }

void TDialogfm::reject() { done(7); }

void TDialogfm::OKBtnClick() {
  // An operator saved without a password could never log in; a pasted text must be digits too.
  if (ui->Edit1->text().isEmpty()) {
    platform::Messages::Info(QStringLiteral("密码不能为空！"));
    ui->Edit1->setFocus();
    return;
  }
  if (!IsDigitPassword(ui->Edit1->text())) {
    platform::Messages::Show(QStringLiteral("密码为数字且最大长度为7位"));
    ui->Edit1->setFocus();
    return;
  }
  done(6);
}

}  // namespace core
