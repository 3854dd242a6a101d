#include "core/DataModule.h"

#include "core/LocalDatabaseFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "core/ConnectionFile.h"
#include "core/Settings.h"
#include "platform/Application.h"
#include "platform/Messages.h"

namespace core {

Tdbhouse* dbhouse = nullptr;

QString CurrentOperatorCode = "admin";
QString CurrentOperatorUserId = "001";
QString CurrentOperatorName;
QString CurrentOperatorWarehouse;
bool IsSuperUser = false;
bool LoginSucceeded = false;
bool NumericPasswordEntered = false;
QString SelectedRowKey;
int SelectedRowIid = 0;
QString SelectedOperatorCode;
bool PrintAsNotice = false;
bool PrintTickedOnly = false;
int ChildFormTop = 0;
int ChildFormLeft = 0;
QString OldPasswordInput;
QString NewPasswordInput;
QString NewOperatorPassword;

Tdbhouse::Tdbhouse() {
  // The print buffer lists its rows in household-serial order.
  qkdst.SetSQL("select * from d_djbdy order by xh");
  // The customer points report: one header row and the listed customers by card number.
  qkh.SetSQL("select * from tb_khb");
  qdd.SetSQL("select * from tb_mxb order by khkh,khxm");
  // A server restart or a network break costs the operator one message and the action in
  // hand, not the window: the shared connection opens again by itself.
  adoacccon.setReconnectAfterLoss(true);
  // Database failures are logged beside the INI file (the program folder), under the operator
  // logged in. Until a login succeeds nobody is: the operator code holds "admin" from the start
  // and the code found by an attempt whose password may yet prove wrong.
  platform::SetFailureLog(
      [] {
        const QString ini = GlobalSettings ? GlobalSettings->IniPath : QString();
        return ini.isEmpty() ? QString() : QFileInfo(ini).absoluteDir().filePath(QStringLiteral("错误日志.txt"));
      },
      [] { return LoginSucceeded ? CurrentOperatorCode : QString(); });
}

Tdbhouse::~Tdbhouse() {
  for (auto* ds : findChildren<platform::Dataset*>()) ds->Close();
}

platform::Dataset* Tdbhouse::dataset(const QString& name) {
  QString n = name;
  if (n.endsWith("_s")) n.chop(2);
  platform::Dataset* all[] = {&qcx,   &qins,  &qup,   &qsum,  &qy,     &cx,     &pub,     &userk,   &qyhcx,
                              &qmxcx, &qdjcx, &qdcyh, &qsdcx, &qhzcx,  &qdzcx,  &qsq,     &qdel,    &qck,
                              &quserk, &funk, &subfunk, &yhgrant, &qed, &qkdst, &qinsbd, &qupbd, &qsplsb, &qsumbd,
                              &qxhtj, &qjfmx, &qyjcx, &qdhtj, &qkhjfcx, &qxsckcx, &qdckc, &qpdcx, &qkccx,
                              &qdb,   &qgscx, &qhkcx,
                              &qftkh, &qdckh, &qgmcx, &qjfcx, &qdcsp, &qygcx, &qspcx, &qdcspxx, &qls, &qjhdj, &qkh,
                              &qdd};
  for (platform::Dataset* ds : all)
    if (ds->name() == n) return ds;
  return nullptr;
}

QString Tdbhouse::ConnectionFilePath() const {
  return connectionFile.isEmpty() ? platform::Application::programFolder() + "estatefee.conn" : connectionFile;
}

void Tdbhouse::OpenShared(const QString& server, Port port) {
  adoacccon.close();
  QString notice;
  const ConnectionSettings s = LoadConnectionFile(ConnectionFilePath(), &notice);
  // Said once: the file is private afterwards (or, when it cannot be made so, once a run).
  static QSet<QString> told;
  if (!notice.isEmpty() && !told.contains(notice)) {
    told.insert(notice);
    platform::Messages::Info(notice);
  }
  adoacccon.open(ToParams(s, platform::Application::programFolder(), server,
                          port == Port::Login ? s.loginPort : s.reconnectPort));
}

void Tdbhouse::OpenLocal(const QString& programFolder) {
  bdado.close();
  platform::ConnectionParams p;
  p.engine = platform::Engine::SQLite;
  p.sqlitePath = QDir(programFolder).filePath("dat/qwmdemo.db");
  p.createIfMissing = false;
  // A restore cut off half-way is finished or undone first, so the file opened is whole.
  FinishInterruptedRestore(p.sqlitePath);
  bdado.open(p);
  localProgramFolder_ = programFolder.endsWith('/') ? programFolder : programFolder + '/';
}

void ReconnectDatabase() {
  if (!dbhouse) return;
  try {
    dbhouse->OpenShared(GlobalSettings ? GlobalSettings->server_name : QString(), Tdbhouse::Port::Reconnect);
  } catch (const platform::DbError&) {
    // The caller's next query reports the closed connection.
  }
}

}  // namespace core
