#pragma once
// Message boxes of the program. Windows never call QMessageBox themselves: they call these,
// so that a test can record every text and answer the questions in turn.

#include <QString>
#include <functional>

class QWidget;

namespace platform {

// Results keep the numbers the windows were written against.
enum MessageResult { ResultOk = 1, ResultCancel = 2, ResultYes = 6, ResultNo = 7 };

struct Message {
  enum class Kind { Plain, Information, Question, Warning, Error };
  Kind kind = Kind::Plain;
  QString caption;
  QString text;
};

class Messages {
 public:
  // A plain message box with the application's title (ShowMessage).
  static void Show(const QString& text);
  // "提示": information.
  static void Info(const QString& text, const QString& caption = QStringLiteral("提示"));
  // "询问": a Yes/No question; true for Yes.
  static bool Ask(const QString& text, const QString& caption = QStringLiteral("询问"));
  // A warning or error box with caption "系统" (database and conversion errors).
  static void Error(const QString& text, const QString& caption = QStringLiteral("系统"));

  // Tests replace the boxes: the responder sees every message and returns the answer
  // (ResultYes/ResultNo for questions). An empty responder restores the real boxes.
  using Responder = std::function<int(const Message&)>;
  static void SetResponder(Responder responder);
  static bool HasResponder();

  // A box that nobody can answer (an offscreen run with no responder) is logged and answered
  // No/OK; a test harness is told of it first, so that it can count it as a failure. Unlike the
  // responder, this stays in place across tests.
  using Unanswered = std::function<void(const Message&)>;
  static void SetUnanswered(Unanswered watcher);

 private:
  static int present(const Message& message);
};

}  // namespace platform
