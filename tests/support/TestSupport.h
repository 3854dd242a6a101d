#pragma once
// What the tests share: a fresh database on the engine under test, a recorder that answers
// message boxes, and handlers that act on modal dialogs.

#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>
#include <deque>
#include <memory>

#include "platform/Db.h"

class QLineEdit;
class QMenu;
class QPushButton;
class QWidget;
#include "platform/Messages.h"

class QWidget;

namespace testsupport {

// ESTATE_TEST_ENGINE=postgresql selects PostgreSQL (the server named by ESTATE_TEST_PG_*).
platform::Engine engineUnderTest();
QString engineName();
bool engineAvailable();

// Skips the whole test program when the engine under test is not reachable.
#define ESTATE_REQUIRE_ENGINE()                                                                  \
  do {                                                                                           \
    if (!testsupport::engineAvailable()) QSKIP("PostgreSQL test server not configured (ESTATE_TEST_PG_PORT)"); \
  } while (0)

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

// Records every message box; questions take answers in turn (Yes when none is queued).
class MessageRecorder {
 public:
  MessageRecorder();
  ~MessageRecorder();
  void answer(bool yes) { answers_.push_back(yes); }
  const QList<platform::Message>& messages() const { return messages_; }
  QStringList texts() const;
  QString last() const { return messages_.isEmpty() ? QString() : messages_.last().text; }
  bool contains(const QString& text) const { return texts().contains(text); }
  void clear() { messages_.clear(); }

 private:
  QList<platform::Message> messages_;
  std::deque<bool> answers_;
};

// The visible buttons, fields, boxes and labels of w that are not wholly inside `inside` (cut
// off on the screen), by object name.
QStringList ControlsOutside(QWidget* w, QWidget* inside);
// Gestures sent the way the desktop sends them: through the widget's top-level window.
// A left click in the middle of the widget.
void ClickThroughWindow(QWidget* widget);
// A click into the field, Ctrl+A and the text typed key by key (Latin-1 text).
void TypeThroughWindow(QLineEdit* edit, const QString& text);
// A click on the button that opens the popup menu, then a click on the entry named entry.
// False when the menu did not open or has no such entry.
bool ChooseFromPopup(QPushButton* button, QMenu* menu, const QString& entry);
// Clicks "取消" of the next progress dialog, through its window, as soon as it shows.
void CancelProgressWhenShown();

}  // namespace testsupport
