#pragma once
// "确定路径": chooses the backup folder. The chosen folder's path, its sub folders (a double-click
// goes into one, ".." up a level) with its database files beside them, "新建文件夹" and "确定".

#include <QDialog>
#include <memory>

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

  QString programFolder_;
  QString selected_;
};

}  // namespace core
