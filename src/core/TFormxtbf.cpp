/*
 * Backs up and restores the workstation's local database file. On first show the window sets the
 * backup folder to the program folder's "backup" and shows the restore controls only to the
 * operator whose code is ADMIN. Three radio modes decide which field can be edited. Backup
 * resolves, creates and checks the folder, then refuses the program's "dat" folder and the live
 * file's folder before copying. Restore needs the third mode, a confirmation, and an existing file
 * other than the live one, and it reports each result of RestoreLocalDatabase separately.
 */
#include "core/TFormxtbf.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/DataModule.h"
#include "core/LocalDatabaseFile.h"
#include "core/Tqdljfm.h"
#include "core/helpers/KeyFilters.h"
#include "core/helpers/TBrDateForm.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Messages.h"
#include "platform/Modal.h"
#include "ui_TFormxtbf.h"

using platform::Messages;

namespace core {

namespace {

// Passes letters, digits and backspace (character 8) through unchanged; every other key maps to a
// null QChar.
QChar LetterOrDigitKey(QChar key) { return key.isLetterOrNumber() || key == QChar(8) ? key : QChar(); }

// The same folder or file, however the text spells it (letter case as the program always
// compared it, "..", a trailing "/", links).
bool SamePath(const QString& a, const QString& b) {
  // Two existing paths match when their canonical forms, with links resolved, are equal.
  // Otherwise, or when either is missing, the cleaned absolute paths are compared ignoring case,
  // so "C:/App/backup/" and "c:/app/Backup" match.
  const QFileInfo fa(a), fb(b);
  if (fa.exists() && fb.exists() && fa.canonicalFilePath() == fb.canonicalFilePath()) return true;
  return QDir::cleanPath(fa.absoluteFilePath()).compare(QDir::cleanPath(fb.absoluteFilePath()), Qt::CaseInsensitive) == 0;
}

}  // namespace

TFormxtbf::TFormxtbf(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TFormxtbf>()) {
  ui->setupUi(this);
  setAttribute(Qt::WA_DeleteOnClose);
  // Publishes the instance. The destructor clears it only while it still points here, so deleting
  // an older window never wipes a newer window's pointer.
  Formxtbf = this;

  // A folder is set through "..."; typing takes letters and digits only.
  installKeyFilter(ui->Edit1, LetterOrDigitKey, [](QKeyEvent* key) {
    // Returns false in every case, so this callback only adds a beep for a printable key that is
    // not a letter or digit, typed without Ctrl; Backspace and empty texts stay silent.
    const QString text = key->text();
    if (!text.isEmpty() && key->key() != Qt::Key_Backspace && !(key->modifiers() & Qt::ControlModifier) &&
        !text.at(0).isLetterOrNumber() && text.at(0).isPrint())
      QApplication::beep();
    return false;
  }, WholeText::Free);
  // The "..." beside the restore file shows while its field has the focus.
  AttachDateButton(ui->Edit2, ui->BitBtn5);

  // The three modes form one group, although they stand in two boxes.
  auto* modes = new QButtonGroup(this);
  // One QButtonGroup makes the three buttons mutually exclusive across both boxes, and each click
  // reapplies the field states through ModeClicked.
  for (QRadioButton* mode : {ui->RadioButton1, ui->RadioButton2, ui->rb3}) {
    modes->addButton(mode);
    connect(mode, &QRadioButton::clicked, this, &TFormxtbf::ModeClicked);
  }
  connect(ui->BitBtn4, &QPushButton::clicked, this, [this] { platform::Guarded([this] { ChooseFolder(); }); });
  connect(ui->BitBtn5, &QPushButton::clicked, this, [this] { platform::Guarded([this] { ChooseSource(); }); });
  connect(ui->spb1, &QPushButton::clicked, this, [this] { platform::Guarded([this] { BackupClick(); }); });
  connect(ui->spb2, &QPushButton::clicked, this, [this] { platform::Guarded([this] { RestoreClick(); }); });
  // WA_DeleteOnClose is set, so this close also deletes the window.
  connect(ui->spSkinButton3, &QPushButton::clicked, this, &QWidget::close);
}

TFormxtbf::~TFormxtbf() {
  if (Formxtbf == this) Formxtbf = nullptr;
}

void TFormxtbf::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // FormShow runs on the first show only, so hiding and showing the window again keeps what the
  // clerk changed.
  if (shownOnce_) return;
  shownOnce_ = true;
  FormShow();
}

QString TFormxtbf::ProgramFolder() const {
  const QString folder = dbhouse->LocalProgramFolder();
  // Callers append "backup" or "dat" without a separator, so those names land inside the folder
  // only when the returned text ends with one.
  return folder.isEmpty() ? platform::Application::programFolder() : folder;
}

QString TFormxtbf::LiveFile() const { return dbhouse->bdado.params().sqlitePath; }

// The code is trimmed and upper-cased first, so " admin " and "Admin" both count as the super user
// here.
bool TFormxtbf::ForSuperUser() const { return CurrentOperatorCode.trimmed().toUpper() == QLatin1String("ADMIN"); }

void TFormxtbf::FormShow() {
  ui->Edit1->setText(ProgramFolder() + "backup");
  const bool restore = ForSuperUser();
  // Only ADMIN sees the restore box, its button and the source "..."; ModeClicked then sets which
  // fields are enabled for the checked mode.
  for (QWidget* w : {static_cast<QWidget*>(ui->GroupBox2), static_cast<QWidget*>(ui->spb2)}) w->setVisible(restore);
  ModeClicked();
  ui->BitBtn5->setVisible(restore);
}

void TFormxtbf::ModeClicked() {
  // Mode 1 resets the folder to the default and locks both fields. Mode 2 unlocks only the folder,
  // and the third mode unlocks only the restore source. With no mode checked nothing changes.
  if (ui->RadioButton1->isChecked()) {
    ui->Edit1->setText(ProgramFolder() + "backup");
    ui->Edit1->setEnabled(false);
    ui->Edit2->setEnabled(false);
    ui->BitBtn4->setEnabled(false);
    ui->BitBtn5->setEnabled(false);
  } else if (ui->RadioButton2->isChecked()) {
    ui->Edit1->setEnabled(true);
    ui->BitBtn4->setEnabled(true);
    ui->Edit2->setEnabled(false);
    ui->BitBtn5->setEnabled(false);
    ui->Edit1->setFocus();
  } else if (ui->rb3->isChecked()) {
    ui->Edit2->setEnabled(true);
    ui->BitBtn5->setEnabled(true);
    ui->Edit1->setEnabled(false);
    ui->BitBtn4->setEnabled(false);
    ui->Edit2->setFocus();
  }
}

void TFormxtbf::ChooseFolder() {
  Tqdljfm dialog(this, ui->Edit1->text(), ProgramFolder());
  platform::Modal::Exec(&dialog);
  // Result 6 means the folder dialog was confirmed; any other result leaves the field as it was.
  if (dialog.result() == 6) ui->Edit1->setText(QDir::toNativeSeparators(dialog.SelectedFolder()));
}

void TFormxtbf::ChooseSource() {
  platform::OpenFileRequest request;
  request.owner = this;
  request.caption = QStringLiteral("选择备份的数据库文件");
  request.folder = ProgramFolder() + "backup";
  request.filter = QStringLiteral("数据库文件 (*.db);;db文件 (*.db)");
  const QString file = platform::ChooseOpenFileName(request);
  // An empty result leaves the previous source in the field.
  if (!file.isEmpty()) ui->Edit2->setText(QDir::toNativeSeparators(file));
}

void TFormxtbf::BackupClick() {
  // The third mode is the restore mode; a backup needs the first or the second.
  if (ui->rb3->isChecked()) {
    Messages::Show(QStringLiteral("请您先选择备份路径！"));
    return;
  }
  QString folder = QDir::cleanPath(QDir::fromNativeSeparators(ui->Edit1->text().trimmed()));
  // A bare folder name (all the field lets a clerk type) is a folder of the program folder, not of
  // whatever folder the program happened to be started from.
  if (!folder.isEmpty() && QDir::isRelativePath(folder)) folder = QDir(ProgramFolder()).filePath(folder);
  // A missing folder is created along with its parents. If creation fails, or the text was empty,
  // the check that follows refuses the backup.
  if (!folder.isEmpty() && !QFileInfo(folder).isDir()) QDir().mkpath(folder);
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
    Messages::Info(QStringLiteral("路径不存在，不能备份！"));
    return;
  }
  // Never into the program's database folder, nor over the live file itself.
  if (SamePath(folder, ProgramFolder() + "dat") || SamePath(folder, QFileInfo(LiveFile()).absolutePath())) {
    Messages::Info(QStringLiteral("备份路径不对，不能备份！"));
    return;
  }
  QString error;
  // Every result other than Done gets the same message and keeps the window open; the error text
  // is filled in but not shown.
  if (BackupLocalDatabase(dbhouse->bdado, folder, &error) != LocalFileResult::Done) {
    Messages::Info(QStringLiteral("数据备份出错，请确定退出了所有应用程序！"));
    return;
  }
  Messages::Info(QStringLiteral("数据备份完毕"));
  close();
}

void TFormxtbf::RestoreClick() {
  // This guard sits beside the hidden button: a click from an operator who is not ADMIN does
  // nothing.
  if (!ForSuperUser()) return;
  const QString source = QDir::fromNativeSeparators(ui->Edit2->text().trimmed());
  // The source must be filled in and the third mode checked; the text is taken with forward
  // slashes.
  if (!ui->rb3->isChecked() || source.isEmpty()) {
    Messages::Show(QStringLiteral("请您先选择需恢复的源数据路径！"));
    return;
  }
  // The confirmation comes before the file check, so the operator confirms first and may only then
  // learn that the file is missing.
  if (!Messages::Ask(QStringLiteral("您确定要恢复数据吗?数据如果被恢复,则原有的数据将被覆盖,且不可重新恢复!"),
                     QStringLiteral("提示")))
    return;
  if (!QFileInfo(source).isFile()) {
    Messages::Info(QStringLiteral("以前备份的路径或文件找不到,不能恢复！"));
    return;
  }
  // A source that is the live database file itself is refused.
  if (SamePath(source, LiveFile())) {
    Messages::Info(QStringLiteral("以前备份的路径或文件不对，不能备份！"));
    return;
  }
  QString error;
  // Only Done closes the window. NotADatabase says the existing data is unchanged, while InUse and
  // CopyFailed share one message advising the operator to exit and log in again.
  switch (RestoreLocalDatabase(dbhouse->bdado, source, &error)) {
    case LocalFileResult::Done:
      Messages::Info(QStringLiteral("数据已经恢复!"));
      close();
      return;
    case LocalFileResult::NotADatabase:
      Messages::Info(QStringLiteral("以前备份的文件已经损坏或不是本系统的数据文件，不能恢复！原有的数据没有改变。"));
      return;
    case LocalFileResult::InUse:
    case LocalFileResult::CopyFailed:
      Messages::Info(
          QStringLiteral("出错!系统恢复数据时,应关闭所有数据表,建议您先退出本系统,再登录进行恢复!"));
      return;
  }
}

}  // namespace core
