/*
 * Shows messages to the user through one path: present hands each message to an installed
 * responder when there is one, answers without a box on the offscreen platform after telling the
 * unanswered watcher, and otherwise runs a modal Qt message box over the active window. Responder
 * and watcher live in function-local statics, built on first use. Show, Info, Ask and Error only
 * build a Message and pass it to present.
 */
#include "platform/Messages.h"

#include "platform/Application.h"

#include <QApplication>
#include <QGuiApplication>
#include <QAbstractButton>
#include <QPushButton>
#include <QMessageBox>

#include "platform/Dialogs.h"

namespace platform {

namespace {
Messages::Responder& responder() {
  static Messages::Responder r;
  return r;
}
Messages::Unanswered& unanswered() {
  static Messages::Unanswered u;
  return u;
}
}  // namespace

void Messages::SetResponder(Responder r) { responder() = std::move(r); }

bool Messages::HasResponder() { return static_cast<bool>(responder()); }
void Messages::SetUnanswered(Unanswered watcher) { unanswered() = std::move(watcher); }

int Messages::present(const Message& m) {
  // The responder's return value is the result as it stands.
  if (responder()) return responder()(m);
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
    // Nobody can answer a box on an invisible screen (automated runs): say it and answer No.
    if (unanswered()) unanswered()(m);
    qWarning("message box without a responder: %s", qPrintable(m.text));
    return m.kind == Message::Kind::Question ? ResultNo : ResultOk;
  }
  QWidget* parent = QApplication::activeWindow();
  QMessageBox box(parent);
  box.setWindowTitle(m.caption.isEmpty() ? Application::Title() : m.caption);
  box.setText(m.text);
  switch (m.kind) {
    case Message::Kind::Question:
      box.setIcon(QMessageBox::Question);
    {
      // The Yes button is kept so the click can be compared; No or any other way of closing the
      // box gives ResultNo.
      QAbstractButton* yes = box.addButton("是(&Y)", QMessageBox::YesRole);
      box.addButton("否(&N)", QMessageBox::NoRole);
      FitCaption(&box);
      box.exec();
      return box.clickedButton() == yes ? ResultYes : ResultNo;
    }
    case Message::Kind::Information: box.setIcon(QMessageBox::Information); break;
    case Message::Kind::Warning: box.setIcon(QMessageBox::Warning); break;
    case Message::Kind::Error: box.setIcon(QMessageBox::Critical); break;
    case Message::Kind::Plain: break;
  }
  // Only the non-question kinds reach here, since a question returns above; Plain gets no icon.
  box.addButton("确定", QMessageBox::AcceptRole);
  FitCaption(&box);
  box.exec();
  return ResultOk;
}

void Messages::Show(const QString& text) { present({Message::Kind::Plain, QString(), text}); }

void Messages::Info(const QString& text, const QString& caption) {
  present({Message::Kind::Information, caption, text});
}

bool Messages::Ask(const QString& text, const QString& caption) {
  // With no responder on the offscreen platform this is always false.
  return present({Message::Kind::Question, caption, text}) == ResultYes;
}

void Messages::Error(const QString& text, const QString& caption) {
  present({Message::Kind::Error, caption, text});
}

}  // namespace platform
