// The dialogs the toolkit draws, started as the program starts them under a desktop set to the
// C locale: their texts, dates and buttons in Chinese, and message boxes wide enough for their
// caption.
#include <QtTest>

#include <QAbstractItemModel>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QAction>
#include <QTreeView>

#include "app/Startup.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Modal.h"
#include "support/TestSupport.h"

class ToolkitDialogsTest : public QObject {
  Q_OBJECT

  static QStringList buttonTexts(QWidget* dialog) {
    QStringList out;
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
      if (b->isVisible()) out << b->text();
    out.sort();
    return out;
  }

 private slots:
  // The save dialog of the exports lists a folder and a file of a known date: the column titles,
  // the folder's type and the date read in Chinese.
  void fileDialogInChinese() {
    testsupport::TempFolder folder;
    QDir(folder.dir()).mkdir("子目录");
    QFile f(folder.path("旧.xls"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    const QDateTime stamp(QDate(2026, 12, 13), QTime(9, 5));
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    f.close();

    QStringList headers, folderRow, fileRow, buttons;
    platform::Modal::Push([&](QDialog* d) {
      auto* dialog = qobject_cast<QFileDialog*>(d);
      if (!dialog) return 7;
      dialog->setDirectory(folder.dir());
      dialog->setViewMode(QFileDialog::Detail);
      d->show();
      auto* view = d->findChild<QTreeView*>("treeView");
      if (!view) return 7;
      QAbstractItemModel* m = view->model();
      for (int i = 0; i < 100 && m->rowCount(view->rootIndex()) < 2; ++i) QTest::qWait(50);
      for (int c = 0; c < m->columnCount(); ++c) headers << m->headerData(c, Qt::Horizontal).toString();
      for (int r = 0; r < m->rowCount(view->rootIndex()); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c) cells << m->index(r, c, view->rootIndex()).data().toString();
        (cells[0] == "子目录" ? folderRow : fileRow) = cells;
      }
      buttons = buttonTexts(d);
      return 7;
    });
    platform::SaveFileRequest request;
    request.caption = "保存";
    request.filters = QStringList{"Excel files (*.xls)", "Excel files (*.xlsx)"};
    QVERIFY(platform::ChooseSaveFile(request).fileName.isEmpty());
    QCOMPARE(platform::Modal::Pending(), 0);
        QCOMPARE(headers, (QStringList{"名称", "体积", "类型", "修改日期"}));
    QCOMPARE(folderRow.value(2), QString("文件夹"));
    QCOMPARE(fileRow.value(0), QString("旧.xls"));
    QCOMPARE(fileRow.value(3), QString("2026/12/13 09:05"));
    QVERIFY2(buttons.contains("保存(&S)") || buttons.contains("保存"), qPrintable(buttons.join(',')));
    QVERIFY2(buttons.contains("取消"), qPrintable(buttons.join(',')));
  }

  // The print preview of the lists and the print dialog of the reports: their actions, title
  // and buttons in Chinese.
  void printDialogsInChinese() {
    QPrinter printer;
    QPrintPreviewDialog preview(&printer);
    QStringList actions;
    for (QAction* a : preview.findChildren<QAction*>())
      if (!a->text().isEmpty()) actions << a->text();
    for (const char* text : {"打印", "打印设置", "下一页", "上一页", "适应宽度", "放大", "缩小", "纵向", "横向"})
      QVERIFY2(actions.contains(text), qPrintable(actions.join(',')));
    QPrintDialog print(&printer);
    print.show();
    QCOMPARE(print.windowTitle(), QString("打印"));
    QCOMPARE(buttonTexts(&print), (QStringList{"取消", "属性(&R)", "打印(&P)", "选项(&O) >>"}));
  }

  // The line-of-text dialog says 确定 and 取消 and is as wide as its caption needs.
  void inputBoxInChinese() {
    QStringList buttons;
    int width = 0;
    platform::Modal::Push([&](QDialog* d) {
      d->show();
      buttons = buttonTexts(d);
      width = d->width();
      return 7;
    });
    QString text;
    QVERIFY(!platform::InputBox(nullptr, "晟禾物业水电费收费管理系统软件", "卡号", &text));
    QCOMPARE(buttons, (QStringList{"取消", "确定"}));
    QVERIFY2(width >= QFontMetrics(QApplication::font()).horizontalAdvance("晟禾物业水电费收费管理系统软件") + 100,
             qPrintable(QString::number(width)));
  }

  // A message box with a short text and the program's long title is wide enough for the title
  // beside the title bar's icon and buttons (the window manager cut it to "晟禾物业水…理系统软件").
  void messageBoxFitsItsCaption() {
    const QString title = QString::fromUtf8(app::kProgramTitle);
    QMessageBox box;
    box.setWindowTitle(title);
    box.setText("保存成功！");
    box.setIcon(QMessageBox::Information);
    box.addButton("确定", QMessageBox::AcceptRole);
    platform::FitCaption(&box);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const int needed = QFontMetrics(QApplication::font()).horizontalAdvance(title) + 100;
    QVERIFY2(box.width() >= needed, qPrintable(QString("%1 < %2").arg(box.width()).arg(needed)));
    QVERIFY(box.width() <= 1024);
  }
};

int main(int argc, char** argv) {
  // A desktop set to the C locale, as the program meets it.
  qputenv("LC_ALL", "C");
  qputenv("LANG", "C");
  auto chinese = std::make_unique<app::ChineseDesktopLocale>();
  platform::Application application(argc, argv);
  chinese.reset();
  app::ConfigureApplication();
  if (qgetenv("LC_ALL") != "C") qFatal("the desktop's locale was not given back");
  ToolkitDialogsTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "test_toolkit_dialogs.moc"
