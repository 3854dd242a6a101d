// A new charge document's number is drawn by the statements that store it, in the transaction
// that stores it (on PostgreSQL on the server, in the round trip that also carries the header,
// the lines and the commit). What that order must not break, on both engines:
//   - a save that fails after the number was drawn and rows were written under it leaves no
//     number used and nothing written: the next save takes the same number, without a gap;
//   - the save tells the number it stored the document under;
//   - a highest number whose sequence is not a number refuses the save with its own message
//     and writes nothing;
//   - a draw sent while a list is still being read gets its own answer.
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include "charging/ChargeDocument.h"
#include "core/DataModule.h"
#include "core/helpers/DocNumbers.h"
#include "platform/Db.h"
#include "support/SaveWorkers.h"
#include "support/TestSupport.h"

class TestDbChargeDocDraw : public QObject {
  Q_OBJECT

  std::unique_ptr<testsupport::ProgramEnvironment> env_;

  void exec(const QString& sql) {
    QSqlQuery q(core::dbhouse->adoacccon.database());
    QVERIFY2(q.exec(sql), qPrintable(sql + ": " + q.lastError().text()));
  }
  QVariant scalar(const QString& sql) {
    QSqlQuery q(core::dbhouse->adoacccon.database());
    if (!q.exec(sql) || !q.next()) return QVariant();
    return q.value(0);
  }
  static QString base() { return "SD" + testsupport::Today().toString("yyMMdd") + "001"; }
  void store(const QString& djh) { exec("insert into d_djb(djh,nf,yf,hh,zje) values ('" + djh + "',2024,3,'X','1')"); }

  // The database refuses a line of 999 (as a constraint or a full disk would, after the header
  // and the lines before it were written).
  void refuseLinesOf999() {
    if (testsupport::engineUnderTest() == platform::Engine::SQLite) {
      exec("CREATE TRIGGER refuse_999 BEFORE INSERT ON d_mxb WHEN NEW.je = 999 BEGIN SELECT RAISE(ABORT, 'forced failure'); END");
    } else {
      exec("CREATE FUNCTION refuse_999() RETURNS trigger AS $$ BEGIN IF NEW.je = 999 THEN RAISE EXCEPTION 'forced failure'; "
           "END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
      exec("CREATE TRIGGER refuse_999 BEFORE INSERT ON d_mxb FOR EACH ROW EXECUTE FUNCTION refuse_999()");
    }
  }

 private slots:
  void initTestCase() { ESTATE_REQUIRE_ENGINE(); }

  void init() {
    env_ = std::make_unique<testsupport::ProgramEnvironment>(false);
    core::CurrentOperatorUserId = "001";
  }
  void cleanup() { env_.reset(); }

  void failedSaveUsesNoNumber_data() {
    QTest::addColumn<QString>("wanted");  // the number the editor showed
    QTest::newRow("the number shown is free") << "0003";
    QTest::newRow("the number shown was taken meanwhile") << "0002";
  }

  void failedSaveUsesNoNumber() {
    QFETCH(QString, wanted);
    store(base() + "0001");
    store(base() + "0002");
    refuseLinesOf999();

    // The water line is written before the refused item line.
    charging::ChargeDocumentTexts t = testsupport::SampleChargeDocument(7);
    t.djh = base() + wanted;
    t.xmje[0] = "999";
    t.zje = "1174";
    const charging::SaveResult failed = charging::SaveChargeDocument(t, true);
    QVERIFY(!failed.ok);
    QVERIFY2(failed.message.contains("forced failure"), qPrintable(failed.message));
    QCOMPARE(scalar("select count(*) from d_djb").toInt(), 2);
    QCOMPARE(scalar("select count(*) from d_mxb").toInt(), 0);
    QCOMPARE(scalar("select count(*) from d_djb where djh = '" + base() + "0003'").toInt(), 0);

    // Saved again without the refused line: the same number, the next after 0002.
    t.xmje[0] = "5";
    t.zje = "180";
    const charging::SaveResult saved = charging::SaveChargeDocument(t, true);
    QVERIFY2(saved.ok, qPrintable(saved.message));
    QCOMPARE(saved.djh, base() + "0003");
    QCOMPARE(saved.lines, 4);
    QCOMPARE(scalar("select count(*) from d_mxb where djh = '" + base() + "0003'").toInt(), 4);
    QCOMPARE(scalar("select hh from d_djb where djh = '" + base() + "0003'").toString(), QString("H7"));
    // And the one after it follows at once.
    t.djh = base() + "0003";
    const charging::SaveResult next = charging::SaveChargeDocument(t, true);
    QVERIFY2(next.ok, qPrintable(next.message));
    QCOMPARE(next.djh, base() + "0004");
  }

  void highestSequenceNotANumberRefusesTheSave() {
    store(base() + "A001");
    charging::ChargeDocumentTexts t = testsupport::SampleChargeDocument(3);
    t.djh = base() + "A001";  // taken: a new number must be drawn
    const charging::SaveResult r = charging::SaveChargeDocument(t, true);
    QVERIFY(!r.ok);
    QCOMPARE(r.message, "单据号“" + base() + "A001”的序号“A001”不是数字，无法生成新单据号");
    QCOMPARE(scalar("select count(*) from d_djb").toInt(), 1);
    QCOMPARE(scalar("select count(*) from d_mxb").toInt(), 0);
  }

  // While a list is still being read (streamed on PostgreSQL), the draw and the save that
  // follow read their own answers, and the list keeps its rows.
  void drawWhileAListIsRead() {
    for (int i = 1; i <= 3; ++i) store(base() + QString("000%1").arg(i));
    platform::Dataset& list = core::dbhouse->qdjcx;
    list.Close();
    list.SetSQL("select djh from d_djb order by iid");
    list.Open();
    QCOMPARE(list.FieldByName("djh").AsString(), base() + "0001");
    charging::ChargeDocumentTexts t = testsupport::SampleChargeDocument(1);
    t.djh = core::NextChargeDocNo();
    QCOMPARE(t.djh, base() + "0004");
    QStringList rows;
    for (; !list.Eof(); list.Next()) rows << list.FieldByName("djh").AsString();
    QCOMPARE(rows, QStringList({base() + "0001", base() + "0002", base() + "0003"}));
    list.Close();
    list.Open();
    const charging::SaveResult r = charging::SaveChargeDocument(t, true);
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.djh, base() + "0004");
    QCOMPARE(core::NextChargeDocNo(), base() + "0005");
    list.Close();
  }
};

QTEST_MAIN(TestDbChargeDocDraw)
#include "test_db_chargedoc_draw.moc"
