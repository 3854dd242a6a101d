// A test passes only by what it saw: a message box that no responder took, or a modal dialog
// that no handler took, fails the test function during which it came up. Without this the
// offscreen platform answers such a box "No" or cancels the dialog, the window carries on, and
// a window that wrongly opens a box would pass. Every test program links this file, so the
// rule holds in all of them without a line of their own; a test that expects a box answers it
// (MessageRecorder, Modal::Push/SetHandler) and asserts its text.
#include <QDialog>
#include <QString>
#include <QTest>

#include "platform/Messages.h"
#include "platform/Modal.h"

namespace {

void Unexpected(const QString& what) {
  if (QTest::runningTest() && QTest::currentTestFunction()) {
    // Failed at once, naming the box; the window goes on with the answer No / cancel.
    QTest::qFail(qPrintable(what), __FILE__, __LINE__);
    return;
  }
  if (QTest::runningTest()) qFatal("%s (outside a test function)", qPrintable(what));
  // Not under a test runner (a benchmark, a worker process): the platform logs it.
}

void FailOnUnexpectedDialogs() {
  platform::Messages::SetUnanswered([](const platform::Message& m) {
    Unexpected(QStringLiteral("unexpected message box [%1] \"%2\"").arg(m.caption, m.text));
  });
  platform::Modal::SetUnhandled([](QDialog* d) {
    Unexpected(QStringLiteral("unexpected dialog %1 \"%2\"").arg(QString::fromLatin1(d->metaObject()->className()),
                                                                   d->windowTitle()));
  });
}

}  // namespace

Q_CONSTRUCTOR_FUNCTION(FailOnUnexpectedDialogs)
