#pragma once
// A small member-side data set on the engine under test, and reading rows back as the windows
// store them.

#include <QProcess>
#include <QSqlQuery>
#include <QTest>
#include <memory>
#include <QStringList>
#include <QVariant>

#include "core/DataModule.h"
#include "core/Settings.h"
#include "platform/Dataset.h"
#include "platform/Db.h"
#include "platform/Modal.h"
#include "points/MemberCommon.h"
#include "support/TestSupport.h"

namespace memberfixture {

inline void exec(const QString& sql) { core::dbhouse->adoacccon.exec(sql); }

// The first column of the first row, as the windows read fields ("<none>" without a row).
inline QString value(const QString& sql) {
  platform::Dataset q(core::dbhouse->adoacccon, "fixture_check");
  q.SetSQL(sql);
  q.Open();
  if (q.Eof()) return "<none>";
  return q.FieldAt(0).AsString();
}
inline int count(const QString& fromWhere) { return value("select count(*) from " + fromWhere).toInt(); }

// Every row of a statement (on the shared database unless another connection is named), its
// columns joined by "|", rows in statement order.
inline QStringList rows(const QString& sql, platform::Connection* connection = nullptr) {
  platform::Dataset q(connection ? *connection : core::dbhouse->adoacccon, "fixture_rows");
  q.SetSQL(sql);
  QStringList out;
  for (q.Open(); !q.Eof(); q.Next()) {
    QStringList cols;
    for (int c = 0; c < q.FieldNames().size(); ++c) cols << q.FieldAt(c).AsString();
    out << cols.join('|');
  }
  return out;
}

// Members: 张三 (card 8001, 100 points), 李四 (8002, introducer), 王五 (9001, lost card), 赵六
// (8003, whose earlier card 7003 was lost and replaced); exchange goods; goods with stock in
// 总仓库 and 东仓库.
inline void seed() {
  for (const char* t : {"jf_khzlb", "jf_gsb", "jf_xhgmb", "jf_dhmxb", "jf_xsb", "jf_spmcb", "jf_kcb", "jf_spmcbd",
                        "jf_dhdyb", "tb_khb", "tb_mxb", "jf_ygb", "jf_ckb"})
    exec(QString("delete from %1").arg(t));
  exec("delete from userk where dm<>'admin'");
  exec("insert into userk(dm,loginuser,userid) values ('wkj','王会计','007'), ('lkj','李会计','008')");
  exec("insert into jf_khzlb(djh,khkh,khxm,pyzjh,khxb,khdh,khsj,addr,bz,ygxm,zjfs,zxhje,zcbje,zylje,djrq,xhrq) values"
       " ('K1','8001','张三','ZS','男','0571-1','139001','东区1栋','老客户','周敏',100,1000,800,200,'2023-01-05','2024-05-01'),"
       " ('K2','8002','李四','LS','女','0571-2','139002','东区2栋','','钱进',50,500,400,100,'2023-02-01',NULL),"
       " ('K3','9001','王五','WW','男','0571-3','139003','西区3栋','','周敏',300,3000,2000,1000,'2023-03-01','2024-06-01'),"
       " ('K4','8003','赵六','ZL','女','0571-4','139004','南区5栋','补卡','钱进',20,200,150,50,NULL,'2024-01-01')");
  exec("insert into jf_gsb(khkh,khmc,gsbz,djh) values ('8001','张三','否','K1'), ('8002','李四','否','K2'),"
       " ('9001','王五','是','K3'), ('7003','赵六','是','K4'), ('8003','赵六','否','K4')");
  exec("insert into jf_spmcbd(spmc,pyzjh,dj,jf) values ('保温杯','BWB',39,30), ('雨伞','YS',25,25), ('雨衣','YY',20,20)");
  exec("insert into jf_ckb(ckmc) values ('总仓库'), ('东仓库')");
  exec("insert into jf_spmcb(spbh,spmc,pyzjh,dw,jhdj,dj,ckmc) values"
       " ('A01','洗衣粉','XYF','袋',8,12.5,'总仓库'), ('A01','洗衣粉','XYF','袋',8,12.5,'东仓库'),"
       " ('B02','香皂','XZ','块',2,3.5,'总仓库'), ('C03','毛巾','MJ','条',0,10,'总仓库')");
  exec("insert into jf_kcb(spbh,spmc,dw,kcsl,kcje,ckmc) values"
       " ('A01','洗衣粉','袋',40,320,'总仓库'), ('A01','洗衣粉','袋',5,40,'东仓库'),"
       " ('B02','香皂','块',100,200,'总仓库'), ('C03','毛巾','条',10,0,'总仓库')");
}

// The settings and login state the member windows read.
inline void resetLogin() {
  core::CurrentOperatorName = "王会计";
  core::CurrentOperatorCode = "wkj";
  core::CurrentOperatorUserId = "007";
  core::CurrentOperatorWarehouse = "总仓库";
  core::GlobalSettings->strall = "1";
  core::GlobalSettings->strjfz = "1";
  core::GlobalSettings->strjfz2 = "1";
  core::GlobalSettings->strjfz3 = "1";
  core::SelectedRowIid = 0;
  platform::Modal::Reset();
}

// A member as the customer desk hands it to a dialog.
inline points::Member memberRow(const QString& djh) {
  platform::Dataset q(core::dbhouse->adoacccon, "fixture_member");
  q.SetSQL("select * from jf_khzlb where djh= :djh");
  q.SetParam("djh", djh);
  q.Open();
  return points::Member::FromRow(q);
}

// A member dialog opened for a member, shown on its own.
template <typename Dialog>
std::unique_ptr<Dialog> openFor(const QString& djh) {
  auto w = std::make_unique<Dialog>(nullptr);
  w->SetMember(memberRow(djh));
  w->show();
  if (!QTest::qWaitForWindowExposed(w.get())) qFatal("the dialog was not shown");
  return w;
}

// Today's number prefix + operator 007 + sequence.
inline QString docNumber(const char* prefix, int seq) {
  return prefix + testsupport::Today().toString("yyMMdd") + "007" + QString::number(seq).rightJustified(4, '0');
}

inline QString pdfText(const QString& pdf) {
  QProcess p;
  p.start("pdftotext", {"-layout", pdf, "-"});
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString balance(const QString& djh) { return value("select zjfs from jf_khzlb where djh='" + djh + "'"); }

}  // namespace memberfixture
