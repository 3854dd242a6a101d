#pragma once
// The data module: both database connections, every dataset the windows use, the login state
// of the operator and the values windows hand to each other. Windows own no datasets.

#include <QObject>
#include <QString>
#include <memory>

#include "platform/Dataset.h"
#include "platform/Db.h"

namespace core {

class Tdbhouse : public QObject {
  Q_OBJECT
 public:
  Tdbhouse();
  ~Tdbhouse() override;

  // Shared database khjfdb (SQLite file or PostgreSQL server) and the local workstation file.
  platform::Connection adoacccon{"adoacccon"};
  platform::Connection bdado{"bdado"};

  // Scratch datasets on adoacccon: every use closes, rebuilds its SQL, binds, opens/executes.
  platform::Dataset qcx{adoacccon, "qcx"}, qins{adoacccon, "qins"}, qup{adoacccon, "qup"},
      qsum{adoacccon, "qsum"}, qy{adoacccon, "qy"}, cx{adoacccon, "cx"}, pub{adoacccon, "pub"},
      userk{adoacccon, "userk"};
  // List datasets of the charging windows (each bound to its window's grid as <name>_s).
  platform::Dataset qyhcx{adoacccon, "qyhcx"}, qmxcx{adoacccon, "qmxcx"}, qdjcx{adoacccon, "qdjcx"},
      qdcyh{adoacccon, "qdcyh"}, qsdcx{adoacccon, "qsdcx"}, qhzcx{adoacccon, "qhzcx"}, qdzcx{adoacccon, "qdzcx"},
      qsq{adoacccon, "qsq"}, qdel{adoacccon, "qdel"}, qck{adoacccon, "qck"};
  // List datasets of the member side: customer desk, customer picker, purchase history,
  // points history, exchange-goods picker, staff and exchange-goods lists, goods picker.
  platform::Dataset qftkh{adoacccon, "qftkh"}, qdckh{adoacccon, "qdckh"}, qgmcx{adoacccon, "qgmcx"},
      qjfcx{adoacccon, "qjfcx"}, qdcsp{adoacccon, "qdcsp"}, qygcx{adoacccon, "qygcx"}, qspcx{adoacccon, "qspcx"},
      qdcspxx{adoacccon, "qdcspxx"};
  // The introducer's member row and a goods row's purchase price during a save; the customer
  // points report's buffers (header qkh, published as qkhdb_s; detail qdd, as qdddb_s).
  platform::Dataset qls{adoacccon, "qls"}, qjhdj{adoacccon, "qjhdj"}, qkh{adoacccon, "qkh"}, qdd{adoacccon, "qdd"};
  // List datasets of the member side's statistics, stock, transfer and member-card windows.
  platform::Dataset qxhtj{adoacccon, "qxhtj"}, qjfmx{adoacccon, "qjfmx"}, qyjcx{adoacccon, "qyjcx"},
      qdhtj{adoacccon, "qdhtj"}, qkhjfcx{adoacccon, "qkhjfcx"}, qxsckcx{adoacccon, "qxsckcx"},
      qdckc{adoacccon, "qdckc"}, qpdcx{adoacccon, "qpdcx"}, qkccx{adoacccon, "qkccx"}, qdb{adoacccon, "qdb"},
      qgscx{adoacccon, "qgscx"}, qhkcx{adoacccon, "qhkcx"};
  // Operators and rights.
  platform::Dataset quserk{adoacccon, "quserk"}, funk{adoacccon, "funk"}, subfunk{adoacccon, "subfunk"},
      yhgrant{adoacccon, "yhgrant"}, qed{adoacccon, "qed"};
  // Local print buffer of charge receipts and its writers; local sale lines.
  platform::Dataset qkdst{bdado, "qkdst"}, qinsbd{bdado, "qinsbd"}, qupbd{bdado, "qupbd"},
      qsplsb{bdado, "qsplsb"}, qsumbd{bdado, "qsumbd"};

  // Finds a dataset by its name ("qdjcx") or its data-source name ("qdjcx_s").
  platform::Dataset* dataset(const QString& name);

  // Where the connection settings of the shared database come from (see ConnectionFile);
  // empty: estatefee.conn in the program folder.
  QString connectionFile;
  QString ConnectionFilePath() const;
  // The login and the reconnect reach the server at ports of their own (connection file).
  enum class Port { Login, Reconnect };
  // Opens adoacccon on the server text ("" = 127.0.0.1) at the connection file's port.
  // Throws platform::DbError.
  void OpenShared(const QString& server, Port port);
  // Opens bdado on <program folder>/dat/qwmdemo.db; throws platform::DbError (never creates it).
  void OpenLocal(const QString& programFolder);
  // The program folder the local database was opened from (with a trailing "/"; empty before).
  QString LocalProgramFolder() const { return localProgramFolder_; }

 private:
  QString localProgramFolder_;
};

extern Tdbhouse* dbhouse;

// Reopens adoacccon on the stored server_name and the reconnect port; never reports a failure.
void ReconnectDatabase();

// Login state and hand-over values (process-wide).
extern QString CurrentOperatorCode;      // "admin" at start
extern QString CurrentOperatorUserId;    // "001" at start
extern QString CurrentOperatorName;
extern QString CurrentOperatorWarehouse;
extern bool IsSuperUser;
extern bool LoginSucceeded;
extern bool NumericPasswordEntered;
extern QString SelectedRowKey;
extern int SelectedRowIid;
extern QString SelectedOperatorCode;
extern bool PrintAsNotice;
extern bool PrintTickedOnly;
extern int ChildFormTop;
extern int ChildFormLeft;
// Typed passwords handed from the password dialogs to the operator window; emptied again as soon
// as the operator window has used them.
extern QString OldPasswordInput;
extern QString NewPasswordInput;
extern QString NewOperatorPassword;

}  // namespace core
