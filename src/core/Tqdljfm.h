#pragma once
// "确定路径": chooses the backup folder. A folder tree (with the database files of the chosen
// folder beside it), the chosen folder's path, "新建文件夹" and "确定".

#include <QDialog>
#include <memory>

class QFileSystemModel;

namespace Ui {
class Tqdljfm;
}

namespace core {

class Tqdljfm : public QDialog {
  Q_OBJECT
 public:
  // start: the folder shown first; programFolder: the program's own folder (its "dat" is refused).
  Tqdljfm(QWidget* owner, const QString& start, const QString& programFolder);
  ~Tqdljfm() override;

  // The folder chosen with "确定" (the dialog closed with 6).
  QString SelectedFolder() const { return selected_; }

  std::unique_ptr<Ui::Tqdljfm> ui;

 private:
  void ShowFolder(const QString& folder);
  void NewFolderClick();
  void OKClick();

  QFileSystemModel* folders_ = nullptr;
  QFileSystemModel* files_ = nullptr;
  QString programFolder_;
  QString selected_;
};

}  // namespace core
