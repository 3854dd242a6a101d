/*
 * Shared fixtures for tests: a stopped clock, a throwaway SQLite file or PostgreSQL database,
 * temporary folders, the program's settings and data module set up on such a database, and a
 * recorder that answers and collects message boxes. It also provides helpers that damage files,
 * split a failure log into entries and find controls drawn outside an area. ProgramEnvironment
 * uses its folder and database before creating the schema, and the recorder answers messages only
 * while it exists.
 */
#include "support/TestSupport.h"

#include "core/DataModule.h"
#include "core/Schema.h"
#include "core/Settings.h"
#include "platform/Clock.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

namespace testsupport {

namespace {
const QDateTime kClock(QDate(2026, 3, 9), QTime(10, 30));
// Stopped while the program's statics are made, before main() and any test.
[[maybe_unused]] const bool clockStopped = [] {
  platform::SetClock(kClock);
  return true;
}();
}  // namespace

QDate Today() { return kClock.date(); }
QDateTime Now() { return kClock; }

QString ConnInfo(const platform::ConnectionParams& p) {
  // A libpq keyword string; the password part is left out when empty.
  QString s = QString("host=%1 port=%2 dbname=%3 user=%4").arg(p.host).arg(p.port).arg(p.database, p.user);
  if (!p.password.isEmpty()) s += " password=" + p.password;
  return s;
}

platform::Engine engineUnderTest() {
  // Any other value, or none, selects SQLite.
  return qEnvironmentVariable("ESTATE_TEST_ENGINE").compare("postgresql", Qt::CaseInsensitive) == 0
             ? platform::Engine::PostgreSQL
             : platform::Engine::SQLite;
}

QString engineName() { return engineUnderTest() == platform::Engine::PostgreSQL ? "PostgreSQL" : "SQLite"; }

bool engineAvailable() {
  // PostgreSQL counts as available only when a test server port is given.
  return engineUnderTest() == platform::Engine::SQLite || !qEnvironmentVariable("ESTATE_TEST_PG_PORT").isEmpty();
}

namespace {
QString makeTempDir() {
  // Twelve hex characters of a random UUID keep the folders of tests running side by side apart.
  QString base = QDir::tempPath() + "/estate-test-" + QUuid::createUuid().toString(QUuid::Id128).left(12);
  QDir().mkpath(base);
  return base;
}

// Runs one statement on the server's maintenance database.
void pgAdmin(const QString& sql) {
  // A unique connection name per call keeps calls from sharing one registered connection;
  // removeDatabase runs after the inner block, so no handle to it is still alive.
  const QString name = "pgadmin-" + QUuid::createUuid().toString(QUuid::Id128);
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", name);
    db.setHostName(qEnvironmentVariable("ESTATE_TEST_PG_HOST", "127.0.0.1"));
    db.setPort(qEnvironmentVariable("ESTATE_TEST_PG_PORT").toInt());
    db.setUserName(qEnvironmentVariable("ESTATE_TEST_PG_USER", "postgres"));
    db.setDatabaseName("postgres");
    // If the server cannot be reached or the statement fails, the test program ends.
    if (!db.open()) qFatal("cannot reach the PostgreSQL test server: %s", qPrintable(db.lastError().text()));
    QSqlQuery q(db);
    if (!q.exec(sql)) qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
}
}  // namespace

TempDatabase::TempDatabase() : TempDatabase(engineUnderTest()) {}

TempDatabase::TempDatabase(platform::Engine engine) {
  params_.engine = engine;
  if (params_.engine == platform::Engine::SQLite) {
    dir_ = makeTempDir();
    params_.sqlitePath = dir_ + "/khjfdb.db";
    params_.createIfMissing = true;
  } else {
    // The random suffix gives each TempDatabase its own database on a shared server.
    pgName_ = "estate_t_" + QUuid::createUuid().toString(QUuid::Id128).left(16);
    pgAdmin("CREATE DATABASE " + pgName_ + " TEMPLATE template1 ENCODING 'UTF8'");
    params_.host = qEnvironmentVariable("ESTATE_TEST_PG_HOST", "127.0.0.1");
    params_.port = qEnvironmentVariable("ESTATE_TEST_PG_PORT").toInt();
    params_.user = qEnvironmentVariable("ESTATE_TEST_PG_USER", "postgres");
    params_.password.clear();
    params_.database = pgName_;
  }
}

TempDatabase::~TempDatabase() {
  // Only one of the two names is set, depending on the engine chosen; WITH (FORCE) drops the
  // database even while sessions are still connected.
  if (!pgName_.isEmpty()) pgAdmin("DROP DATABASE IF EXISTS " + pgName_ + " WITH (FORCE)");
  if (!dir_.isEmpty()) QDir(dir_).removeRecursively();
}

void TempDatabase::open(platform::Connection& connection) const { connection.open(params_); }

TempFolder::TempFolder() : dir_(makeTempDir()) {}
TempFolder::~TempFolder() { QDir(dir_).removeRecursively(); }
QString TempFolder::path(const QString& name) const { return dir_ + "/" + name; }

ProgramEnvironment::ProgramEnvironment(bool withLocalDatabase) {
  // The order matters: settings first, then the data module, then opening its shared connection
  // before the schema is created on it. The local SQLite database comes last because it needs
  // core::dbhouse.
  core::GlobalSettings = new core::TGlobal(folder.path("estatefee.ini"));
  core::dbhouse = new core::Tdbhouse;
  db.open(core::dbhouse->adoacccon);
  core::CreateSharedDatabase(core::dbhouse->adoacccon);
  if (withLocalDatabase) OpenNewLocalDatabase(folder);
}

void OpenNewLocalDatabase(const TempFolder& folder) {
  platform::ConnectionParams local;
  local.engine = platform::Engine::SQLite;
  local.sqlitePath = folder.path("qwmdemo.db");
  local.createIfMissing = true;
  // Requires core::dbhouse to exist; the local database file is created in the folder on first
  // open.
  core::dbhouse->bdado.open(local);
  core::CreateLocalDatabase(core::dbhouse->bdado);
}

ProgramEnvironment::~ProgramEnvironment() {
  // Teardown runs in reverse: the data module goes before the settings it was created after.
  delete core::dbhouse;
  core::dbhouse = nullptr;
  delete core::GlobalSettings;
  core::GlobalSettings = nullptr;
}

MessageRecorder::MessageRecorder() {
  // Every message is recorded. A question takes the next queued answer, or yes when none is
  // queued; any other kind is answered OK.
  platform::Messages::SetResponder([this](const platform::Message& m) {
    messages_.append(m);
    if (m.kind == platform::Message::Kind::Question) {
      bool yes = true;
      if (!answers_.empty()) {
        yes = answers_.front();
        answers_.pop_front();
      }
      return yes ? int(platform::ResultYes) : int(platform::ResultNo);
    }
    return int(platform::ResultOk);
  });
}

MessageRecorder::~MessageRecorder() {
  // The responder is removed first, so later messages no longer reach a destroyed recorder.
  platform::Messages::SetResponder(nullptr);
  failUnchecked();
}

void MessageRecorder::clear() {
  failUnchecked();
  messages_.clear();
  checked_ = 0;
}

void MessageRecorder::failUnchecked() const {
  // Messages from checked_ on are the ones not yet looked at; after reporting, checked_ moves to
  // the end so each is reported once.
  if (checked_ >= messages_.size()) return;
  // A test that failed already said why; its unread boxes would only add noise.
  if (QTest::runningTest() && QTest::currentTestFailed()) return;
  QStringList unchecked;
  for (qsizetype i = checked_; i < messages_.size(); ++i) unchecked << messages_[i].text;
  checked_ = messages_.size();
  const QString what = "message boxes shown but never checked by the test: \"" + unchecked.join("\", \"") + "\"";
  // Inside a test function, unread boxes fail the test; outside one, they only go to the log.
  if (QTest::runningTest() && QTest::currentTestFunction()) QTest::qFail(qPrintable(what), __FILE__, __LINE__);
  else qWarning("%s", qPrintable(what));
}

QStringList MessageRecorder::texts() const {
  QStringList out;
  for (const auto& m : messages()) out << m.text;
  return out;
}

QStringList FailureLogEntries(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QString log = QString::fromUtf8(file.readAll());
  // An entry starts at a line beginning with a bracketed timestamp of digits followed by a space,
  // and runs to the next such line; any text before the first one is dropped.
  static const QRegularExpression start(R"((?m)^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\] )");
  QList<qsizetype> at;
  for (auto it = start.globalMatch(log); it.hasNext();) at << it.next().capturedStart();
  QStringList entries;
  for (int i = 0; i < at.size(); ++i)
    entries << log.mid(at[i], (i + 1 < at.size() ? at[i + 1] : log.size()) - at[i]).trimmed();
  return entries;
}

bool OverwriteWithGarbage(const QString& path, qint64 from, qint64 to) {
  QFile f(path);
  if (!f.open(QIODevice::ReadWrite)) return false;
  // A negative end means the end of the file; ranges that start before 0, run past the end or are
  // empty are refused.
  if (to < 0) to = f.size();
  if (from < 0 || to > f.size() || from >= to) return false;
  QByteArray noise(int(to - from), '\0');
  // A deterministic byte pattern, so a damaged file is the same on every run.
  for (int i = 0; i < noise.size(); ++i) noise[i] = char((i * 7919) % 251);
  return f.seek(from) && f.write(noise) == noise.size() && f.flush();
}

bool DamageFile(const QString& path, const QString& damage) {
  if (damage == "garbage") return OverwriteWithGarbage(path, 0);
  if (damage == "missing") return QFile::remove(path);
  QFile f(path);
  if (damage != "truncate" && damage != "empty") return false;
  // "truncate" halves the file and "empty" cuts it to 0, but only for files over 8192 bytes; any
  // other damage name returns false.
  return f.size() > 8192 && f.resize(damage == "truncate" ? f.size() / 2 : 0);
}

void AddFileDamageRows() {
  QTest::addColumn<QString>("damage");
  QTest::addColumn<QString>("logged");
  // Each row gives a damage name for DamageFile and, in logged, texts separated by "|".
  QTest::newRow("garbage at its start") << "garbage" << "file is not a database";
  // Cut in the middle, SQLite itself may already find the file malformed.
  QTest::newRow("cut short") << "truncate" << "不完整|malformed";
}

QStringList ControlsOutside(QWidget* w, QWidget* inside) {
  QStringList out;
  const QRect area = inside->rect();
  for (QWidget* c : w->findChildren<QWidget*>()) {
    // Skips hidden controls, unnamed ones and Qt's internal children whose names start with "qt_".
    if (!c->isVisible() || c->objectName().isEmpty() || c->objectName().startsWith("qt_")) continue;
    if (!qobject_cast<QAbstractButton*>(c) && !qobject_cast<QLineEdit*>(c) && !qobject_cast<QComboBox*>(c) &&
        !qobject_cast<QLabel*>(c))
      continue;
    // The content of a scroll area may be larger than what it shows.
    bool scrolled = false;
    // Only ancestors between c and w are looked at.
    for (QWidget* a = c->parentWidget(); a && a != w && !scrolled; a = a->parentWidget())
      scrolled = qobject_cast<QScrollArea*>(a) != nullptr;
    if (scrolled) continue;
    // Maps the control's corner into inside's coordinates: if inside is 400 wide, a button at x
    // 380 that is 40 wide ends at 420 and is listed.
    const QRect r(c->mapTo(inside, QPoint(0, 0)), c->size());
    if (!area.contains(r)) out << c->objectName();
  }
  return out;
}

}  // namespace testsupport
