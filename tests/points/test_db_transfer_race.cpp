// Eight workstations (processes of this program started with --workstation) move goods into a
// warehouse that does not hold them yet while others move them out of it again. Every move is
// valued at the purchase price of the source warehouse's goods row, also the first moves out of
// the new warehouse, which wait for the move that creates its goods row.
#include <QtTest>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QThread>

#include "core/Schema.h"
#include "platform/Dataset.h"
#include "platform/Db.h"
#include "points/StockMoves.h"
#include "support/TestSupport.h"

namespace {

constexpr int kMovesEach = 5;
constexpr int kInQuantity = 5;   // 4 x 5 x 5 = 100 units into the new warehouse
constexpr int kOutQuantity = 2;  // 4 x 5 x 2 = 40 units out of it again
// The parent holds the source's stock row this long after the start, so that every workstation
// begins by waiting for it.
constexpr int kHoldMs = 400;

// One workstation: connects, says it is ready (a file), waits for the start signal (a file),
// then saves its moves; a move out of the new warehouse that is refused because the goods have
// not arrived yet is tried again. Prints the start and end time of its work (ms since epoch)
// and how long its first move took.
int runWorkstation(const QStringList& args) {
  // --workstation <in|out> <ready file> <go file> <engine> <sqlite path|host> <port> <database> <user>
  const bool in = args.value(2) == "in";
  platform::ConnectionParams p;
  if (args.value(5) == "sqlite") {
    p.engine = platform::Engine::SQLite;
    p.sqlitePath = args.value(6);
  } else {
    p.engine = platform::Engine::PostgreSQL;
    p.host = args.value(6);
    p.port = args.value(7).toInt();
    p.database = args.value(8);
    p.user = args.value(9);
  }
  platform::Connection connection("workstation");
  connection.open(p);
  platform::Dataset qins(connection, "qins"), qup(connection, "qup"), qy(connection, "qy"), qjhdj(connection, "qjhdj");
  const points::StockScratch scratch{qins, qup, qy, qjhdj};
  QFile(args.value(3)).open(QIODevice::WriteOnly);
  while (!QFile::exists(args.value(4))) QThread::msleep(1);

  const qint64 started = QDateTime::currentMSecsSinceEpoch();
  qint64 firstMove = -1;
  int refusedBeforeArrival = 0;
  for (int done = 0; done < kMovesEach;) {
    points::Transfer t{in ? "东库" : "新库", in ? "新库" : "东库", "G1", "茶杯", "个",
                       double(in ? kInQuantity : kOutQuantity), QDate(2024, 3, 1), "管理员"};
    try {
      points::SaveTransfer(scratch, t);
      if (firstMove < 0) firstMove = QDateTime::currentMSecsSinceEpoch() - started;
      ++done;
    } catch (const points::Refusal& r) {
      if (in || r.message() != "调出仓库没有此商品的库存，不能调拨！") {
        QTextStream(stderr) << "refused: " << r.message() << "\n";
        return 2;
      }
      ++refusedBeforeArrival;
      QThread::usleep(200);
    } catch (const platform::DbError& e) {
      QTextStream(stderr) << "failed: " << e.message() << "\n";
      return 3;
    }
  }
  QTextStream(stdout) << started << " " << QDateTime::currentMSecsSinceEpoch() << " " << firstMove << " "
                      << refusedBeforeArrival << "\n";
  return 0;
}

}  // namespace

class TransferRaceTest : public QObject {
  Q_OBJECT

  QString value(platform::Connection& c, const QString& sql) {
    platform::Dataset q(c, "check");
    q.SetSQL(sql);
    q.Open();
    QStringList cols;
    for (int i = 0; i < q.FieldNames().size(); ++i) cols << q.FieldAt(i).AsString();
    return q.Eof() ? QString("<none>") : cols.join('|');
  }

 private slots:
  void movesIntoAndOutOfANewWarehouseAtOnce() {
    ESTATE_REQUIRE_ENGINE();
    testsupport::TempDatabase db;
    testsupport::TempFolder folder;
    platform::Connection main("main");
    db.open(main);
    core::CreateSharedDatabase(main);
    main.exec("insert into jf_ckb(ckmc) values('东库')");
    main.exec("insert into jf_ckb(ckmc) values('新库')");
    main.exec("insert into jf_spmcb(spbh,spmc,pyzjh,dw,jhdj,dj,jf,ckmc) values('G1','茶杯','CB','个',8,12,0,'东库')");
    main.exec("insert into jf_kcb(spbh,spmc,dw,kcsl,kcje,ckmc) values('G1','茶杯','个',200,1600,'东库')");

    const platform::ConnectionParams p = db.params();
    const bool sqlite = p.engine == platform::Engine::SQLite;
    const QString go = folder.path("go");
    std::vector<std::unique_ptr<QProcess>> stations;
    for (int i = 0; i < 8; ++i) {
      auto proc = std::make_unique<QProcess>();
      QStringList args{"--workstation", i % 2 == 0 ? "in" : "out", folder.path(QString("ready%1").arg(i)), go};
      if (sqlite) args << "sqlite" << p.sqlitePath;
      else args << "postgresql" << p.host << QString::number(p.port) << p.database << p.user;
      proc->start(QCoreApplication::applicationFilePath(), args);
      QVERIFY(proc->waitForStarted());
      stations.push_back(std::move(proc));
    }
    // Every workstation connected (the barrier), then all start together while this
    // connection holds the source's stock row: each one's first move has to wait for it.
    for (int i = 0; i < 8; ++i)
      QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder.path(QString("ready%1").arg(i))), 30000);
    {
      platform::Transaction hold(main);
      main.exec("update jf_kcb set kcsl=kcsl where ckmc='东库'");
      QFile(go).open(QIODevice::WriteOnly);
      QThread::msleep(kHoldMs);
      hold.commit();
    }

    qint64 lastStart = 0, firstEnd = std::numeric_limits<qint64>::max();
    int waited = 0;
    for (auto& proc : stations) {
      QVERIFY(proc->waitForFinished(120000));
      const QString err = QString::fromUtf8(proc->readAllStandardError());
      QVERIFY2(proc->exitStatus() == QProcess::NormalExit && proc->exitCode() == 0, qPrintable(err));
      const QStringList out = QString::fromUtf8(proc->readAllStandardOutput()).trimmed().split(' ');
      QCOMPARE(out.size(), 4);
      lastStart = qMax(lastStart, out[0].toLongLong());
      firstEnd = qMin(firstEnd, out[1].toLongLong());
      if (out[2].toLongLong() >= kHoldMs / 2) ++waited;
    }
    // All eight were at work at the same time, and the workstations' first moves waited for
    // the held stock row (a move out waits only when it is not refused outright).
    QVERIFY2(lastStart < firstEnd, "the workstations did not overlap");
    QVERIFY2(waited == 8, qPrintable(QString("only %1 workstations waited for the held row").arg(waited)));

    // 100 units in at 8, 40 out again at 8: the new warehouse holds 60 worth 480.
    QCOMPARE(value(main, "select kcsl,kcje from jf_kcb where ckmc='新库'"), QString("60|480"));
    QCOMPARE(value(main, "select kcsl,kcje from jf_kcb where ckmc='东库'"), QString("140|1120"));
    QCOMPARE(value(main, "select count(*),jhdj from jf_spmcb where ckmc='新库' group by jhdj"), QString("1|8"));
    QCOMPARE(value(main, "select count(*),sum(sl) from jf_dbb where ckmc_c='东库'"), QString("20|100"));
    QCOMPARE(value(main, "select count(*),sum(sl) from jf_dbb where ckmc_c='新库'"), QString("20|40"));
  }
};

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.value(1) == "--workstation") return runWorkstation(args);
  TransferRaceTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_db_transfer_race.moc"
