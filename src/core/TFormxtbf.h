#pragma once
// "数据备份与恢复": copies the workstation's local database file to a backup folder (the
// program folder's "backup" by default, or a chosen folder), and, for the super user, puts a
// backup copy back in its place.

#include <QWidget>
#include <memory>

namespace Ui {
class TFormxtbf;
}

namespace core {

class TFormxtbf : public QWidget {
  Q_OBJECT
 public:
  explicit TFormxtbf(QWidget* parent = nullptr);
  ~TFormxtbf() override;

  std::unique_ptr<Ui::TFormxtbf> ui;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  void ModeClicked();
  void ChooseFolder();     // "..." beside the backup folder
  void ChooseSource();     // "..." beside the file to restore from
  void BackupClick();      // "备份"
  void RestoreClick();     // "恢复"
  QString ProgramFolder() const;
  QString LiveFile() const;
  bool ForSuperUser() const;

  bool shownOnce_ = false;
};

// The window's instance variable: set while the window exists.
inline TFormxtbf* Formxtbf = nullptr;

}  // namespace core
