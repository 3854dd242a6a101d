// The checks a charge document passes before anything is written: the required fields in
// their order, and every number and date text the header binds.

#include <QtTest>

#include "charging/ChargeDocument.h"

using charging::ChargeDocumentTexts;

namespace {
ChargeDocumentTexts complete() {
  ChargeDocumentTexts t;
  t.djh = "SD2403050010001";
  t.nf = "2024";
  t.yf = "03";
  t.drq = "2024-03-05";
  t.xh = "7";
  t.hh = "A101";
  for (QString* s : {&t.sds1, &t.sds2, &t.sdl, &t.ssh, &t.shjsl, &t.sdj, &t.sje, &t.dds1, &t.dds2, &t.ddl, &t.dsh,
                     &t.dhjsl, &t.ddj, &t.dje, &t.xmje[0], &t.xmje[1], &t.xmje[2], &t.xmje[3], &t.zje})
    *s = "0";
  t.wymj = t.wydj = t.wysl = t.wyje = "0";
  t.dyf = "否";
  return t;
}
}  // namespace

class TestChargeDocNumbers : public QObject {
  Q_OBJECT
 private slots:
  // Fields are cleared from the end of the required order backwards, so after each step every
  // later field is still empty. The reported field is always the one just cleared, which shows the
  // checks run in the order nf, yf, drq, djh, xh, hh and that the first empty field wins.
  void requiredFieldsInOrder() {
    ChargeDocumentTexts t = complete();
    QCOMPARE(charging::MissingFieldMessage(t), QString());
    t.hh.clear();
    QCOMPARE(charging::MissingFieldMessage(t), QString("户号不能为空！"));
    t.xh.clear();
    QCOMPARE(charging::MissingFieldMessage(t), QString("序号不能为空！"));
    t.djh.clear();
    QCOMPARE(charging::MissingFieldMessage(t), QString("自动单号不能为空！"));
    t.drq.clear();
    QCOMPARE(charging::MissingFieldMessage(t), QString("日期不能为空！"));
    t.yf.clear();
    QCOMPARE(charging::MissingFieldMessage(t), QString("月份不能为空！"));
    t.nf.clear();
    QCOMPARE(charging::MissingFieldMessage(t), QString("年份不能为空！"));
  }

  // An empty field name leaves the complete document unchanged. propertyShown decides whether the
  // property texts such as wymj are converted at all. Each message quotes the label and the
  // refused text.
  void refusedTexts_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("propertyShown");
    QTest::addColumn<QString>("message");
    QTest::newRow("ok") << "" << "" << false << "";
    QTest::newRow("item amount") << "xmje0" << "abc" << false << "项目1金额 'abc' 不是有效的数值";
    QTest::newRow("lone minus reading") << "sds1" << "-" << false << "水费上次读数 '-' 不是有效的数值";
    QTest::newRow("lone point price") << "ddj" << "." << false << "电费单价 '.' 不是有效的数值";
    QTest::newRow("total") << "zje" << "1,5" << false << "总金额 '1,5' 不是有效的数值";
    QTest::newRow("month text") << "yf" << "三月" << false << "月份 '三月' 不是有效的整数";
    QTest::newRow("year fraction") << "nf" << "2024.5" << false << "年份 '2024.5' 不是有效的整数";
    QTest::newRow("date") << "drq" << "2024-02-30" << false << "日期 '2024-02-30' 不是有效的日期(yyyy-mm-dd)";
    QTest::newRow("area when shown") << "wymj" << "x" << true << "面积 'x' 不是有效的数值";
    // With the property block hidden, the same bad area text passes, because it is never
    // converted.
    QTest::newRow("area ignored when hidden") << "wymj" << "x" << false << "";
    // A leading minus on a full number converts, while a lone "-" (the row above) does not.
    QTest::newRow("negative amount is fine") << "sje" << "-20" << false << "";
    QTest::newRow("0.0 is fine") << "dje" << "0.0" << false << "";
  }
  void refusedTexts() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, propertyShown);
    ChargeDocumentTexts t = complete();
    t.propertyShown = propertyShown;
    // Only the fields named in the data rows are mapped here, and they point into t, so writing
    // through them changes the document under test.
    QHash<QString, QString*> fields = {{"xmje0", &t.xmje[0]}, {"sds1", &t.sds1}, {"ddj", &t.ddj}, {"zje", &t.zje},
                                       {"yf", &t.yf},         {"nf", &t.nf},     {"drq", &t.drq}, {"wymj", &t.wymj},
                                       {"sje", &t.sje},       {"dje", &t.dje}};
    // QHash::value returns nullptr for a name missing from this map, so each field named in the
    // data must have an entry.
    if (!field.isEmpty()) *fields.value(field) = text;
    QTEST(charging::ConversionMessage(t), "message");
  }
};

QTEST_MAIN(TestChargeDocNumbers)
#include "test_chargedoc_numbers.moc"
