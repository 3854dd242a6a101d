// The household and goods imports on both engines, from workbooks an office suite wrote from
// small CSV fixtures and from workbooks written by hand: what each row becomes, which rows
// replace which, what is refused and why, and that a refused row never loses a household.
#include <QtTest>

#include "charging/WorkbookImport.h"
#include "core/DataModule.h"
#include "platform/Dataset.h"
#include "platform/Pinyin.h"
#include "support/HandWorkbook.h"
#include "support/TableRows.h"
#include "support/TestSupport.h"

using charging::ImportOutcome;

namespace {
QString fixture(const QString& name) { return testsupport::Fixture(name); }
}  // namespace

class HouseholdImportTest : public QObject {
  Q_OBJECT
  std::unique_ptr<testsupport::ProgramEnvironment> env_;
  QString xlsx_, xls_, goodsXlsx_;

  void exec(const QString& sql) { core::dbhouse->adoacccon.exec(sql); }

  // The rows of a statement, each as its fields joined by "|".
  QStringList rows(const QString& sql) { return testsupport::TableRows(core::dbhouse->adoacccon, sql); }
  QStringList households() {
    return rows("select xh,hh,hm,xqmc,dmc,dymc,lxdh,mj,dj,sfmj,pyzjh,sdj,ddj from d_khmcb order by hh");
  }

  ImportOutcome import(const QString& path, QList<QPair<int, int>>* progress = nullptr) {
    return charging::ImportHouseholds(core::dbhouse->adoacccon, path, [&](int row, int last) {
      if (progress) progress->append({row, last});
    });
  }

 private slots:
  void initTestCase() {
    ESTATE_REQUIRE_ENGINE();
    env_ = std::make_unique<testsupport::ProgramEnvironment>(false);
    // The CSV fixtures as LibreOffice saves them (tests/data/make-workbooks).
    xlsx_ = fixture("households.xlsx");
    goodsXlsx_ = fixture("goods.xlsx");
    xls_ = fixture("households.xls");
    for (const QString& f : {xlsx_, xls_, goodsXlsx_}) QVERIFY2(QFile::exists(f), qPrintable(f));
  }

  void cleanupTestCase() { env_.reset(); }

  void init() {
    exec(testsupport::engineUnderTest() == platform::Engine::SQLite ? "DROP TRIGGER IF EXISTS refuse_bad"
                                                                  : "DROP TRIGGER IF EXISTS refuse_bad ON d_khmcb");
    exec("delete from d_khmcb");
    exec("delete from d_djb");
  }

  // The fixture's rows: numbers as the suite stored them, padded texts trimmed, a serial
  // that is no whole number stored as 0, letters in a floor area as 0, the row without a
  // number skipped, the blank row ignored, the later of two rows with one number (in another
  // letter case) kept; a stored household of that number is replaced, its documents stay;
  // households not in the workbook stay; pinyin initials are computed.
  void officeWorkbooks_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("xlsx") << "xlsx";
    QTest::newRow("xls") << "xls";
  }
  void officeWorkbooks() {
    QFETCH(QString, kind);
    exec("insert into d_khmcb(xh,hh,hm,xqmc,sdj,ddj,pyzjh) values(40,'A-102','旧户','北区',3,4,'JH')");
    exec("insert into d_khmcb(xh,hh,hm,xqmc) values(41,'ZZ-9','留下','北区')");
    exec("insert into d_djb(djh,hh,hm,nf,yf,zje) values('SD1','A-102','旧户',2024,1,10)");
    QList<QPair<int, int>> progress;
    const ImportOutcome outcome = import(kind == "xlsx" ? xlsx_ : xls_, &progress);
    QVERIFY2(outcome.complete(), qPrintable(outcome.report()));
    QCOMPARE(outcome.rowsRead, 6);
    QCOMPARE(outcome.skipped, 1);
    QCOMPARE(outcome.stored, 4);
    QCOMPARE(outcome.report(), QString("导入成功！\n已导入4户，跳过1行（没有户号）。\n以下2行没有导入：\n"
                                       "第3行：户号与第7行相同，以第7行为准\n第6行：没有户号"));
    QCOMPARE(households(), (QStringList{
                               "1|101|张三|东区|1栋|1单元|13800000001|85.5|1.2|是|ZS|0|0",
                               "5|a-102|李四新|东区|1栋|2单元||90|1.5|是|LSX|0|0",
                               "0|A-103|王五|西区|2栋|2单元||0|0|是|WW|0|0",
                               "0|B-1|钱七|南区|3栋|1单元||12.5|0.8|否|QQ|0|0",
                               "41|ZZ-9|留下|北区||||||||0|0",
                           }));
    QCOMPARE(rows("select djh,hh,hm from d_djb"), QStringList{"SD1|A-102|旧户"});
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.last(), qMakePair(8, 8));
  }

  // Rows up to the last one of the first sheet, in batches: a number repeated far apart (in
  // another batch) and next to itself (in one batch) keeps its last row, and the report names
  // each earlier row with the row that replaced it and counts the households stored; the row
  // refused by the database inside a batch is reported with its number and the household it
  // would have replaced is still there; the other rows of that batch are stored.
  void batchesAndARefusedRow() {
    exec("insert into d_khmcb(xh,hh,hm) values(9,'BAD','原来的户')");
    if (testsupport::engineUnderTest() == platform::Engine::SQLite) {
      exec("CREATE TRIGGER refuse_bad BEFORE INSERT ON d_khmcb WHEN NEW.hh = 'BAD' "
           "BEGIN SELECT RAISE(ABORT, '此户不能保存'); END");
    } else {
      exec("CREATE OR REPLACE FUNCTION refuse_bad() RETURNS trigger AS $$ BEGIN "
           "IF NEW.hh = 'BAD' THEN RAISE EXCEPTION '此户不能保存'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
      exec("CREATE TRIGGER refuse_bad BEFORE INSERT ON d_khmcb FOR EACH ROW EXECUTE FUNCTION refuse_bad()");
    }
    QList<QStringList> sheet{{"序号", "户号", "户名", "区域", "楼栋", "单元", "电话", "面积", "单价", "按面积"}};
    // One batch takes 10,000 rows: the sheet's last hundred rows are a second batch.
    for (int i = 1; i <= 10100; ++i)
      sheet.append({QString::number(i), QString("H%1").arg(i), QString("住户%1").arg(i), "东区", "1栋", "1单元", "", "50", "1", "是"});
    sheet[3][2] = "第三行旧";       // H3 on row 4 ...
    sheet[10050][1] = "H3";         // ... and again on row 10051, in the later batch
    sheet[10050][2] = "第三行新";
    sheet[700][1] = "H699";         // row 701 repeats row 700's number inside one batch
    sheet[700][2] = "紧挨着的新";
    sheet[650][1] = "BAD";          // row 651 the database refuses
    const QString path = env_->folder.path("batches.xlsx");
    QVERIFY(testsupport::WriteXlsxRows(path, sheet));
    QList<QPair<int, int>> progress;
    const ImportOutcome outcome = import(path, &progress);
    QCOMPARE(outcome.rowsRead, 10100);
    QCOMPARE(outcome.refused.size(), 1);
    QCOMPARE(outcome.refused[0].row, 651);
    QVERIFY2(outcome.refused[0].reason.contains("此户不能保存"), qPrintable(outcome.refused[0].reason));
    QVERIFY(!outcome.complete());
    const QStringList report = outcome.report().split('\n');
    QCOMPARE(report.mid(0, 3), (QStringList{"已导入10097户，跳过0行（没有户号）。", "以下3行没有导入：",
                                            "第4行：户号与第10051行相同，以第10051行为准"}));
    QVERIFY2(report.value(3).startsWith("第651行：") && report.value(3).contains("此户不能保存"), qPrintable(report.value(3)));
    QCOMPARE(report.mid(4), QStringList{"第700行：户号与第701行相同，以第701行为准"});
    QCOMPARE(outcome.stored, 10097);
    QCOMPARE(rows("select count(*) as n from d_khmcb"), QStringList{"10098"});
    QCOMPARE(rows("select hm from d_khmcb where hh='H3'"), QStringList{"第三行新"});
    QCOMPARE(rows("select xh,hm from d_khmcb where hh='H699'"), QStringList{"700|紧挨着的新"});
    QCOMPARE(rows("select xh,hm from d_khmcb where hh='BAD'"), QStringList{"9|原来的户"});
    QCOMPARE(rows("select count(*) as n from d_khmcb where hh='H649' or hh='H651'"), QStringList{"2"});
    // Progress rose batch by batch to the last row.
    QVERIFY(progress.size() >= 3);
    for (int i = 1; i < progress.size(); ++i) QVERIFY(progress[i].first >= progress[i - 1].first);
    QCOMPARE(progress.last().first, 10101);
  }

  // The rows of one batch, which the database takes together: as if row after row, the later
  // of two rows with one number (in any letter case) wins, a row without a number deletes the
  // stored households without one, and the households enter in the order of the sheet; texts
  // arrive exactly as they stand, whatever characters they hold, and numbers as read. The
  // count is of the households the workbook left stored.
  // Stored before each case: K1 (serial 7), a household without a number (8), k2 (9).
  void oneBatchAsRowAfterRow_data() {
    QTest::addColumn<QList<QStringList>>("data");  // serial, 户号, 户名, 面积 of each data row
    QTest::addColumn<QStringList>("entered");      // hh|hm|xh|mj in the order of entry
    QTest::addColumn<int>("stored");
    QTest::addColumn<QList<int>>("skippedRows");
    const QStringList before{"K1|旧户一|7|", "|无号旧户|8|", "k2|旧户二|9|"};
    QTest::newRow("one number twice")
        << QList<QStringList>{{"1", "H1", "甲", "10"}, {"2", "H2", "乙", "20"}, {"3", "H1", "丙", "30"}}
        << before + QStringList{"H2|乙|2|20", "H1|丙|3|30"} << 2 << QList<int>{};
    QTest::newRow("letter case, a stored one replaced")
        << QList<QStringList>{{"1", "a-1", "甲", "1"}, {"2", "A-1", "乙", "2"}, {"3", "K2", "新二", "3"},
                              {"4", "a-1", "丙", "4"}}
        << QStringList{"K1|旧户一|7|", "|无号旧户|8|", "K2|新二|3|3", "a-1|丙|4|4"} << 2 << QList<int>{};
    QTest::newRow("without a number")
        << QList<QStringList>{{"1", "", "无号", "1"}, {"2", "K1", "新一", "2"}, {"3", "", "又无号", "3"}}
        << QStringList{"k2|旧户二|9|", "K1|新一|2|2"} << 1 << QList<int>{2, 4};
    QTest::newRow("characters")
        << QList<QStringList>{{"1", "Q\"1", "甲\"乙\\丙,{丁}", "1"}, {"2", "NULL", "NULL", "2"},
                              {"3", "C,3", "a'b", "3"}}
        << before + QStringList{"Q\"1|甲\"乙\\丙,{丁}|1|1", "NULL|NULL|2|2", "C,3|a'b|3|3"} << 3 << QList<int>{};
    QTest::newRow("numbers")
        << QList<QStringList>{{"x", "N1", "甲", "0.1"}, {"2", "N2", "乙", "85.91"}, {"-3", "N3", "丙", "-20"},
                              {"4.5", "N4", "丁", "abc"}}
        << before + QStringList{"N1|甲|0|0.1", "N2|乙|2|85.91", "N3|丙|-3|-20", "N4|丁|0|0"} << 4 << QList<int>{};
  }
  void oneBatchAsRowAfterRow() {
    QFETCH(QList<QStringList>, data);
    QFETCH(QStringList, entered);
    QFETCH(int, stored);
    QFETCH(QList<int>, skippedRows);
    exec("insert into d_khmcb(xh,hh,hm) values(7,'K1','旧户一')");
    exec("insert into d_khmcb(xh,hh,hm) values(8,'','无号旧户')");
    exec("insert into d_khmcb(xh,hh,hm) values(9,'k2','旧户二')");
    QList<QStringList> sheet{{"序号", "户号", "户名", "区域", "楼栋", "单元", "电话", "面积", "单价", "按面积"}};
    for (const QStringList& d : data) sheet.append({d[0], d[1], d[2], "东区", "", "", "", d[3], "", "是"});
    const QString path = env_->folder.path("batch.xlsx");
    QVERIFY(testsupport::WriteXlsxRows(path, sheet));
    const ImportOutcome outcome = import(path);
    QVERIFY2(outcome.refused.isEmpty() && outcome.stopped.isEmpty(), qPrintable(outcome.report()));
    QCOMPARE(outcome.stored, stored);
    QCOMPARE(outcome.skippedRows, skippedRows);
    QCOMPARE(rows("select hh,hm,xh,mj from d_khmcb order by iid"), entered);
  }

  // A sheet that cannot be read to its end (a cell names a text its workbook does not hold):
  // the rows before are stored, the report says from where nothing was read, the rows after
  // are not read.
  void aSheetBrokenOffPartWay() {
    auto row = [](int r, const QStringList& cells) {
      QByteArray xml = "<row r=\"" + QByteArray::number(r) + "\">";
      for (int c = 0; c < cells.size(); ++c)
        xml += "<c r=\"" + QByteArray(1, char('A' + c)) + QByteArray::number(r) + "\" t=\"inlineStr\"><is><t>" +
               cells[c].toUtf8() + "</t></is></c>";
      return xml + "</row>";
    };
    const QByteArray sheet =
        "<sheetData>" + row(1, {"序号", "户号", "户名", "区域", "楼栋", "单元", "电话", "面积", "单价", "按面积"}) +
        row(2, {"1", "B1", "甲", "东区", "", "", "", "", "", "是"}) + row(3, {"2", "B2", "乙", "东区", "", "", "", "", "", "是"}) +
        "<row r=\"4\"><c r=\"A4\"><v>3</v></c><c r=\"B4\" t=\"s\"><v>7</v></c></row>" +
        row(5, {"4", "B5", "丙", "东区", "", "", "", "", "", "是"}) + "</sheetData>";
    const QString path = env_->folder.path("broken.xlsx");
    QVERIFY(testsupport::WriteZip(path, testsupport::XlsxPackage(sheet, "<si><t>户</t></si>")));
    const ImportOutcome outcome = import(path);
    QCOMPARE(outcome.report(), QString("已导入2户，跳过0行（没有户号）。\n"
                                       "第4行之后的内容无法读取（第4行的文字在共享字符串表中不存在），以后的行没有导入。"));
    QCOMPARE(rows("select hh,hm from d_khmcb order by iid"), (QStringList{"B1|甲", "B2|乙"}));
  }

  // A text the database cannot keep is refused with its row and column before anything of
  // that row is written; the household it names keeps its stored row.
  void unstorableText() {
    exec("insert into d_khmcb(xh,hh,hm) values(3,'K2','保留')");
    const QString path = env_->folder.path("nul.xlsx");
    QVERIFY(testsupport::WriteXlsxRows(path, {{"序号", "户号", "户名", "区域", "楼栋", "单元", "电话", "面积", "单价", "按面积"},
                                              {"1", "K1", "甲", "东区", "", "", "", "", "", "是"},
                                              {"2", "K2", "乙_x0000_丙", "东区", "", "", "", "", "", "是"}}));
    const ImportOutcome outcome = import(path);
    QCOMPARE(outcome.refused.size(), 1);
    QCOMPARE(outcome.refused[0].row, 3);
    QCOMPARE(outcome.refused[0].column, 3);
    QCOMPARE(outcome.report(), QString("已导入1户，跳过0行（没有户号）。\n以下1行没有导入：\n第3行C列（户名）：含有不能保存的字符"));
    QCOMPARE(rows("select hh,hm from d_khmcb order by hh"), (QStringList{"K1|甲", "K2|保留"}));
  }

  // Workbooks that cannot be imported say why and write nothing; a workbook of headings only
  // imports nothing and is complete.
  void nothingWritten_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("not a workbook") << "text.xlsx" << "不是Excel工作簿";
    QTest::newRow("missing") << "missing.xls" << "无法打开文件";
    QTest::newRow("nine columns") << "nine.xlsx" << "工作表只有9列，住户信息需要10列";
    QTest::newRow("headings only") << "headings.xlsx" << "";
  }
  void nothingWritten() {
    QFETCH(QString, file);
    QFETCH(QString, message);
    exec("insert into d_khmcb(xh,hh,hm) values(1,'101','原有')");
    QFile text(env_->folder.path("text.xlsx"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("户号,户名\n101,张三\n");
    text.close();
    QVERIFY(testsupport::WriteXlsxRows(env_->folder.path("nine.xlsx"),
                                       {{"1", "2", "3", "4", "5", "6", "7", "8", "9"}, {"7", "101", "新名", "", "", "", "", "", "1"}}));
    QVERIFY(testsupport::WriteXlsxRows(env_->folder.path("headings.xlsx"),
                                       {{"序号", "户号", "户名", "区域", "楼栋", "单元", "电话", "面积", "单价", "按面积"}}));
    const ImportOutcome outcome = import(env_->folder.path(file));
    if (message.isEmpty()) {
      QVERIFY(outcome.complete());
      QCOMPARE(outcome.rowsRead, 0);
    } else {
      QVERIFY2(outcome.failure.contains(message), qPrintable(outcome.failure));
      QCOMPARE(outcome.report(), outcome.failure);
    }
    QCOMPARE(households().size(), 1);
    QVERIFY(households().first().startsWith("1|101|原有|"));
  }

  // Goods: each row replaces the goods of its code and name in every warehouse with a row in
  // the warehouse with the empty name, an empty stock and pinyin initials; a row without a
  // code is skipped; the later of two rows wins, and the earlier is named with it.
  void goods() {
    exec("delete from jf_spmcb");
    exec("delete from jf_kcb");
    exec("insert into jf_spmcb(spbh,spmc,dw,jhdj,dj,jf,ckmc) values('G01','洗衣粉','袋',7,10,5,'总仓库')");
    exec("insert into jf_kcb(spbh,spmc,dw,kcsl,kcje,ckmc) values('G01','洗衣粉','袋',10,70,'总仓库')");
    exec("insert into jf_kcb(spbh,spmc,dw,kcsl,kcje,ckmc) values('G01','洗衣粉','袋',3,21,'分仓库')");
    exec("insert into jf_kcb(spbh,spmc,dw,kcsl,kcje,ckmc) values('G03','肥皂','块',1,1,'总仓库')");
    const ImportOutcome outcome =
        charging::ImportGoods(core::dbhouse->qdel, core::dbhouse->qins, goodsXlsx_);
    QVERIFY2(outcome.complete(), qPrintable(outcome.report()));
    QCOMPARE(outcome.skipped, 1);
    QCOMPARE(outcome.report(), QString("导入成功！\n已导入2行，跳过1行（没有商品编号或名称）。\n以下2行没有导入：\n"
                                       "第2行：商品编号和名称与第5行相同，以第5行为准\n第4行：没有商品编号或名称"));
    QCOMPARE(rows("select spbh,spmc,pyzjh,dw,jhdj,dj,jf,ckmc from jf_spmcb order by spbh"),
             (QStringList{"G01|洗衣粉|XYF|袋|9|13|0|", "G02|毛巾|MJ|条|0|6|0|"}));
    QCOMPARE(rows("select spbh,spmc,dw,kcsl,kcje,ckmc from jf_kcb order by spbh,ckmc"),
             (QStringList{"G01|洗衣粉|袋|0|0|", "G02|毛巾|条|0|0|", "G03|肥皂|块|1|1|总仓库"}));
  }
};

QTEST_MAIN(HouseholdImportTest)
#include "test_db_household_import.moc"
