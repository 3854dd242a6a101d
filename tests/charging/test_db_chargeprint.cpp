// Charge receipt and notice printing: the local print buffer filled from the editor's fields
// and from listed documents, in the five variants; the template choice; the print-choice
// dialog; the rendered receipts; and the render rate of a large batch.

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <memory>

#include "charging/ChargePrint.h"
#include "charging/TFormdyts.h"
#include "core/DataModule.h"
#include "core/Schema.h"
#include "core/Settings.h"
#include "core/helpers/MoneyCapitals.h"
#include "platform/Application.h"
#include "platform/Dataset.h"
#include "platform/Modal.h"
#include "platform/Report.h"
#include "platform/ReportPreview.h"
#include "platform/Text.h"
#include "support/TestSupport.h"

using charging::ChargeVariant;
using platform::Dataset;

Q_DECLARE_METATYPE(ChargeVariant)

namespace {

const char* const kReceiptTitle = "阳光花园物业管理处收费收据";
const char* const kNoticeTitle = "阳光花园物业管理处缴费通知单";
const QStringList kPropertyColumns = {"wymj", "wydj", "wysl", "wyje", "wybz", "lwymj", "lwydj", "lwysl", "lwyje", "lwybz"};

// A stand-in for the charge document editor: its fields under their component names.
class FakeEditor : public QWidget {
 public:
  FakeEditor() {
    gb1 = new QGroupBox(this);
    gb1->setObjectName("gb1");
    for (int i = 1; i <= 34; ++i) {
      auto* e = new QLineEdit(i >= 28 && i <= 31 ? static_cast<QWidget*>(gb1) : this);
      e->setObjectName(QString("Edit%1").arg(i));
    }
    for (int i = 1; i <= 13; ++i) {
      if (i == 12) continue;  // the property remark is the edit field "combobox12"
      auto* c = new QComboBox(this);
      c->setEditable(true);
      c->setObjectName(QString("ComboBox%1").arg(i));
    }
    for (const char* n : {"esbzsm", "edbzsm", "exmbzsm1", "exmbzsm2", "exmbzsm3", "exmbzsm4"})
      (new QLineEdit(this))->setObjectName(n);
    (new QLineEdit(gb1))->setObjectName("combobox12");
    fillDocument();
  }
  void set(const QString& name, const QString& text) {
    QWidget* w = findChild<QWidget*>(name);
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(text);
    else if (auto* c = qobject_cast<QComboBox*>(w)) c->setEditText(text);
    else qFatal("no field %s", qPrintable(name));
  }
  QString get(const QString& name) const { return findChild<QLineEdit*>(name)->text(); }

  // A document as the save leaves it: every numeric field holds a number.
  void fillDocument() {
    const QList<std::pair<const char*, const char*>> values = {
        {"Edit1", "2024"}, {"ComboBox1", "05"}, {"Edit2", "SG-88"}, {"Edit8", "2024-05-20"},
        {"Edit3", "SD2405200010001"}, {"Edit5", "7"}, {"Edit4", "A-101"}, {"Edit6", "张三<&>"},
        {"Edit7", "阳光花园"}, {"Edit33", "1栋"}, {"Edit34", "2单元"},
        {"Edit9", "100"}, {"Edit10", "120"}, {"Edit11", "20"}, {"Edit12", "0"}, {"Edit13", "20"},
        {"Edit14", "2.5"}, {"Edit15", "50"}, {"Edit16", "300"}, {"Edit17", "400"}, {"Edit18", "100"},
        {"Edit19", "0"}, {"Edit20", "100"}, {"Edit21", "0.6"}, {"Edit22", "60"},
        {"ComboBox2", "wsf"}, {"ComboBox6", "卫生费"}, {"Edit23", "10"}, {"Edit24", "0"}, {"Edit25", "0"},
        {"Edit26", "0"}, {"Edit27", "240.50"}, {"Edit28", "80"}, {"Edit29", "1.5"}, {"Edit30", "1"},
        {"Edit31", "120.5"}, {"combobox12", "一个月"}, {"ComboBox10", "收费员甲"}, {"ComboBox11", "操作员乙"},
        {"Edit32", "五月份费用"}, {"esbzsm", "4月20日至5月20日"}, {"edbzsm", "峰谷合计"}, {"exmbzsm1", "楼道保洁"},
    };
    for (const auto& [name, text] : values) set(name, QString::fromUtf8(text));
    gb1->setVisible(true);
  }
  QGroupBox* gb1;
};

// Expected printed total and the input of the capitals for the editor document above.
struct Expected {
  double zje;
  QString capitalsInput;
};
Expected EditorExpected(ChargeVariant v) {
  switch (v) {
    case ChargeVariant::All: return {240.5, "240.50"};
    case ChargeVariant::WaterElectricity: return {110, "110"};
    case ChargeVariant::Water: return {50, "50"};
    case ChargeVariant::Electricity: return {60, "60"};
    case ChargeVariant::Property: return {130.5, "130.5"};
  }
  return {};
}

QString PdfText(const QString& pdf) {
  QProcess p;
  p.start("pdftotext", {pdf, "-"});
  p.waitForFinished(120000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

class TestChargePrint : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<testsupport::ProgramEnvironment> env_;
  std::unique_ptr<testsupport::MessageRecorder> messages_;
  std::unique_ptr<Dataset> buffer_;

  // The buffer's rows in household-serial order.
  Dataset& readBuffer() {
    buffer_->Close();
    buffer_->SetSQL("select * from d_djbdy order by xh, djh");
    buffer_->Open();
    return *buffer_;
  }
  int bufferCount() { return readBuffer().RecordCount(); }

  // A preview handler that records its page count and closes it.
  static void expectPreview(int* pages) {
    platform::Modal::Push([pages](QDialog* d) {
      auto* preview = qobject_cast<platform::ReportPreview*>(d);
      *pages = preview ? preview->pageCount() : -1;
      return 7;
    });
  }

  void insertDocument(const QVariantHash& values) {
    QStringList cols = values.keys();
    QStringList params;
    for (const QString& c : cols) params << ":" + c;
    Dataset& q = core::dbhouse->qins;
    q.Close();
    q.ClearSQL();
    q.AddSQL("insert into d_djb(" + cols.join(',') + ") values(" + params.join(',') + ")");
    for (const QString& c : cols) q.SetParam(c, values.value(c));
    q.ExecSQL();
  }

  // Four listed documents: printable, audited, shf NULL, printable and ticked.
  void listDocuments() {
    core::dbhouse->adoacccon.exec("delete from d_djb");
    const QVariantHash base = {{"nf", 2024}, {"yf", 4}, {"drq", QDate(2024, 4, 30)}, {"xqmc", QString("阳光花园")},
                               {"dmc", QString("3栋")}, {"dymc", QString("1单元")}, {"czy", QString("操作员乙")},
                               {"sfy", QString("收费员甲")}, {"sfxz", false}};
    QVariantHash r1 = base;
    r1.insert({{"djh", QString("SD2404300010001")}, {"xh", 2}, {"hh", QString("B-2")}, {"hm", QString("李四")},
               {"sje", 12.5}, {"dje", 7.0}, {"xmlb1", QString("卫生费")}, {"xmje1", 3.0}, {"wyje", 0.0},
               {"wymj", 90.0}, {"zje", 22.5}, {"shf", QString("否")}, {"lxdh", QString("13800000000")}});
    QVariantHash r2 = base;
    r2.insert({{"djh", QString("SD2404300010002")}, {"xh", 3}, {"hm", QString("审核户")}, {"zje", 5.0},
               {"shf", QString("是")}, {"sfxz", true}});
    QVariantHash r3 = base;
    r3.insert({{"djh", QString("SD2404300010003")}, {"xh", 4}, {"hm", QString("空审核户")}, {"zje", 5.0},
               {"shf", QVariant()}, {"sfxz", true}});
    QVariantHash r4 = base;
    r4.insert({{"djh", QString("SD2404300010004")}, {"xh", 1}, {"hh", QString("A-1")}, {"hm", QString("王五")},
               {"sje", 20.0}, {"dje", QVariant()}, {"xmje1", 5.0}, {"xmje2", 1.5}, {"wymj", 80.0}, {"wydj", 1.5},
               {"wysl", 1.0}, {"wyje", 120.0}, {"wybz", QString("季度")}, {"zje", 146.5}, {"shf", QString("否")},
               {"sfxz", true}});
    for (const QVariantHash& r : {r1, r2, r3, r4}) insertDocument(r);
    Dataset& list = core::dbhouse->qdjcx;
    list.Close();
    list.SetSQL("select * from d_djb order by djh");
    list.Open();
  }

 private slots:
  void initTestCase() {
    ESTATE_REQUIRE_ENGINE();
    messages_ = std::make_unique<testsupport::MessageRecorder>();
    env_ = std::make_unique<testsupport::ProgramEnvironment>();
    core::GlobalSettings->strdybtr = QString::fromUtf8(kReceiptTitle);
    core::GlobalSettings->strdytzd = QString::fromUtf8(kNoticeTitle);
    core::GlobalSettings->s_dydx = "1";
    buffer_ = std::make_unique<Dataset>(core::dbhouse->bdado, "buffer");

    // The build lays the templates out beside the test programs, as beside the program.
    QVERIFY(QFileInfo::exists(platform::Application::programFolder() + "report/st.html"));
  }
  void cleanupTestCase() {
    buffer_.reset();
    env_.reset();
  }
  void init() {
    messages_->clear();
    platform::Modal::Reset();
    core::GlobalSettings->s_dydx = "1";
  }

  void variants_data() {
    QTest::addColumn<ChargeVariant>("v");
    // Whether the variant's receipt carries the property block (area, price, quantity, fee,
    // remark and their labels): the all-items and the property receipts do, the others not.
    QTest::addColumn<bool>("propertyBlock");
    QTest::newRow("all") << ChargeVariant::All << true;
    QTest::newRow("water and electricity") << ChargeVariant::WaterElectricity << false;
    QTest::newRow("water") << ChargeVariant::Water << false;
    QTest::newRow("electricity") << ChargeVariant::Electricity << false;
    QTest::newRow("property") << ChargeVariant::Property << true;
  }

  // The editor's document in the buffer: one row, its columns, the variant's total and
  // capitals, the property block only in the long variants; the preview opens on it.
  void editorPrintFillsBuffer_data() { variants_data(); }
  void editorPrintFillsBuffer() {
    QFETCH(ChargeVariant, v);
    QFETCH(bool, propertyBlock);
    FakeEditor editor;
    int pages = 0;
    expectPreview(&pages);
    QVERIFY(charging::PrintEditorDocument(v, &editor, nullptr));
    QCOMPARE(messages_->texts(), QStringList());
    QCOMPARE(pages, 1);

    Dataset& b = readBuffer();
    QCOMPARE(b.RecordCount(), 1);
    QCOMPARE(b.FieldByName("djh").AsString(), QString("SD2405200010001"));
    QCOMPARE(b.FieldByName("nf").AsInteger(), 2024);
    QCOMPARE(b.FieldByName("yf").AsInteger(), 5);
    QCOMPARE(b.FieldByName("xh").AsInteger(), 7);
    QCOMPARE(b.FieldByName("drq").AsString(), QString("2024-05-20"));
    QCOMPARE(b.FieldByName("hm").AsString(), QString("张三<&>"));
    QCOMPARE(b.FieldByName("sdj").AsFloat(), 2.5);
    QCOMPARE(b.FieldByName("dje").AsFloat(), 60.0);
    QCOMPARE(b.FieldByName("xmmc1").AsString(), QString("wsf"));
    QCOMPARE(b.FieldByName("xmlb1").AsString(), QString("卫生费"));
    QCOMPARE(b.FieldByName("xmbzsm1").AsString(), QString("楼道保洁"));
    QCOMPARE(b.FieldByName("sbzsm").AsString(), QString("4月20日至5月20日"));
    QCOMPARE(b.FieldByName("czy").AsString(), QString("操作员乙"));
    QCOMPARE(b.FieldByName("sfy").AsString(), QString("收费员甲"));
    QCOMPARE(b.FieldByName("gsmc").AsString(), QString::fromUtf8(kReceiptTitle));
    QVERIFY(!b.FieldByName("lxdh").IsNull());
    QCOMPARE(b.FieldByName("lxdh").AsString(), QString());
    const Expected e = EditorExpected(v);
    QCOMPARE(b.FieldByName("zje").AsFloat(), e.zje);
    QCOMPARE(b.FieldByName("zjedx").AsString(), core::MoneyToChineseCapitals(e.capitalsInput));
    if (propertyBlock) {
      const QStringList shown = {"80", "1.5", "1", "120.5", "一个月", "面积:", "单价:", "数量:", "物业费:", "备注:"};
      for (int i = 0; i < kPropertyColumns.size(); ++i)
        QCOMPARE(b.FieldByName(kPropertyColumns[i]).AsString(), shown[i]);
    } else {
      for (const QString& c : kPropertyColumns) QVERIFY2(b.FieldByName(c).IsNull(), qPrintable(c));
    }
  }

  // Printed totals in figures and capitals, spelled out for a few cases.
  void capitalsOfTotals() {
    FakeEditor editor;
    QCOMPARE(charging::EditorBufferRow(ChargeVariant::WaterElectricity, &editor).value("zjedx").toString(),
             QString("壹佰壹拾元整"));
    QCOMPARE(charging::EditorBufferRow(ChargeVariant::Water, &editor).value("zjedx").toString(), QString("伍拾元整"));
    // The all-items total text goes to the capitals unchanged; the others as the number's text.
    editor.set("Edit15", "100.50");
    editor.set("Edit22", "0");
    QCOMPARE(charging::EditorBufferRow(ChargeVariant::WaterElectricity, &editor).value("zjedx").toString(),
             core::MoneyToChineseCapitals("100.5"));
    QCOMPARE(charging::EditorBufferRow(ChargeVariant::All, &editor).value("zjedx").toString(),
             core::MoneyToChineseCapitals("240.50"));
  }

  // Hidden property block: empty texts in the long variants; the property total still counts
  // the property fee. Empty property fields of a long variant become "0" first.
  void hiddenPropertyBlock() {
    FakeEditor editor;
    editor.gb1->setVisible(false);
    const charging::BufferRow all = charging::EditorBufferRow(ChargeVariant::All, &editor);
    for (const QString& c : kPropertyColumns) {
      QVERIFY(all.contains(c));
      QCOMPARE(all.value(c).toString(), QString());
      QVERIFY(!all.value(c).toString().isNull());
    }
    QCOMPARE(charging::EditorBufferRow(ChargeVariant::Property, &editor).value("zje").toDouble(), 130.5);

    editor.set("Edit28", "");
    editor.set("Edit31", "");
    int pages = 0;
    expectPreview(&pages);
    QVERIFY(charging::PrintEditorDocument(ChargeVariant::Property, &editor, nullptr));
    QCOMPARE(editor.get("Edit28"), QString("0"));
    QCOMPARE(editor.get("Edit31"), QString("0"));
    QCOMPARE(readBuffer().FieldByName("zje").AsFloat(), 10.0);
    QCOMPARE(readBuffer().FieldByName("wymj").AsString(), QString());
  }

  // Two prints in a row: only the second's row; a key field missing or a text that does not
  // convert stops the print with its message and leaves the buffer as it was.
  void refusedPrintsKeepTheBuffer() {
    FakeEditor editor;
    int pages = 0;
    expectPreview(&pages);
    QVERIFY(charging::PrintEditorDocument(ChargeVariant::All, &editor, nullptr));
    editor.set("Edit6", "第二户");
    editor.set("Edit5", "9");
    expectPreview(&pages);
    QVERIFY(charging::PrintEditorDocument(ChargeVariant::Water, &editor, nullptr));
    QCOMPARE(bufferCount(), 1);
    QCOMPARE(readBuffer().FieldByName("hm").AsString(), QString("第二户"));

    struct Case {
      const char* field;
      const char* text;
      const char* message;  // exact message, or a part of it
    };
    const Case cases[] = {
        {"Edit1", "", "年份不能为空！"},       {"ComboBox1", "", "月份不能为空！"},
        {"Edit8", "", "日期不能为空！"},       {"Edit3", "", "自动单号不能为空！"},
        {"Edit5", "", "序号不能为空！"},       {"Edit4", "", "户号不能为空！"},
        {"Edit1", "二〇二四", "Edit1"},        {"ComboBox1", "五月", "ComboBox1"},
        {"Edit8", "2024-13-45", "Edit8"},      {"Edit10", "12O", "Edit10"},
        {"Edit27", "", "Edit27"},              {"Edit23", "abc", "Edit23"},
    };
    for (const Case& c : cases) {
      FakeEditor bad;
      bad.set(c.field, QString::fromUtf8(c.text));
      messages_->clear();
      bool opened = false;
      platform::Modal::Push([&](QDialog*) { opened = true; return 7; });
      QVERIFY2(!charging::PrintEditorDocument(ChargeVariant::All, &bad, nullptr), c.field);
      QVERIFY(!opened);
      platform::Modal::Reset();
      QCOMPARE(messages_->messages().size(), 1);
      QVERIFY2(messages_->last().contains(QString::fromUtf8(c.message)), qPrintable(messages_->last()));
      QCOMPARE(bufferCount(), 1);
      QCOMPARE(readBuffer().FieldByName("hm").AsString(), QString("第二户"));
    }
  }

  // The management family: rows not audited (or only ticked ones), today's date, the title
  // by receipt or notice, the property block by wyje, the variant's total.
  void listPrintFillsBuffer_data() {
    QTest::addColumn<ChargeVariant>("v");
    QTest::addColumn<bool>("notice");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<double>("zjeOfWangWu");
    QTest::addColumn<double>("zjeOfLiSi");
    QTest::addColumn<bool>("propertyBlock");
    QTest::newRow("all, receipts") << ChargeVariant::All << false << false << 146.5 << 22.5 << true;
    QTest::newRow("water and electricity, notices") << ChargeVariant::WaterElectricity << true << false << 20.0 << 19.5 << false;
    QTest::newRow("water, ticked receipts") << ChargeVariant::Water << false << true << 20.0 << -1.0 << false;
    QTest::newRow("electricity, ticked notices") << ChargeVariant::Electricity << true << true << 0.0 << -1.0 << false;
    QTest::newRow("property, receipts") << ChargeVariant::Property << false << false << 126.5 << 3.0 << true;
  }
  void listPrintFillsBuffer() {
    QFETCH(ChargeVariant, v);
    QFETCH(bool, notice);
    QFETCH(bool, ticked);
    QFETCH(double, zjeOfWangWu);
    QFETCH(double, zjeOfLiSi);
    QFETCH(bool, propertyBlock);
    listDocuments();
    int pages = 0;
    expectPreview(&pages);
    QVERIFY(charging::PrintListDocuments(v, core::dbhouse->qdjcx, notice, ticked, nullptr));
    QCOMPARE(messages_->texts(), QStringList());
    const int rows = ticked ? 1 : 2;
    QCOMPARE(pages, rows);  // two copies of each document on its own sheet

    Dataset& b = readBuffer();
    QCOMPARE(b.RecordCount(), rows);
    const QString title = QString::fromUtf8(notice ? kNoticeTitle : kReceiptTitle);
    // Row 1: 王五 (xh 1), property fee 120.
    QCOMPARE(b.FieldByName("hm").AsString(), QString("王五"));
    QCOMPARE(b.FieldByName("drq").AsDate(), testsupport::Today());
    QCOMPARE(b.FieldByName("gsmc").AsString(), title);
    QCOMPARE(b.FieldByName("lxdh").AsString(), QString());
    QVERIFY(!b.FieldByName("dje").IsNull());  // NULL in the list prints as 0
    QCOMPARE(b.FieldByName("dje").AsFloat(), 0.0);
    QCOMPARE(b.FieldByName("sds1").AsFloat(), 0.0);
    QCOMPARE(b.FieldByName("zje").AsFloat(), zjeOfWangWu);
    QCOMPARE(b.FieldByName("zjedx").AsString(), core::MoneyToChineseCapitals(platform::FloatToText(zjeOfWangWu)));
    if (propertyBlock) {
      const QStringList shown = {"80", "1.5", "1", "120", "季度", "面积:", "单价:", "数量:", "物业费:", "备注:"};
      for (int i = 0; i < kPropertyColumns.size(); ++i) QCOMPARE(b.FieldByName(kPropertyColumns[i]).AsString(), shown[i]);
    } else {
      for (const QString& c : kPropertyColumns) QVERIFY(b.FieldByName(c).IsNull());
    }
    if (rows == 2) {
      b.Next();  // 李四 (xh 2): wyje 0, so the block is empty in the long variants
      QCOMPARE(b.FieldByName("hm").AsString(), QString("李四"));
      QCOMPARE(b.FieldByName("lxdh").AsString(), QString());
      QCOMPARE(b.FieldByName("zje").AsFloat(), zjeOfLiSi);
      if (propertyBlock)
        for (const QString& c : kPropertyColumns) QCOMPARE(b.FieldByName(c).AsString(), QString());
      else
        for (const QString& c : kPropertyColumns) QVERIFY2(b.FieldByName(c).IsNull(), qPrintable(c));
    }
  }

  // A closed or empty list prints nothing and leaves the buffer alone.
  void emptyListPrintsNothing() {
    FakeEditor editor;
    int pages = 0;
    expectPreview(&pages);
    QVERIFY(charging::PrintEditorDocument(ChargeVariant::All, &editor, nullptr));
    core::dbhouse->qdjcx.Close();
    QVERIFY(!charging::PrintListDocuments(ChargeVariant::All, core::dbhouse->qdjcx, false, false, nullptr));
    core::dbhouse->qdjcx.SetSQL("select * from d_djb where 1=0");
    core::dbhouse->qdjcx.Open();
    QVERIFY(!charging::PrintListDocuments(ChargeVariant::All, core::dbhouse->qdjcx, false, false, nullptr));
    QCOMPARE(bufferCount(), 1);
    QCOMPARE(platform::Modal::Pending(), 0);
  }

  // Template choice by s_dydx, and a missing template reported with its path.
  void templatePath() {
    const QString folder = platform::Application::programFolder() + "report/";
    const std::pair<const char*, const char*> layouts[] = {{"3", ""}, {"1", "_2"}, {"2", "_2"}, {"", "_2"}, {" 3", "_2"}};
    for (const auto& [setting, suffix] : layouts) {
      core::GlobalSettings->s_dydx = setting;
      QCOMPARE(charging::ChargeTemplatePath(ChargeVariant::All), folder + "st" + suffix + ".html");
      QCOMPARE(charging::ChargeTemplatePath(ChargeVariant::WaterElectricity), folder + "stsd" + suffix + ".html");
      QCOMPARE(charging::ChargeTemplatePath(ChargeVariant::Water), folder + "sts" + suffix + ".html");
      QCOMPARE(charging::ChargeTemplatePath(ChargeVariant::Electricity), folder + "std" + suffix + ".html");
      QCOMPARE(charging::ChargeTemplatePath(ChargeVariant::Property), folder + "stwy" + suffix + ".html");
    }
    const QString path = charging::ChargeTemplatePath(ChargeVariant::Property);
    bool opened = false;
    QVERIFY(QFile::rename(path, path + ".away"));
    {
      const auto putBack = qScopeGuard([&] { QFile::rename(path + ".away", path); });
      FakeEditor editor;
      platform::Modal::Push([&](QDialog*) { opened = true; return 7; });
      QVERIFY(!charging::PrintEditorDocument(ChargeVariant::Property, &editor, nullptr));
    }
    QVERIFY(QFileInfo::exists(path));
    QVERIFY(!opened);
    QCOMPARE(messages_->messages().size(), 1);
    QVERIFY(messages_->last().contains(path));
  }

  // The print-choice dialog: preset from strdywz, 1..5 on "确定", 0 on "取消".
  void printChoiceDialog() {
    const std::pair<const char*, int> presets[] = {{"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 5}, {"6", 1}, {"", 1}, {"x", 1}};
    for (const auto& [stored, preset] : presets) {
      core::GlobalSettings->strdywz = stored;
      int shown = 0;
      QString caption;
      platform::Modal::Push([&](QDialog* d) {
        auto* dlg = qobject_cast<charging::TFormdyts*>(d);
        shown = dlg->Choice();
        caption = dlg->windowTitle();
        d->findChild<QRadioButton*>("rb4")->setChecked(true);
        d->findChild<QPushButton*>("BitBtn1")->click();
        return d->result();
      });
      QCOMPARE(charging::AskPrintChoice(nullptr), 4);
      QCOMPARE(shown, preset);
      QCOMPARE(caption, QString("打印提示信息"));
      QCOMPARE(core::GlobalSettings->strdywz, QString(stored));  // the caller stores the choice
    }
    platform::Modal::Push([](QDialog* d) {
      d->findChild<QPushButton*>("BitBtn2")->click();
      return d->result();
    });
    QCOMPARE(charging::AskPrintChoice(nullptr), 0);
    const QStringList captions = {"打印所有收费款项", "打印水电费", "打印水费", "打印电费", "打印物业费"};
    charging::TFormdyts dlg(nullptr);
    for (int i = 0; i < 5; ++i)
      QCOMPARE(dlg.findChild<QRadioButton*>(QString("rb%1").arg(i + 1))->text(), captions[i]);
  }

  // Each variant's template, both layouts, rendered to PDF: the household, the total and
  // its capitals are on the paper.
  void renderedReceipts_data() { variants_data(); }
  void renderedReceipts() {
    QFETCH(ChargeVariant, v);
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) QSKIP("pdftotext not installed");
    FakeEditor editor;
    int pages = 0;
    expectPreview(&pages);
    QVERIFY(charging::PrintEditorDocument(v, &editor, nullptr));
    const Expected e = EditorExpected(v);
    const QString samples = qEnvironmentVariable("ESTATE_REPORT_SAMPLES");
    for (const char* layout : {"3", "1"}) {
      core::GlobalSettings->s_dydx = layout;
      platform::Report report;
      QVERIFY(report.LoadFromFile(charging::ChargeTemplatePath(v)));
      report.Publish("qkdst_s", &core::dbhouse->qkdst);
      const QString pdf = env_->folder.path(QString("%1-%2.pdf").arg(int(v)).arg(layout));
      QVERIFY2(report.ExportPdf(pdf), qPrintable(report.LastError()));
      const QString text = PdfText(pdf);
      QVERIFY2(text.contains("张三<&>"), qPrintable(text));
      QVERIFY2(text.contains(QString::fromUtf8(kReceiptTitle)), qPrintable(text));
      QVERIFY2(text.contains(platform::FloatToText(e.zje)), qPrintable(text));
      QVERIFY2(text.contains(core::MoneyToChineseCapitals(e.capitalsInput)), qPrintable(text));
      if (!samples.isEmpty()) QFile::copy(pdf, samples + "/" + QFileInfo(report.FileName()).completeBaseName() + ".pdf");
    }
  }

  // The receipts that list the further items leave an unused item (no name, amount 0) blank
  // instead of printing "0" in it; a used item prints its name and amount.
  void unusedItemRowsStayBlank_data() {
    QTest::addColumn<ChargeVariant>("v");
    QTest::addColumn<QString>("layout");
    for (const char* layout : {"3", "1"}) {
      QTest::addRow("all items, layout %s", layout) << ChargeVariant::All << QString(layout);
      QTest::addRow("property, layout %s", layout) << ChargeVariant::Property << QString(layout);
    }
  }
  void unusedItemRowsStayBlank() {
    QFETCH(ChargeVariant, v);
    QFETCH(QString, layout);
    FakeEditor editor;  // item 1 卫生费 10; items 2 to 4 without a name, amount 0
    int pages = 0;
    expectPreview(&pages);
    QVERIFY(charging::PrintEditorDocument(v, &editor, nullptr));
    core::GlobalSettings->s_dydx = layout;
    platform::Report report;
    QVERIFY(report.LoadFromFile(charging::ChargeTemplatePath(v)));
    report.Publish("qkdst_s", &core::dbhouse->qkdst);
    report.Prepare();
    const QString html = report.PreparedDocuments().value(0);
    QVERIFY2(html.contains(R"(<td colspan="2">卫生费</td><td align="right">10</td>)"), qPrintable(html));
    QCOMPARE(html.count(R"(<td colspan="2"></td><td align="right"></td>)"), 3);
    QVERIFY(!html.contains(R"(<td colspan="2"></td><td align="right">0</td>)"));
  }

  // A batch of seven documents: all seven in the buffer, and a PDF of three receipts a sheet
  // in one layout (three sheets, the last with one) and one a sheet in the other. How fast a
  // batch renders is measured by the list benchmark (bench_lists, "print").
  void batchFillsOneSheetPerLayout_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("pages");
    QTest::newRow("three a sheet") << "3" << 3;
    QTest::newRow("one a sheet") << "1" << 7;
  }
  void batchFillsOneSheetPerLayout() {
    QFETCH(QString, layout);
    QFETCH(int, pages);
    Dataset& list = core::dbhouse->qdjcx;
    core::dbhouse->adoacccon.exec("delete from d_djb");
    {
      platform::Transaction t(core::dbhouse->adoacccon);
      for (int i = 1; i <= 7; ++i)
        insertDocument({{"djh", QString("SD24050100%1").arg(i, 5, 10, QChar('0'))}, {"nf", 2024}, {"yf", 5},
                        {"xh", i}, {"hh", QString("H-%1").arg(i)}, {"hm", QString("住户%1").arg(i)},
                        {"xqmc", QString("阳光花园")}, {"sds1", 100.0}, {"sds2", 112.0}, {"sdl", 12.0},
                        {"shjsl", 12.0}, {"sdj", 2.5}, {"sje", 30.0}, {"dje", 45.6}, {"xmlb1", QString("卫生费")},
                        {"xmje1", 10.0}, {"wymj", 88.5}, {"wydj", 1.2}, {"wysl", 1.0}, {"wyje", 106.2},
                        {"zje", 191.8}, {"shf", QString("否")}, {"sfxz", false}});
      t.commit();
    }
    list.Close();
    list.SetSQL("select * from d_djb order by djh");
    list.Open();
    int previewPages = 0;
    expectPreview(&previewPages);
    QVERIFY(charging::PrintListDocuments(ChargeVariant::All, list, false, false, nullptr));
    QCOMPARE(messages_->texts(), QStringList());
    QCOMPARE(bufferCount(), 7);
    QCOMPARE(previewPages, 7);  // the preview in the one-a-sheet layout set by init()
    core::GlobalSettings->s_dydx = layout;
    platform::Report report;
    QVERIFY(report.LoadFromFile(charging::ChargeTemplatePath(ChargeVariant::All)));
    report.Publish("qkdst_s", &core::dbhouse->qkdst);
    QVERIFY(report.ExportPdf(env_->folder.path("batch.pdf")));
    QCOMPARE(report.PreparedPageCount(), pages);
    const QString text = PdfText(env_->folder.path("batch.pdf"));
    for (int i = 1; i <= 7; ++i) QVERIFY2(text.contains(QString("住户%1").arg(i)), qPrintable(text));
    const QString samples = qEnvironmentVariable("ESTATE_REPORT_SAMPLES");
    if (!samples.isEmpty()) QFile::copy(env_->folder.path("batch.pdf"), samples + QString("/batch-%1.pdf").arg(layout));
  }
};

QTEST_MAIN(TestChargePrint)
#include "test_db_chargeprint.moc"
