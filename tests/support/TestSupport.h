#pragma once
// What the tests share: a fresh database on the engine under test, a recorder that answers
// message boxes, and handlers that act on modal dialogs.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>
#include <deque>
#include <functional>
#include <memory>

#include "platform/Db.h"
#include "platform/Messages.h"
#include "platform/Modal.h"

class QWidget;

namespace testsupport {

// Every test program goes by one stopped clock (platform::Today / Now), stopped before its first
// test at 2026-03-09 10:30: what the product dates "today" is known beforehand, also when the
// run crosses midnight. Tests state expected dates from these.
QDate Today();
QDateTime Now();

// ESTATE_TEST_ENGINE=postgresql selects PostgreSQL (the server named by ESTATE_TEST_PG_*).
platform::Engine engineUnderTest();
QString engineName();
bool engineAvailable();

// Skips the whole test program when the engine under test is not reachable. The test then shows
// as skipped (never passed) in CTest, and scripts/test fails on it.
#define ESTATE_REQUIRE_ENGINE()                                                                  \
  do {                                                                                           \
    if (!testsupport::engineAvailable()) QSKIP("PostgreSQL test server not configured (ESTATE_TEST_PG_PORT)"); \
  } while (0)

// Ends a test function that is about one engine's own behaviour (an SQLite file, a server role)
// in the run on the other engine. scripts/test takes these skips, and only these, as expected:
// the function runs in the other engine's run.
#define ESTATE_SQLITE_ONLY(why)                                                              \
  do {                                                                                       \
    if (testsupport::engineUnderTest() != platform::Engine::SQLite) QSKIP("for SQLite only: " why); \
  } while (0)
#define ESTATE_POSTGRESQL_ONLY(why)                                                          \
  do {                                                                                       \
    if (testsupport::engineUnderTest() != platform::Engine::PostgreSQL)                      \
      QSKIP("for PostgreSQL only: " why);                                                    \
  } while (0)

// A PostgreSQL database's parameters as libpq's connection string ("host=... port=...").
QString ConnInfo(const platform::ConnectionParams& p);

// An empty database of its own on the engine under test; gone when destroyed.
class TempDatabase {
 public:
  TempDatabase();
  // An empty database on the given engine, whichever engine the test runs on.
  explicit TempDatabase(platform::Engine engine);
  ~TempDatabase();
  platform::ConnectionParams params() const { return params_; }
  // Opens the connection on this database.
  void open(platform::Connection& connection) const;

 private:
  platform::ConnectionParams params_;
  QString pgName_;
  QString dir_;
};

// A temporary SQLite file path (for local databases); removed when destroyed.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  QString path(const QString& name) const;
  const QString& dir() const { return dir_; }

 private:
  QString dir_;
};

// Opens the workstation's local database (print buffers) as a new file in folder, laid out.
void OpenNewLocalDatabase(const TempFolder& folder);

// The objects that live for the whole run of the program, as start-up and the login leave
// them: the settings (an INI file in a temporary folder), the data module with the shared
// database created from the schema on the engine under test, and the workstation's local
// database. Destroying it tears them down again.
class ProgramEnvironment {
 public:
  explicit ProgramEnvironment(bool withLocalDatabase = true);
  ~ProgramEnvironment();
  ProgramEnvironment(const ProgramEnvironment&) = delete;
  ProgramEnvironment& operator=(const ProgramEnvironment&) = delete;
  bool sqlite() const { return db.params().engine == platform::Engine::SQLite; }

  TempDatabase db;
  TempFolder folder;
};

// The entries of the failure log at path, oldest first: each one its line of time, operator and
// workstation and what follows it. None when there is no log.
QStringList FailureLogEntries(const QString& path);

// Damage to a file as a failing disk or a copy broken off leaves it, its length kept: the bytes
// from `from` up to `to` (the end when -1) overwritten with garbage.
bool OverwriteWithGarbage(const QString& path, qint64 from, qint64 to = -1);
// A database file damaged: "garbage" (overwritten from its first byte, its length kept),
// "truncate" (cut to half its length) or "empty" (cut to nothing); or "missing" (removed).
bool DamageFile(const QString& path, const QString& damage);
// The columns of a data-driven test over a damaged database file, "damage" (as DamageFile takes
// it) and "logged" (the cause as the failure log names it: a pattern), with the rows of a file
// that is no database from its first byte on and of a file cut short.
void AddFileDamageRows();

// Records every message box; questions take answers in turn (Yes when none is queued). A box
// the test never looked at (through texts(), messages(), last() or contains()) before the
// recorder goes or is cleared fails the test: a recorder does not swallow boxes in silence.
// A window of the program shown on its own at the size given, exposed before the test goes on.
template <typename W>
std::unique_ptr<W> ShowWindow(int width, int height) {
  auto w = std::make_unique<W>();
  w->resize(width, height);
  w->show();
  if (!QTest::qWaitForWindowExposed(w.get())) qFatal("the window was not shown");
  return w;
}

class MessageRecorder {
 public:
  MessageRecorder();
  ~MessageRecorder();
  void answer(bool yes) { answers_.push_back(yes); }
  const QList<platform::Message>& messages() const {
    checked_ = messages_.size();
    return messages_;
  }
  QStringList texts() const;
  QString last() const { return messages().isEmpty() ? QString() : messages_.last().text; }
  bool contains(const QString& text) const { return texts().contains(text); }
  void clear();

 private:
  void failUnchecked() const;
  QList<platform::Message> messages_;
  mutable qsizetype checked_ = 0;  // how many of messages_ the test has looked at
  std::deque<bool> answers_;
};

// The visible buttons, fields, boxes and labels of w that are not wholly inside `inside` (cut
// off on the screen), by object name.
QStringList ControlsOutside(QWidget* w, QWidget* inside);

// Acts on the next modal dialog as the clerk does (body), instead of waiting for it; the
// dialog's result is what it closed with (0 while it stays open). Another kind of dialog than
// the one expected ends the test program.
template <typename Dialog>
void onDialog(std::function<void(Dialog*)> body) {
  platform::Modal::Push([body](QDialog* d) {
    auto* dialog = qobject_cast<Dialog*>(d);
    if (!dialog) qFatal("unexpected dialog %s", d->metaObject()->className());
    body(dialog);
    return d->isVisible() ? 0 : d->result();
  });
}

}  // namespace testsupport
