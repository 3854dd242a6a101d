// Print templates: placeholders and repeated blocks, escaping, page layouts, missing files,
// PDF output with Chinese text, the modal preview and the designer.

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QRegularExpression>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

#include "support/Gestures.h"
#include "support/TestSupport.h"
#include "platform/Dataset.h"
#include "platform/Db.h"
#include "platform/Modal.h"
#include "platform/Progress.h"
#include "platform/Report.h"
#include "platform/ReportDesigner.h"
#include "platform/ReportPreview.h"

using platform::Report;

namespace {

QString writeFile(const QString& path, const QString& text) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
  f.write(text.toUtf8());
  return path;
}

QString pdfText(const QString& pdf) {
  QProcess p;
  p.start("pdftotext", {"-layout", pdf, "-"});
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

const char* kReceipt =
    "<!--page A4 portrait per-page=%1 copies=%2 margin-mm=8-->\n"
    "<html><body style=\"font-family:'WenQuanYi Micro Hei'\">\n"
    "<!--rows qkdst_s-->\n"
    "<p align=\"center\"><b>{{gsmc}}</b></p><p>户名：{{qkdst_s.hm}} 金额：{{zje}} 序号：{{xh}}</p>\n"
    "<!--/rows-->\n"
    "</body></html>\n";

}  // namespace

class TestReport : public QObject {
  Q_OBJECT

 private:
  testsupport::TempFolder folder_;
  platform::Connection conn_{"report_test"};
  std::unique_ptr<platform::Dataset> ds_;

  // n rows in the buffer-like table t.
  void fill(int n) {
    conn_.exec("delete from t");
    for (int i = 1; i <= n; ++i)
      conn_.exec(QString("insert into t(xh, hm, zje, gsmc) values (%1, '住户%1', %1.5, '阳光物业收费收据')").arg(i));
    ds_->Close();
  }

 private slots:
  void initTestCase() {
    platform::ConnectionParams p;
    p.engine = platform::Engine::SQLite;
    p.sqlitePath = folder_.path("report.db");
    p.createIfMissing = true;
    conn_.open(p);
    conn_.exec("create table t (xh integer, hm text, zje real, gsmc text, bz text)");
    ds_ = std::make_unique<platform::Dataset>(conn_, "qkdst");
    ds_->SetSQL("select * from t order by xh");
  }
  void cleanup() { platform::Modal::Reset(); }

  // Each record of the rows block is one document; fields by qualified and short names.
  void rowsBlockRendersEachRecord() {
    fill(3);
    Report r;
    QVERIFY(r.LoadFromFile(writeFile(folder_.path("r.html"), QString(kReceipt).arg(3).arg(1))));
    r.Publish("qkdst_s", ds_.get());
    r.Prepare();
    const QStringList docs = r.PreparedDocuments();
    QCOMPARE(docs.size(), 3);
    QVERIFY(docs[0].contains("户名：住户1 金额：1.5 序号：1"));
    QVERIFY(docs[2].contains("户名：住户3 金额：3.5 序号：3"));
    QVERIFY(docs[1].contains("<b>阳光物业收费收据</b>"));
    // The wrapper around the block belongs to every document.
    QVERIFY(docs[1].startsWith("<!--page"));
    QVERIFY(docs[1].trimmed().endsWith("</html>"));
  }

  // Values are HTML-escaped; null is empty; floats in the general format; a flowing list
  // repeats its rows block inline.
  void valuesAreEscaped() {
    conn_.exec("delete from t");
    conn_.exec("insert into t(xh, hm, zje, bz) values (1, '<b>A&B</b> \"q\"', 12.50, 'line1\nline2')");
    conn_.exec("insert into t(xh, hm, zje, bz) values (2, NULL, NULL, NULL)");
    ds_->Close();
    Report r;
    QVERIFY(r.LoadFromText("<table><!--rows qkdst_s--><tr><td>[{{hm}}]</td><td>[{{zje}}]</td>"
                           "<td>[{{bz}}]</td><td>[{{nosuch}}]</td></tr><!--/rows--></table>"));
    r.Publish("qkdst_s", ds_.get());
    r.Prepare();
    const QString html = r.PreparedDocuments().value(0);
    QVERIFY2(html.contains("[&lt;b&gt;A&amp;B&lt;/b&gt; &quot;q&quot;]"), qPrintable(html));
    QVERIFY(html.contains("[12.5]"));
    QVERIFY(html.contains("[line1<br/>line2]"));
    QCOMPARE(html.count("[]"), 1 + 3 + 1);  // unknown field on row 1; hm, zje, bz and unknown on row 2
    QCOMPARE(r.PreparedPageCount(), 1);
  }

  // "{{field|hidezero}}" prints a zero as nothing and every other value as it stands; an
  // unknown field format is refused when the template loads.
  void hideZeroFormat() {
    conn_.exec("delete from t");
    conn_.exec("insert into t(xh, hm, zje) values (1, 'a', 0)");
    conn_.exec("insert into t(xh, hm, zje) values (2, 'b', 12.5)");
    conn_.exec("insert into t(xh, hm, zje) values (3, 'c', NULL)");
    conn_.exec("insert into t(xh, hm, zje) values (4, 'd', -0.0)");
    ds_->Close();
    Report r;
    QVERIFY(r.LoadFromText("<!--rows qkdst_s-->[{{zje|hidezero}}|{{ zje | HideZero }}|{{zje}}]<!--/rows-->"));
    r.Publish("qkdst_s", ds_.get());
    r.Prepare();
    const QString html = r.PreparedDocuments().value(0);
    QVERIFY2(html.contains("[||0][12.5|12.5|12.5][||][||0]"), qPrintable(html));
    QVERIFY(!r.LoadFromText("{{zje|blank}}"));
    QVERIFY(r.LastError().contains("blank"));
  }

  // On paper too a zero under "hidezero" prints as nothing, whether the receipt is laid out
  // once and filled record by record or built from its HTML for each record (a field inside a
  // tag forces the latter).
  void hideZeroOnPaper_data() {
    QTest::addColumn<QString>("tagField");
    QTest::newRow("laid out once") << QString();
    QTest::newRow("built per record") << QString(" title=\"{{xh}}\"");
  }
  void hideZeroOnPaper() {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) QSKIP("pdftotext not installed");
    QFETCH(QString, tagField);
    conn_.exec("delete from t");
    conn_.exec("insert into t(xh, hm, zje) values (1, 'a', 0)");
    conn_.exec("insert into t(xh, hm, zje) values (2, 'b', 12.5)");
    ds_->Close();
    Report r;
    QVERIFY(r.LoadFromText("<!--page A5 portrait per-page=1 copies=1 margin-mm=8--><html><body><!--rows qkdst_s-->"
                           "<p" + tagField + ">NO.{{xh}} [{{zje|hidezero}}] [{{zje}}]</p><!--/rows--></body></html>"));
    r.Publish("qkdst_s", ds_.get());
    const QString pdf = folder_.path("hidezero.pdf");
    QVERIFY2(r.ExportPdf(pdf), qPrintable(r.LastError()));
    const QStringList pages = pdfText(pdf).split(QChar('\f'), Qt::SkipEmptyParts);
    QCOMPARE(pages.size(), 2);
    QVERIFY2(pages[0].contains("NO.1 [] [0]"), qPrintable(pages[0]));
    QVERIFY2(pages[1].contains("NO.2 [12.5] [12.5]"), qPrintable(pages[1]));
  }

  // Pages: three documents per sheet, or each document twice on its own sheet.
  void pageCounts_data() {
    QTest::addColumn<int>("perPage");
    QTest::addColumn<int>("copies");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    QTest::newRow("3 per sheet, 7 rows") << 3 << 1 << 7 << 3;
    QTest::newRow("3 per sheet, 6 rows") << 3 << 1 << 6 << 2;
    QTest::newRow("3 per sheet, 1 row") << 3 << 1 << 1 << 1;
    QTest::newRow("2 copies, 7 rows") << 2 << 2 << 7 << 7;
    QTest::newRow("2 copies, no rows") << 2 << 2 << 0 << 0;
  }
  void pageCounts() {
    QFETCH(int, perPage);
    QFETCH(int, copies);
    QFETCH(int, rows);
    QFETCH(int, pages);
    fill(rows);
    Report r;
    QVERIFY(r.LoadFromFile(writeFile(folder_.path("p.html"), QString(kReceipt).arg(perPage).arg(copies))));
    r.Publish("qkdst_s", ds_.get());
    QCOMPARE(r.PageCount(), pages);
  }

  // A flowing list breaks over pages by itself.
  void flowingListPaginates() {
    fill(200);
    Report r;
    QVERIFY(r.LoadFromText("<!--page A4 flow margin-mm=10--><h3>住户清单</h3><table border=1>"
                           "<!--rows qkdst_s--><tr><td>{{xh}}</td><td>{{hm}}</td></tr><!--/rows--></table>"));
    r.Publish("qkdst_s", ds_.get());
    QVERIFY(r.PageCount() >= 3);
  }

  // A missing file is reported with its path; nothing of an earlier template stays.
  void missingTemplateIsReported() {
    fill(1);
    testsupport::MessageRecorder messages;
    Report r;
    QVERIFY(r.LoadFromFile(writeFile(folder_.path("ok.html"), QString(kReceipt).arg(3).arg(1))));
    const QString missing = folder_.path("nosuch_2.html");
    QVERIFY(!r.LoadFromFile(missing));
    QVERIFY(!r.HasTemplate());
    QVERIFY(r.LastError().contains(missing));
    r.Publish("qkdst_s", ds_.get());
    bool previewOpened = false;
    platform::Modal::Push([&](QDialog*) { previewOpened = true; return 0; });
    QCOMPARE(r.ShowReport(nullptr), -1);
    QVERIFY(!previewOpened);
    QCOMPARE(messages.messages().size(), 1);
    QVERIFY(messages.last().contains(missing));
    QVERIFY(!r.ExportPdf(folder_.path("none.pdf")));
    QCOMPARE(r.PageCount(), 0);
  }

  void malformedTemplateIsRefused() {
    Report r;
    QVERIFY(!r.LoadFromText("<!--rows qkdst_s--> {{hm}}"));
    QVERIFY(r.LastError().contains("rows"));
    QVERIFY(!r.LoadFromText("{{hm}}<!--/rows-->"));
    QVERIFY(!r.LoadFromText("<!--page A4 per-page=zero-->"));
    QVERIFY(!r.HasTemplate());
  }

  // The PDF carries the Chinese texts (embedded font with a text mapping).
  void exportPdfHasChineseText() {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) QSKIP("pdftotext not installed");
    fill(4);
    Report r;
    QVERIFY(r.LoadFromFile(writeFile(folder_.path("c.html"), QString(kReceipt).arg(3).arg(1))));
    r.Publish("qkdst_s", ds_.get());
    const QString pdf = folder_.path("c.pdf");
    QVERIFY2(r.ExportPdf(pdf), qPrintable(r.LastError()));
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains("阳光物业收费收据"), qPrintable(text));
    QVERIFY(text.contains("住户1"));
    QVERIFY(text.contains("住户4"));
    QVERIFY(text.contains("4.5"));
    QCOMPARE(text.count(QChar('\f')), 2);  // two pages
  }

  // Many documents are drawn one record at a time, in any order: every page shows its own
  // record (special characters and line breaks as written, the same whether the template is
  // laid out once or built from HTML per record: a field inside a tag forces the latter), a
  // range far into the print reads the right records, and a cancelled PDF is removed.
  void manyDocumentsAreDrawnRecordByRecord_data() {
    QTest::addColumn<QString>("tagField");
    QTest::newRow("laid out once") << QString();
    QTest::newRow("built per record") << QString(" title=\"{{xh}}\"");
  }
  void manyDocumentsAreDrawnRecordByRecord() {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) QSKIP("pdftotext not installed");
    QFETCH(QString, tagField);
    {
      platform::Transaction t(conn_);
      conn_.exec("delete from t");
      conn_.exec("insert into t(xh, hm, zje, bz) with recursive c(i) as (select 1 union all select i + 1 from c "
                 "where i < 2000) select i, '住户' || i || '<&>', i + 0.5, 'first' || i || char(10) || 'second' || i "
                 "from c");
      t.commit();
    }
    ds_->Close();
    Report r;
    QVERIFY(r.LoadFromText("<!--page A5 portrait per-page=1 copies=1 margin-mm=8--><html><body><!--rows qkdst_s-->"
                           "<p" + tagField + ">NO.{{xh}} {{hm}} {{zje}}</p><p>{{bz}}</p><!--/rows--></body></html>"));
    r.Publish("qkdst_s", ds_.get());
    QCOMPARE(r.PageCount(), 2000);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString range = folder_.path("range.pdf");
    printer.setOutputFileName(range);
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(1501, 1503);
    QVERIFY2(r.PrintPrepared(&printer), qPrintable(r.LastError()));
    const QStringList pages = pdfText(range).split(QChar('\f'), Qt::SkipEmptyParts);
    QCOMPARE(pages.size(), 3);
    for (int i = 0; i < 3; ++i) {
      const QString n = QString::number(1501 + i);
      QVERIFY2(pages[i].contains("NO." + n + " 住户" + n + "<&> " + n + ".5"), qPrintable(pages[i]));
      QVERIFY2(pages[i].contains(QRegularExpression("first" + n + "\\s*\\n\\s*second" + n)), qPrintable(pages[i]));
    }

    const QString whole = folder_.path("whole.pdf");
    platform::Progress::SetDelay(0);
    gestures::cancelProgressWhenShown();
    QVERIFY(!r.ExportPreparedPdf(whole));
    platform::Progress::SetDelay(600);
    QVERIFY(r.Cancelled());
    QVERIFY(!QFile::exists(whole));
  }

  // The preview opens through Modal (so a test can act on it), pages through and saves a PDF.
  void previewNavigatesAndSaves() {
    fill(5);
    Report r;
    QVERIFY(r.LoadFromFile(writeFile(folder_.path("v.html"), QString(kReceipt).arg(2).arg(2))));
    r.Publish("qkdst_s", ds_.get());
    const QString pdf = folder_.path("v.pdf");
    int seenPages = 0, afterNext = -1, afterLast = -1;
    bool blank = true;
    platform::Modal::Push([&](QDialog* d) {
      auto* preview = qobject_cast<platform::ReportPreview*>(d);
      if (!preview) return -2;
      seenPages = preview->pageCount();
      d->findChild<QPushButton*>("btnNext")->click();
      afterNext = preview->currentPage();
      d->findChild<QPushButton*>("btnLast")->click();
      afterLast = preview->currentPage();
      const QImage img = preview->pageImage();
      int dark = 0;
      for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2) dark += qGray(img.pixel(x, y)) < 128;
      blank = dark < 100;
      preview->savePdf(pdf);
      return 7;
    });
    QCOMPARE(r.ShowReport(nullptr), 7);
    QCOMPARE(seenPages, 5);
    QCOMPARE(afterNext, 1);
    QCOMPARE(afterLast, 4);
    QVERIFY(!blank);
    QVERIFY(QFile(pdf).size() > 1000);
  }

  // The designer shows the template text, previews edits and saves them to the file.
  void designerEditsAndSaves() {
    fill(2);
    const QString path = writeFile(folder_.path("d.html"), QString(kReceipt).arg(3).arg(1));
    Report r;
    QVERIFY(r.LoadFromFile(path));
    r.Publish("qkdst_s", ds_.get());
    int pagesBefore = -1, pagesAfter = -1;
    platform::Modal::Push([&](QDialog* d) {
      auto* designer = qobject_cast<platform::ReportDesigner*>(d);
      if (!designer) return -2;
      pagesBefore = designer->previewPageCount();
      QString text = designer->editor()->toPlainText();
      text.replace("户名：", "住户名称：").replace("per-page=3 copies=1", "per-page=2 copies=2");
      designer->editor()->setPlainText(text);
      designer->refreshPreview();
      pagesAfter = designer->previewPageCount();
      d->findChild<QPushButton*>("btnSave")->click();
      return 7;
    });
    r.Design(nullptr);
    QCOMPARE(pagesBefore, 1);
    QCOMPARE(pagesAfter, 2);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(f.readAll()).contains("住户名称："));
    QCOMPARE(r.PageCount(), 2);  // the report holds the saved template
    r.Prepare();
    QVERIFY(r.PreparedDocuments().value(0).contains("住户名称：住户1"));
  }
};

QTEST_MAIN(TestReport)
#include "test_report.moc"
