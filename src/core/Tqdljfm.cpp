/*
 * Lets the user walk the folder tree and pick a writable folder, refusing the program's own "dat"
 * folder. Edit1 holds the shown path and is the one piece of state every handler reads. ShowFolder
 * writes Edit1 and refills both lists, and both navigation and folder creation go through
 * ShowFolder. OKClick checks Edit1, stores the result in selected_ and closes with 6.
 */
#include "core/Tqdljfm.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>

#include "platform/Dialogs.h"
#include "platform/Messages.h"
#include "ui_Tqdljfm.h"

using platform::Messages;

namespace core {

Tqdljfm::Tqdljfm(QWidget* owner, const QString& start, const QString& programFolder)
    : QDialog(owner), ui(std::make_unique<Ui::Tqdljfm>()), programFolder_(programFolder) {
  ui->setupUi(this);
  connect(ui->DirectoryListBox1, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    const QString current = ui->Edit1->text();
    // QFileInfo(current).dir() is the folder containing current, so ".." from "/a/b" shows "/a";
    // any other entry is joined onto the shown path.
    ShowFolder(item->text() == QLatin1String("..") ? QFileInfo(current).dir().absolutePath()
                                                   : QDir(current).filePath(item->text()));
  });
  connect(ui->Edit1, &QLineEdit::editingFinished, this, [this] {
    // Text that is not an existing folder stays in the field and leaves the lists unchanged.
    if (QFileInfo(ui->Edit1->text()).isDir()) ShowFolder(ui->Edit1->text());
  });
  connect(ui->BitBtn2, &QPushButton::clicked, this, &Tqdljfm::NewFolderClick);
  connect(ui->BitBtn1, &QPushButton::clicked, this, &Tqdljfm::OKClick);

  ShowFolder(QFileInfo(start).isDir() ? start : programFolder);
}

Tqdljfm::~Tqdljfm() = default;

void Tqdljfm::ShowFolder(const QString& folder) {
  QDir dir(folder);
  const QString path = QDir::cleanPath(dir.absolutePath());
  if (ui->Edit1->text() != path) ui->Edit1->setText(path);
  ui->DirectoryListBox1->clear();
  // A root has no parent, so it gets no ".." entry.
  if (!dir.isRoot()) ui->DirectoryListBox1->addItem("..");
  ui->DirectoryListBox1->addItems(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
  ui->FileListBox1->clear();
  ui->FileListBox1->addItems(dir.entryList({"*.db"}, QDir::Files, QDir::Name | QDir::IgnoreCase));
}

void Tqdljfm::NewFolderClick() {
  QString name;
  if (!platform::InputBox(this, QStringLiteral("新建文件夹"), QStringLiteral("新文件夹名称："), &name)) return;
  name = name.trimmed();
  if (name.isEmpty()) return;
  // A name, not a path: the new folder goes inside the folder shown and nowhere else.
  if (name.contains('/') || name.contains('\\') || name == QLatin1String(".") || name == QLatin1String("..")) {
    Messages::Info(QStringLiteral("文件夹名称不对，不能包含 / 或 \\ ！"));
    return;
  }
  QDir parent(ui->Edit1->text());
  // An existing folder of that name is not an error: the dialog simply goes into it.
  if (!parent.mkdir(name) && !parent.exists(name)) {
    Messages::Info(QStringLiteral("不能在此处新建文件夹！"));
    return;
  }
  ShowFolder(parent.filePath(name));
}

void Tqdljfm::OKClick() {
  const QString folder = QDir::cleanPath(ui->Edit1->text());
  QFileInfo info(folder);
  if (!info.isDir()) {
    Messages::Info(QStringLiteral("路径不存在，请重新选择！"));
    return;
  }
  // A folder the backup could not be written into (read-only media, no permission).
  if (!info.isWritable()) {
    Messages::Error(QStringLiteral("该文件夹是只读的，不能保存!"), QStringLiteral("提示"));
    return;
  }
  selected_ = folder;
  // The program's own database folder is no backup folder: the default one is taken instead.
  const QString dat = QDir::cleanPath(QDir(programFolder_).filePath("dat"));
  // With programFolder "C:/prog", choosing "c:/prog/dat" matches case-insensitively, so selected_
  // becomes "C:/prog/backup" and the dialog still closes with 6; an empty programFolder skips this
  // check.
  if (!programFolder_.isEmpty() && folder.compare(dat, Qt::CaseInsensitive) == 0) {
    Messages::Info(QStringLiteral("不是系统备份路径，错误的路径!"));
    selected_ = QDir::cleanPath(QDir(programFolder_).filePath("backup"));
  }
  done(6);
}

}  // namespace core
