// The charge windows' queries of a large office read through the index that serves them, as a
// clerk sends them: the detail and summary of a month, of a month's dates, of an estate, and the
// document list of a month, by a clerk who sees only the own records (the operator box locked on
// the own name) and by one who sees every record. The same lines and sums are listed on both
// engines; the plans are SQLite's, with the statistics ANALYZE leaves on a large office's tables
// (it reads a sample of each index): there one operator's lines look like a thousand of millions
// and a range of dates like a sixty-fourth of them, so read through the operator's index every
// line the clerk ever entered would be looked up to find one month's.
#include <QtTest>

#include <QComboBox>
#include <QPushButton>

#include "charging/TFormdjgl.h"
#include "charging/TFormsdcx.h"
#include "charging/TFormsfhzcx.h"
#include "core/DataModule.h"
#include "core/Schema.h"
#include "core/Settings.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/Db.h"
#include "platform/Modal.h"
#include "support/Gestures.h"
#include "support/Plans.h"
#include "support/TestSupport.h"

namespace {

void exec(const QString& sql) { core::dbhouse->adoacccon.exec(sql); }

// What ANALYZE left on the charge tables of an office with millions of lines (sampled: the row
// counts are estimates).
const char* const kLargeOfficeStatistics[][3] = {
    {"d_mxb", "ix_d_mxb_dyf_sfrq_xmlb_je", "2537640 1001 1001 1001 667"},
    {"d_mxb", "ix_d_mxb_xmlb", "3179076 1001"},
    {"d_mxb", "ix_d_mxb_czy", "2102562 1001"},
    {"d_mxb", "ix_d_mxb_dymc", "2082240 1001"},
    {"d_mxb", "ix_d_mxb_dmc", "2393820 1001"},
    {"d_mxb", "ix_d_mxb_xqmc", "2062080 1001"},
    {"d_mxb", "ix_d_mxb_hm", "2298569 20"},
    {"d_mxb", "ix_d_mxb_nf_yf_djh_xh_iid", "1161500 1001 1001 2 1 1"},
    {"d_mxb", "ix_d_mxb_hh", "2227680 20"},
    {"d_mxb", "ix_d_mxb_sfrq", "6239835 1001"},
    {"d_mxb", "ix_d_mxb_drq", "3184272 1001"},
    {"d_mxb", "ix_d_mxb_djh", "2220660 2"},
    {"d_djb", "ix_d_djb_shf", "1085140 1001"},
    {"d_djb", "ix_d_djb_dyf", "1062936 1001"},
    {"d_djb", "ix_d_djb_bclx", "1092063 1001"},
    {"d_djb", "ix_d_djb_yf", "1289920 1001"},
    {"d_djb", "ix_d_djb_nf_yf", "1240160 1001 1001"},
    {"d_djb", "ix_d_djb_dymc", "1064256 1001"},
    {"d_djb", "ix_d_djb_dmc", "1122510 1001"},
    {"d_djb", "ix_d_djb_hm_like", "1020096 10"},
    {"d_djb", "ix_d_djb_hm", "1020096 10"},
    {"d_djb", "ix_d_djb_sfxz_sfrq", "1075320 1001 1001"},
    {"d_djb", "ix_d_djb_sfxz_drq", "1021734 1001 1001"},
    {"d_djb", "ix_d_djb_xqmc_sfrq", "961875 1001 1001"},
    {"d_djb", "ix_d_djb_xqmc_drq", "1040520 1001 501"},
    {"d_djb", "ix_d_djb_czy", "1176000 1001"},
    {"d_djb", "ix_d_djb_xh_nf", "1038345 10 10 1"},
    {"d_djb", "ix_d_djb_xqmc_nf_yf", "1076166 1001 1001 1001"},
    {"d_djb", "ix_d_djb_sfrq", "1095984 1001 1001 1001"},
    {"d_djb", "ix_d_djb_drq", "1027296 1001 1001 1001"},
    {"d_djb", "ix_d_djb_hh_like", "1047280 10"},
    {"d_djb", "ix_d_djb_hh_iid", "993810 10 1"},
    {"d_djb", "sqlite_autoindex_d_djb_1", "1113453 1"},
};

}  // namespace

class ChargePlansTest : public QObject {
  Q_OBJECT
  std::unique_ptr<testsupport::ProgramEnvironment> env_;

  // What a query shows and how it was read: the rows, the total, the plans (SQLite only).
  struct Shown {
    int rows = -1;
    QString total;
    QStringList listPlan, sumPlan;
  };

  // The row's query as the clerk makes it: the window opened (by the clerk who sees only the own
  // records, when one is named), the fields typed or chosen, 查询 clicked.
  Shown query() {
    QFETCH(QString, window);
    QFETCH(QString, clerk);
    QFETCH(QStringList, settings);
    if (!clerk.isEmpty()) {
      core::GlobalSettings->strall = "0";
      core::CurrentOperatorName = clerk;
    }
    testsupport::MessageRecorder messages;
    Shown shown;
    // sumStatement: the statement of the window's total as it last sent it (the documents' total
    // goes with the list's parameters); empty: the total dataset's own.
    auto run = [&](auto w, const char* button, platform::Dataset& list, auto sumStatement) {
      auto* operators = w->template findChild<QComboBox*>("cbczy");
      if (operators->currentText() != (clerk.isEmpty() ? QString("所有") : clerk) || operators->isEnabled() != clerk.isEmpty())
        qFatal("the operator box is not as the clerk's scope sets it");
      gestures::applySettings(w.get(), settings);
      gestures::click(w->template findChild<QPushButton*>(button));
      if (!messages.texts().isEmpty()) qFatal("unexpected message: %s", qPrintable(messages.texts().join(';')));
      shown.rows = list.RecordCount();
      shown.total = w->StatusPanelText(1);
      if (!env_->sqlite()) return;
      shown.listPlan = testsupport::PlanOf(list);
      const QString sum = sumStatement(w.get());
      shown.sumPlan = sum.isEmpty() ? testsupport::PlanOf(core::dbhouse->qsum)
                                    : testsupport::PlanOf(list, sum, list.model()->statement().params);
    };
    auto own = [](QWidget*) { return QString(); };
    if (window == "detail") run(testsupport::ShowWindow<charging::TFormsdcx>(1000, 600), "BitBtn1", core::dbhouse->qsdcx, own);
    else if (window == "summary") run(testsupport::ShowWindow<charging::TFormsfhzcx>(1000, 600), "BitBtn1", core::dbhouse->qhzcx, own);
    else
      run(testsupport::ShowWindow<charging::TFormdjgl>(1000, 600), "spSkinButton4", core::dbhouse->qdjcx,
          [](charging::TFormdjgl* w) { return w->TotalsStatement(); });
    return shown;
  }

  // Each query, the rows and total the window shows, on SQLite the index the total is read
  // through and one neither the list nor the total is read through.
  static void queries() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("clerk");  // the own records only, of this operator; empty: every record
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("index");
    QTest::addColumn<QString>("notIndex");
    const QStringList wholeYear{"Edit2=2025-03-10", "Edit3=2026-03-09"};
    QTest::newRow("detail, a clerk's year and month")
        << "detail" << "赵敏" << wholeYear + QStringList{"Edit4=2025", "ComboBox2=6"} << 330 << "660"
        << "ix_d_mxb_nf_yf_djh_xh_iid" << "ix_d_mxb_czy";
    QTest::newRow("detail, a clerk's month of dates")
        << "detail" << "赵敏" << QStringList{"Edit2=2025-06-01", "Edit3=2025-06-30"} << 330 << "660" << "ix_d_mxb_drq"
        << "ix_d_mxb_czy";
    // A month of every year: the year and month index, skipping from year to year.
    QTest::newRow("summary, a month") << "summary" << "" << QStringList{"ComboBox2=6"} << 4 << "1980"
                                      << "ix_d_mxb_nf_yf_djh_xh_iid" << "ix_d_mxb_xmlb";
    QTest::newRow("summary, a clerk's year and month")
        << "summary" << "赵敏" << QStringList{"Edit4=2025", "ComboBox2=6"} << 4 << "660" << "ix_d_mxb_nf_yf_djh_xh_iid"
        << "ix_d_mxb_czy";
    // One estate of ten: the lines read whole, not every line looked up in the item index's order.
    QTest::newRow("summary, an estate") << "summary" << "" << QStringList{"ComboBox1=小区3"} << 2 << "2400" << ""
                                        << "ix_d_mxb_xmlb";
    QTest::newRow("documents, a clerk's month of dates")
        << "documents" << "赵敏" << QStringList{"Edit2=2025-06-01", "Edit3=2025-06-30"} << 100 << "1000"
        << "ix_d_djb_drq" << "ix_d_djb_czy";
  }
 private slots:
  void initTestCase() {
    ESTATE_REQUIRE_ENGINE();
    env_ = std::make_unique<testsupport::ProgramEnvironment>(false);
    const bool postgres = !env_->sqlite();
    exec("delete from userk where dm<>'admin'");
    exec("insert into userk(dm, loginuser, userid) values('u1', '王五', '002'), ('u2', '赵敏', '003'), "
         "('u3', '钱多', '004')");
    for (int i = 0; i < 10; ++i)
      exec(QString("insert into d_khmcb(xh, hh, hm, xqmc, dmc, dymc) values(%1, 'H%1', '户%1', '小区%1', '1栋', '1单元')")
               .arg(i));
    // A year of dates from 2025-03-10; the operators take turns, ten estates, four items.
    auto series = [&](int rows) {
      return postgres ? QString("generate_series(0, %1) as n(i)").arg(rows - 1)
                      : QString("(with recursive s(i) as (select 0 union all select i + 1 from s where i < %1) "
                                "select i from s) as n")
                            .arg(rows - 1);
    };
    const QString day = postgres ? "date '2025-03-10' + (i % 365)" : "date('2025-03-10', '+' || (i % 365) || ' days')";
    const QString month = postgres ? "extract(month from d)::integer" : "cast(strftime('%m', d) as integer)";
    const QString year = postgres ? "extract(year from d)::integer" : "cast(strftime('%Y', d) as integer)";
    const QString operatorOf = "case i % 3 when 0 then '王五' when 1 then '赵敏' else '钱多' end";
    // 12,000 lines of 2 each.
    exec(QString("insert into d_mxb(djh,hh,hm,xqmc,dmc,dymc,xmlb,xmmc,je,nf,yf,drq,sfrq,dyf,czy,xh,sgdh,sfy,shf) "
                 "select 'M' || (i / 3), 'H' || (i % 500), '户' || (i % 500), '小区' || (i % 10), '1栋', '1单元', "
                 "x, x, 2, %1, %2, d, d, case i % 2 when 0 then '是' else '否' end, %3, i % 500, '', '收款员', '否' "
                 "from (select i, %4 as d, case i % 4 when 0 then '水费' when 1 then '电费' when 2 then '物业费' "
                 "else '垃圾费' end as x from %5) as lines")
             .arg(year, month, operatorOf, day, series(12000)));
    // 3,600 documents of 10 each.
    exec(QString("insert into d_djb(djh,hh,hm,xqmc,dmc,dymc,nf,yf,drq,czy,zje,xh,sfxz) "
                 "select 'P' || i, 'H' || (i % 500), '户' || (i % 500), '小区' || (i % 10), '1栋', '1单元', %1, %2, d, "
                 "%3, 10, i, %4 from (select i, %5 as d from %6) as docs")
             .arg(year, month, operatorOf, postgres ? "false" : "0", day, series(3600)));
    platform::RefreshStatistics(core::dbhouse->adoacccon, core::SharedTableNames());
    if (postgres) return;
    exec("delete from sqlite_stat1 where tbl in ('d_mxb', 'd_djb')");
    for (const auto& s : kLargeOfficeStatistics)
      exec(QString("insert into sqlite_stat1(tbl, idx, stat) values('%1', '%2', '%3')").arg(s[0], s[1], s[2]));
    exec("analyze sqlite_master");
  }
  void cleanupTestCase() { env_.reset(); }

  void init() {
    core::GlobalSettings->strall = "1";
    core::CurrentOperatorName = "王五";
    platform::Modal::Reset();
  }
  void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  void listTheSameRowsOnBothEngines_data() { queries(); }
  void listTheSameRowsOnBothEngines() {
    QFETCH(int, rows);
    QFETCH(QString, total);
    const Shown shown = query();
    QCOMPARE(shown.rows, rows);
    QCOMPARE(shown.total, total);
  }

  void readTheirIndexes_data() { queries(); }
  void readTheirIndexes() {
    ESTATE_SQLITE_ONLY("PostgreSQL weighs operators and date ranges from statistics of their values");
    QFETCH(QString, index);
    QFETCH(QString, notIndex);
    const Shown shown = query();
    if (!index.isEmpty()) QVERIFY2(testsupport::ReadsIndex(shown.sumPlan, index), qPrintable(shown.sumPlan.join(" / ")));
    QVERIFY2(!testsupport::ReadsIndex(shown.sumPlan, notIndex), qPrintable(shown.sumPlan.join(" / ")));
    QVERIFY2(!testsupport::ReadsIndex(shown.listPlan, notIndex), qPrintable(shown.listPlan.join(" / ")));
  }
};

QTEST_MAIN(ChargePlansTest)
#include "test_win_charge_plans.moc"
