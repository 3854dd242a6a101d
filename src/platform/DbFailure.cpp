/*
 * Turns a database engine's failure into one of the DbFailure kinds, gives the clerk's sentence
 * for each kind, and appends failures to a text log. Classification goes by the SQLite result code
 * or the PostgreSQL SQLSTATE, and reads the engine's text only in a few cases.
 * CaptionOfFieldHolding searches the open windows for the field or grid cell that shows a given
 * text, so that a value too long or holding a NUL can be named by its caption. The log's path and
 * operator code come from callbacks that SetFailureLog stores under one mutex, and every entry has
 * its passwords masked before it is written.
 */
#include "platform/DbFailure.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStorageInfo>
#include <QSysInfo>
#include <climits>
#include <unistd.h>
#include <QTextEdit>
#include <QThread>

#include "platform/Application.h"
#include "platform/Db.h"

namespace platform {

namespace {

// SQLite's primary result codes (the low byte of an extended one).
enum SqliteCode {
  kPerm = 3, kBusy = 5, kLocked = 6, kReadOnly = 8, kIoErr = 10, kCorrupt = 11, kFull = 13, kCantOpen = 14,
  kTooBig = 18, kConstraint = 19, kNotADb = 26,
};
// Full extended codes: 2067 & 0xff and 1555 & 0xff are both 19, the constraint case, and 522 &
// 0xff is 10, the I/O error case.
constexpr int kConstraintUnique = 2067, kConstraintPrimaryKey = 1555, kIoErrShortRead = 522;

// A code that is not a number gives Other. The switch looks at the low byte, and a few cases then
// check the full code or the text. For "2067", 2067 & 0xff = 19 picks the constraint case and the
// full code matches, so the result is Duplicate. Any other constraint, such as NOT NULL, gives
// Other unless its text names a UNIQUE constraint.
DbFailure ClassifySqlite(const QString& code, const QString& text) {
  bool ok = false;
  const int full = code.toInt(&ok);
  if (!ok) return DbFailure::Other;
  switch (full & 0xff) {
    case kFull: return DbFailure::DiskFull;
    case kReadOnly:
    case kPerm: return DbFailure::ReadOnly;
    case kBusy:
    case kLocked: return DbFailure::Busy;
    case kTooBig: return DbFailure::TooLong;
    case kCorrupt:
    case kNotADb: return DbFailure::Damaged;
    case kConstraint:
      return full == kConstraintUnique || full == kConstraintPrimaryKey || text.contains("UNIQUE constraint")
                 ? DbFailure::Duplicate
                 : DbFailure::Other;
    case kIoErr:
      // A page the file no longer holds (its end was cut off).
      if (full == kIoErrShortRead) return DbFailure::Damaged;
      // A write refused for want of room surfaces as an I/O error where SQLite grows its
      // shared-memory index or journal.
      return text.contains("disk is full", Qt::CaseInsensitive) ? DbFailure::DiskFull : DbFailure::Other;
    case kCantOpen: return DbFailure::Other;
    default: return DbFailure::Other;
  }
}

// Compares the SQLSTATE exactly, and the first match wins. Every state of class 08 (connection
// exceptions) and the three 57P codes count as a server out of reach.
DbFailure ClassifyPostgres(const QString& state, const QString& text) {
  if (state == "53100") return DbFailure::DiskFull;
  if (state == "25006") return DbFailure::ServerReadOnly;
  if (state == "55P03") return DbFailure::Busy;
  if (state == "54000" || state == "22001") return DbFailure::TooLong;
  if (state == "23505") return DbFailure::Duplicate;
  if (state == "XX001" || state == "XX002") return DbFailure::Damaged;  // a data or index page the server cannot read
  if (state.startsWith("08") || state == "57P01" || state == "57P02" || state == "57P03")
    return DbFailure::Unreachable;
  // An invalid byte sequence is reported as a NUL only when the server's text shows the zero byte.
  // Other encoding errors stay Other.
  if (state == "22021" && text.contains("0x00")) return DbFailure::Nul;
  // libpq's own failures, when no reply came from the server, carry no SQLSTATE, so only the text
  // can show a broken connection.
  if (state.isEmpty() && (text.contains("could not connect", Qt::CaseInsensitive) ||
                          text.contains("connection to server", Qt::CaseInsensitive) ||
                          text.contains("server closed the connection", Qt::CaseInsensitive)))
    return DbFailure::Unreachable;
  return DbFailure::Other;
}

// path and operatorCode are called while mutex is held. They must not call SetFailureLog,
// FailureLogPath or LogDbFailure, because the mutex is not recursive and they would deadlock.
struct LogPlace {
  QMutex mutex;
  std::function<QString()> path;
  std::function<QString()> operatorCode;
};
LogPlace& logPlace() {
  static LogPlace place;
  return place;
}

// Passwords never reach the log: key=value pairs of connection texts, libpq's URIs and the
// PASSWORD clause of role statements.
QString WithoutSecrets(QString text) {
  static const QRegularExpression keyValue(R"((password|passwd|pwd)\s*=\s*('[^']*'|\S+))",
                                           QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression clause(R"(\bpassword\s+('(?:[^']|'')*'|\S+))", QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression uri(R"((postgres(?:ql)?://[^:/@\s]*:)[^@\s]*@)", QRegularExpression::CaseInsensitiveOption);
  text.replace(keyValue, "\\1=***");
  text.replace(clause, "PASSWORD ***");
  text.replace(uri, "\\1***@");
  return text;
}

// Only fields a clerk types into give text. A combo box that cannot be edited gives none, so an
// entry chosen from a list is never matched.
QString TextOf(QWidget* w) {
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* e = qobject_cast<QPlainTextEdit*>(w)) return e->toPlainText();
  if (auto* e = qobject_cast<QTextEdit*>(w)) return e->toPlainText();
  if (auto* e = qobject_cast<QComboBox*>(w)) return e->isEditable() ? e->currentText() : QString();
  return {};
}

// "&Name:" becomes "Name". The text is trimmed again at the end because a space may stand before
// the colons that were cut off.
QString CleanCaption(QString caption) {
  caption.remove('&');
  caption = caption.trimmed();
  while (caption.endsWith(QChar(0xFF1A)) || caption.endsWith(':')) caption.chop(1);
  return caption.trimmed();
}

// The label of a field: its buddy, else the nearest label on its left on the same line, else
// the nearest one just above it.
QString LabelOf(QWidget* field) {
  QWidget* window = field->window();
  const QRect at(field->mapTo(window, QPoint(0, 0)), field->size());
  QLabel* best = nullptr;
  int bestDistance = INT_MAX;
  for (QLabel* label : window->findChildren<QLabel*>()) {
    if (!label->isVisibleTo(window) || label->text().trimmed().isEmpty()) continue;
    if (label->buddy() == field) return CleanCaption(label->text());
    const QRect l(label->mapTo(window, QPoint(0, 0)), label->size());
    int distance = INT_MAX;
    // A label on the same line scores its gap in pixels, and one above scores 1000 plus its gap. A
    // label 6 px to the left (6) therefore beats one 2 px above (1002). The 4 px slack allows for
    // labels that overlap the field slightly.
    if (qAbs(l.center().y() - at.center().y()) <= at.height() / 2 + 2 && l.right() <= at.left() + 4)
      distance = at.left() - l.right();
    else if (l.bottom() <= at.top() + 4 && at.top() - l.bottom() < 30 && l.left() < at.right() && l.right() > at.left())
      distance = 1000 + at.top() - l.bottom();
    if (distance < bestDistance) {
      bestDistance = distance;
      best = label;
    }
  }
  return best ? CleanCaption(best->text()) : QString();
}

}  // namespace

QString CaptionOfFieldHolding(const QString& text) {
  // Windows live on the program's main thread; a worker thread has none to look at.
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  // Returns empty for an empty text, and when no QApplication exists or the caller is not on its
  // thread.
  if (!app || QThread::currentThread() != app->thread() || text.isEmpty()) return {};
  QList<QWidget*> windows;
  // The active window is searched first, so a field in the window the clerk is working in wins
  // over the same text shown in another window.
  if (QWidget* active = QApplication::activeWindow()) windows << active;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && !windows.contains(w)) windows << w;
  for (QWidget* window : windows) {
    QList<QWidget*> fields;
    for (QWidget* w : window->findChildren<QWidget*>())
      if (w->isVisibleTo(window) && !TextOf(w).isEmpty()) fields << w;
    for (QWidget* w : fields)
      if (TextOf(w) == text || TextOf(w).trimmed() == text.trimmed()) {
        // The line edit inside an editable combo box is a child of the box, and the label names
        // the box.
        if (auto* box = qobject_cast<QComboBox*>(w->parentWidget())) w = box;
        const QString caption = LabelOf(w);
        if (!caption.isEmpty()) return caption;
      }
    // An edited cell of a grid: the title of its column.
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
      const QModelIndex index = view->currentIndex();
      if (!view->isVisibleTo(window) || !index.isValid() || !view->model()) continue;
      if (view->model()->data(index, Qt::EditRole).toString() == text ||
          view->model()->data(index, Qt::DisplayRole).toString() == text)
        return CleanCaption(view->model()->headerData(index.column(), Qt::Horizontal).toString());
    }
  }
  return {};
}

DbFailure ClassifyDbFailure(Engine engine, const QString& code, const QString& engineText) {
  return engine == Engine::SQLite ? ClassifySqlite(code, engineText) : ClassifyPostgres(code, engineText);
}

QString ClerkText(DbFailure failure, const QString& field) {
  // With no caption, a general phrase for the entered content stands in the field's place in the
  // sentences below.
  const QString named = field.isEmpty() ? QStringLiteral("输入的内容") : QStringLiteral("“%1”").arg(field);
  switch (failure) {
    case DbFailure::DiskFull: return QStringLiteral("磁盘空间不足，数据没有保存。请清理磁盘后再试。");
    case DbFailure::ReadOnly: return QStringLiteral("数据库文件是只读的，不能保存。请管理员开放写入权限后再试。");
    case DbFailure::ServerReadOnly:
      return QStringLiteral("数据库服务器现在只允许查询，不能保存。请管理员解除只读状态后再试。");
    case DbFailure::Unreachable: return QStringLiteral("与数据库服务器的连接中断，请检查网络或服务器后重试。");
    case DbFailure::Busy: return QStringLiteral("另一工作站正在修改这条记录，请稍后再试。");
    case DbFailure::TooLong: return named + QStringLiteral("太长，数据没有保存。请缩短后再试。");
    case DbFailure::Nul: return named + QStringLiteral("含有不能保存的空字符，请删除后再试。");
    case DbFailure::Duplicate: return QStringLiteral("这条记录已经存在，数据没有保存。");
    case DbFailure::Damaged: return QStringLiteral("数据库文件已经损坏，不能读取。请告知系统管理员。");
    case DbFailure::Missing: return QStringLiteral("找不到数据库文件，不能读取。请告知系统管理员。");
    case DbFailure::Other: break;
  }
  // Other, and any kind the switch does not return for, gets a general sentence pointing to the
  // failure log.
  return QStringLiteral("数据库没有完成这次操作。详细情况已记入错误日志，请告知管理员。");
}

// True for the seven kinds caused by the database's state (disk, permissions, server, lock,
// damage, missing file). False for TooLong, Nul, Duplicate and Other, which depend on the values
// entered.
bool FailureStopsTheWork(DbFailure failure) {
  switch (failure) {
    case DbFailure::DiskFull:
    case DbFailure::ReadOnly:
    case DbFailure::ServerReadOnly:
    case DbFailure::Unreachable:
    case DbFailure::Busy:
    case DbFailure::Damaged:
    case DbFailure::Missing: return true;
    default: return false;
  }
}

// The checks run in order: a missing folder, then no write access to the folder or to an existing
// file, then little free space, and otherwise a general sentence naming the file.
QString FileWriteFailureText(const QString& path) {
  const QFileInfo file(path);
  const QString folder = file.absolutePath();
  if (!QFileInfo(folder).isDir())
    return QStringLiteral("文件夹“%1”不存在。请选择已有的文件夹后再试。").arg(folder);
  const QByteArray where = QFile::encodeName(folder);
  if (access(where.constData(), W_OK) != 0 ||
      (file.exists() && access(QFile::encodeName(file.absoluteFilePath()).constData(), W_OK) != 0))
    return QStringLiteral("没有在“%1”中写文件的权限（或者那里是只读的）。请换一个文件夹后再试。").arg(folder);
  const QStorageInfo storage(folder);
  // Less than 1 MiB (1048576 bytes) free counts as a full disk. The check is skipped when the
  // volume cannot be read.
  if (storage.isValid() && storage.bytesAvailable() < 1024 * 1024)
    return QStringLiteral("磁盘空间不足。请清理磁盘或换一个位置后再试。");
  return QStringLiteral("写入文件“%1”时出错。请换一个文件名或文件夹后再试。").arg(file.fileName());
}

void SetFailureLog(std::function<QString()> path, std::function<QString()> operatorCode) {
  LogPlace& place = logPlace();
  QMutexLocker lock(&place.mutex);
  place.path = std::move(path);
  place.operatorCode = std::move(operatorCode);
}

QString FailureLogPath() {
  LogPlace& place = logPlace();
  QMutexLocker lock(&place.mutex);
  const QString path = place.path ? place.path() : QString();
  // An unset callback, or an empty path from it, falls back to a file in the program's folder.
  return path.isEmpty() ? Application::programFolder() + QStringLiteral("错误日志.txt") : path;
}

void LogDbFailure(const QString& clerkText, const QString& technical) {
  // The path is read before the block below takes the lock, because FailureLogPath locks the same
  // non-recursive mutex itself.
  const QString path = FailureLogPath();
  QString op;
  {
    LogPlace& place = logPlace();
    QMutexLocker lock(&place.mutex);
    if (place.operatorCode) op = place.operatorCode();
  }
  QString entry = QStringLiteral("[%1] 操作员: %2 工作站: %3\n提示: %4\n%5\n\n")
                      .arg(QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss"),
                           op.isEmpty() ? QStringLiteral("-") : op, QSysInfo::machineHostName(), clerkText,
                           WithoutSecrets(technical.trimmed()));
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  // A log that cannot be opened is skipped without a word, so writing the log never throws or
  // stops the failure being reported.
  if (!file.open(QIODevice::Append | QIODevice::Text)) return;
  file.write(entry.toUtf8());
}

}  // namespace platform
