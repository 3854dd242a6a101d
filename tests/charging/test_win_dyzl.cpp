// The import dialog "导入资料信息" on both engines, used as a clerk uses it: clicks on its
// buttons and its link through the window, the questions answered, the file chosen.
#include <QtTest>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "app/TFormmain.h"
#include "platform/Application.h"
#include "charging/TFormdyzl.h"
#include "core/DataModule.h"
#include "platform/Dataset.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/Modal.h"
#include "support/Gestures.h"
#include "support/HandWorkbook.h"
#include "support/TableRows.h"
#include "support/TestSupport.h"

using charging::TFormdyzl;

class DyzlWindowTest : public QObject {
  Q_OBJECT
  std::unique_ptr<testsupport::ProgramEnvironment> env_;
  QString xlsx_;
  QList<platform::OpenFileRequest> asked_;
  QString answer_;
  QStringList opened_;

  void exec(const QString& sql) { core::dbhouse->adoacccon.exec(sql); }
  QStringList column(const QString& sql) { return testsupport::TableRows(core::dbhouse->adoacccon, sql); }

  // Runs the dialog; body acts on it as the clerk does. Returns the result it closed with
  // (0 while it stays open).
  int run(const std::function<void(TFormdyzl*)>& body) {
    TFormdyzl dialog;
    platform::Modal::Push([&](QDialog* d) {
      body(static_cast<TFormdyzl*>(d));
      return d->isVisible() ? 0 : d->result();
    });
    return platform::Modal::Exec(&dialog);
  }
  template <typename T>
  static T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(name);
    if (!c) qFatal("no control %s", name);
    return c;
  }

 private slots:
  void initTestCase() {
    ESTATE_REQUIRE_ENGINE();
    env_ = std::make_unique<testsupport::ProgramEnvironment>(false);
    // households.csv as LibreOffice saves it (tests/data/make-workbooks).
    xlsx_ = testsupport::Fixture("households.xlsx");
    QVERIFY(QFile::exists(xlsx_));
    platform::SetProgramFolder(env_->folder.dir());
    platform::setOpenFileNameProvider([this](const platform::OpenFileRequest& r) {
      asked_ << r;
      return answer_;
    });
    platform::Desktop::SetOpener([this](const QString& path) {
      opened_ << path;
      return true;
    });
  }

  void cleanupTestCase() {
    platform::setOpenFileNameProvider({});
    platform::Desktop::SetOpener({});
    platform::SetProgramFolder(QString());
    env_.reset();
  }

  void init() {
    exec("delete from d_khmcb");
    exec("delete from d_djb");
    exec("insert into d_khmcb(xh,hh,hm) values(1,'OLD','原有住户')");
    exec("insert into d_djb(djh,hh,nf,yf) values('SD1','OLD',2024,1)");
    asked_.clear();
    opened_.clear();
    answer_.clear();
    platform::Modal::Reset();
  }

  void layout() {
    run([](TFormdyzl* d) {
      QCOMPARE(d->windowTitle(), QString("导入资料信息"));
      QVERIFY(child<QPushButton>(d, "spSkinButton6")->isVisible());
      QVERIFY(child<QPushButton>(d, "spSkinButton7")->isVisible());
      QVERIFY(!child<QPushButton>(d, "spSkinButton1")->isVisible());
      QVERIFY(!child<QLabel>(d, "Label1")->isVisible());
      QCOMPARE(child<QProgressBar>(d, "pg1")->value(), 0);
      // Each of the two hint lines reads as one line, the second going on where the first ends.
      for (const char* hint : {"Label5", "Label6"}) {
        auto* label = child<QLabel>(d, hint);
        QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()), hint);
      }
      gestures::click(child<QPushButton>(d, "spSkinButton5"));
      QVERIFY(!d->isVisible());
    });
    // The menu's opener makes this dialog, not a placeholder.
    app::TFormmain main;
    std::unique_ptr<QWidget> w(main.createFeatureWindow("TFormdyzl"));
    QVERIFY(qobject_cast<TFormdyzl*>(w.get()));
  }

  // Declining the question asks for no file; cancelling the file dialog imports nothing and
  // says nothing; a chosen workbook is imported and "导入成功！" shown.
  void importHouseholds() {
    testsupport::MessageRecorder messages;
    messages.answer(false);
    run([&](TFormdyzl* d) {
      auto* button = child<QPushButton>(d, "spSkinButton6");
      gestures::click(button);
      QCOMPARE(messages.texts(), QStringList{"您确定要重新导入住户信息吗，如果是，则原有的客户信息数据会被更新"});
      QCOMPARE(messages.messages().last().caption, QString("询问"));
      QVERIFY(asked_.isEmpty());
      gestures::click(button);
      QCOMPARE(asked_.size(), 1);
      QCOMPARE(messages.texts().size(), 2);
      QCOMPARE(column("select hh from d_khmcb"), QStringList{"OLD"});
      answer_ = xlsx_;
      gestures::click(button);
      // The row without a household number and the row whose number comes again further down
      // are named after the import, as the help says; the count is of the households stored.
      QCOMPARE(messages.last(), QString("导入成功！\n已导入4户，跳过1行（没有户号）。\n以下2行没有导入：\n"
                                        "第3行：户号与第7行相同，以第7行为准\n第6行：没有户号"));
      QCOMPARE(child<QProgressBar>(d, "pg1")->value(), 0);
      QVERIFY(button->isEnabled());
      QVERIFY(d->isVisible());
    });
    // The dialog starts in the program folder and offers both kinds of workbook.
    QCOMPARE(QDir(asked_[0].folder).absolutePath(), QDir(env_->folder.dir()).absolutePath());
    QVERIFY(asked_[0].filter.contains("*.xls") && asked_[0].filter.contains("*.xlsx"));
    QCOMPARE(column("select hh from d_khmcb order by hh"), (QStringList{"101", "a-102", "A-103", "B-1", "OLD"}));
  }

  // What cannot be imported, or only in part, is said in one message.
  void incompleteImports() {
    const QString nine = env_->folder.path("nine.xlsx");
    QVERIFY(testsupport::WriteXlsxRows(nine, {{"1", "2", "3", "4", "5", "6", "7", "8", "9"}, {"7", "101"}}));
    const QString partly = env_->folder.path("partly.xlsx");
    QVERIFY(testsupport::WriteXlsxRows(partly, {{"序号", "户号", "户名", "区域", "楼栋", "单元", "电话", "面积", "单价", "按面积"},
                                                {"1", "P1", "甲", "东区"},
                                                {"2", "P2", "乙_x0000_丙", "东区"},
                                                {"3", "", "无户号", "东区"}}));
    testsupport::MessageRecorder messages;
    run([&](TFormdyzl* d) {
      answer_ = nine;
      gestures::click(child<QPushButton>(d, "spSkinButton6"));
      QVERIFY2(messages.last().contains("工作表只有9列"), qPrintable(messages.last()));
      answer_ = partly;
      gestures::click(child<QPushButton>(d, "spSkinButton6"));
    });
    const QString report = messages.last();
    QCOMPARE(report, QString("已导入1户，跳过1行（没有户号）。\n以下2行没有导入：\n第3行C列（户名）：含有不能保存的字符\n"
                             "第4行：没有户号"));
    QCOMPARE(column("select hh from d_khmcb order by hh"), (QStringList{"OLD", "P1"}));
  }

  // A household number that comes again further down the sheet: the last of its rows is
  // stored, each earlier one is named with the row it yielded to, and the count is of the
  // households stored. Letter case does not tell numbers apart; a row refused for a cell keeps
  // the row before it; a number already in the register is no repeat; rows far apart (written
  // in different transactions) are told as rows next to each other. Stored before: OLD.
  void repeatedNumbers_data() {
    QTest::addColumn<QList<QStringList>>("data");  // serial, 户号, 户名 and a phone of each data row
    QTest::addColumn<int>("between");              // rows "G1".. written after the first data row
    QTest::addColumn<QString>("report");
    QTest::addColumn<QStringList>("households");   // hh|hm of the households but the "G" rows
    QTest::newRow("twice")
        << QList<QStringList>{{"1", "R1", "甲"}, {"2", "R2", "乙"}, {"3", "R3", "丙旧"}, {"4", "R4", "丁"},
                              {"5", "R5", "戊"}, {"6", "R3", "丙新"}}
        << 0
        << "导入成功！\n已导入5户，跳过0行（没有户号）。\n以下1行没有导入：\n第4行：户号与第7行相同，以第7行为准"
        << QStringList{"OLD|原有住户", "R1|甲", "R2|乙", "R3|丙新", "R4|丁", "R5|戊"};
    QTest::newRow("three times, in other letter case")
        << QList<QStringList>{{"1", "a-1", "甲"}, {"2", "B-2", "乙"}, {"3", "A-1", "丙"}, {"4", "a-1", "丁"}} << 0
        << "导入成功！\n已导入2户，跳过0行（没有户号）。\n以下2行没有导入：\n"
           "第2行：户号与第5行相同，以第5行为准\n第4行：户号与第5行相同，以第5行为准"
        << QStringList{"a-1|丁", "B-2|乙", "OLD|原有住户"};
    QTest::newRow("a number already stored")
        << QList<QStringList>{{"1", "old", "新名"}, {"2", "N1", "甲"}} << 0 << "导入成功！"
        << QStringList{"N1|甲", "old|新名"};
    QTest::newRow("beside a skipped and a refused row")
        << QList<QStringList>{{"1", "S1", "甲"}, {"2", "", "无号"}, {"3", "S1", "乙"}, {"4", "S3", "丙"},
                              {"5", "S3", "丁", QString(31, '1')}}
        << 0
        << "已导入2户，跳过1行（没有户号）。\n以下3行没有导入：\n第2行：户号与第4行相同，以第4行为准\n"
           "第3行：没有户号\n第6行G列（电话）：超过30个字符"
        << QStringList{"OLD|原有住户", "S1|乙", "S3|丙"};
    QTest::newRow("far apart")
        << QList<QStringList>{{"1", "F1", "远旧"}, {"2", "F2", "乙"}, {"3", "F1", "远新"}} << 10000
        << "导入成功！\n已导入10002户，跳过0行（没有户号）。\n以下1行没有导入：\n"
           "第2行：户号与第10004行相同，以第10004行为准"
        << QStringList{"F1|远新", "F2|乙", "OLD|原有住户"};
  }
  void repeatedNumbers() {
    QFETCH(QList<QStringList>, data);
    QFETCH(int, between);
    QFETCH(QString, report);
    QFETCH(QStringList, households);
    QList<QStringList> sheet{{"序号", "户号", "户名", "区域", "楼栋", "单元", "电话", "面积", "单价", "按面积"}};
    for (int i = 0; i < data.size(); ++i) {
      const QStringList& d = data[i];
      sheet.append({d[0], d[1], d[2], "东区", "", "", d.value(3)});
      if (i == 0)
        for (int g = 1; g <= between; ++g) sheet.append({"9", QString("G%1").arg(g), "住户", "东区"});
    }
    const QString path = env_->folder.path("repeats.xlsx");
    QVERIFY(testsupport::WriteXlsxRows(path, sheet));
    answer_ = path;
    testsupport::MessageRecorder messages;
    run([&](TFormdyzl* d) { gestures::click(child<QPushButton>(d, "spSkinButton6")); });
    QCOMPARE(messages.texts().size(), 2);
    QCOMPARE(messages.last(), report);
    QCOMPARE(column("select hh,hm from d_khmcb where hh not like 'G%' order by hh"), households);
    QCOMPARE(column("select count(*) from d_khmcb where hh like 'G%'"), QStringList{QString::number(between)});
  }

  // A long workbook: the bar counts the rows as they are written, the window keeps handling
  // events meanwhile and cannot be closed until the import ends.
  void progressWhileImporting() {
    QList<QStringList> sheet{{"序号", "户号", "户名", "区域", "楼栋", "单元", "电话", "面积", "单价", "按面积"}};
    for (int i = 1; i <= 3000; ++i) sheet.append({QString::number(i), QString("L%1").arg(i), "住户", "东区"});
    const QString path = env_->folder.path("long.xlsx");
    QVERIFY(testsupport::WriteXlsxRows(path, sheet));
    answer_ = path;
    testsupport::MessageRecorder messages;
    struct Seen {
      int value, maximum;
      bool buttonEnabled, visibleAfterClose;
    };
    QList<Seen> seen;
    run([&](TFormdyzl* d) {
      auto* bar = child<QProgressBar>(d, "pg1");
      auto* button = child<QPushButton>(d, "spSkinButton6");
      QTimer timer;
      timer.setInterval(0);
      QObject::connect(&timer, &QTimer::timeout, d, [&] {
        if (bar->maximum() == 100) return;  // the bar at rest: no import running
        d->close();
        seen.append({bar->value(), bar->maximum(), button->isEnabled(), d->isVisible()});
      });
      timer.start();
      gestures::click(button);
      timer.stop();
      QVERIFY(d->isVisible());
    });
    QCOMPARE(messages.last(), QString("导入成功！"));
    QCOMPARE(column("select count(*) from d_khmcb"), QStringList{"3001"});
    QVERIFY(seen.size() >= 3);
    bool midway = false;
    for (const Seen& s : seen) {
      if (s.value > 1 && s.value < 3001 && s.maximum == 3001) midway = true;
      QVERIFY(!s.buttonEnabled);
      QVERIFY(s.visibleAfterClose);
    }
    QVERIFY(midway);
  }

  // Deleting every household: declined nothing happens; confirmed the register is empty, the
  // documents stay and the dialog closes.
  void deleteAll() {
    testsupport::MessageRecorder messages;
    messages.answer(false);
    messages.answer(true);
    const int result = run([&](TFormdyzl* d) {
      auto* button = child<QPushButton>(d, "spSkinButton7");
      gestures::click(button);
      QCOMPARE(column("select hh from d_khmcb"), QStringList{"OLD"});
      QVERIFY(d->isVisible());
      gestures::click(button);
    });
    QCOMPARE(messages.texts(), (QStringList{"您确定要删除所有住户记录吗？", "您确定要删除所有住户记录吗？", "删除成功！"}));
    QCOMPARE(result, 7);
    QVERIFY(column("select hh from d_khmcb").isEmpty());
    QCOMPARE(column("select djh from d_djb"), QStringList{"SD1"});
  }

  // The link opens the folder of sample workbooks beside the program, which holds one.
  void sampleFolder() {
    run([&](TFormdyzl* d) { gestures::click(child<QLabel>(d, "Label2")); });
    QCOMPARE(opened_, QStringList{env_->folder.dir() + "/导入模板"});
    const QString shipped = QStringLiteral(ESTATE_PROGRAM_DIR "/导入模板/住户信息导入格式.xls");
    QVERIFY2(QFile::exists(shipped), qPrintable(shipped));
  }
};

QTEST_MAIN(DyzlWindowTest)
#include "test_win_dyzl.moc"
