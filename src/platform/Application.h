#pragma once
// The application object: an error thrown by an event handler (a database or conversion
// error) is shown in a message box and ends that handler, as the windows expect.

#include <QApplication>
#include <functional>

namespace platform {

class Application : public QApplication {
 public:
  Application(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
  // The folder of the running program, with a trailing separator.
  static QString programFolder();
  // The program's title: the caption of message boxes that have none of their own.
  static void SetTitle(const QString& title);
  static QString Title();
};

// The program folder: where the program keeps what it reads and writes beside itself (the
// workstation's local database under dat/, the help and sample-workbook folders), with a
// trailing separator. The folder of the executable unless another was set (a test lays out a
// program folder of its own); an empty folder returns to the executable's.
QString ProgramFolder();
void SetProgramFolder(const QString& folder);

// Every one-line text field of the program (edit fields, editable drop-down boxes, grid cells
// edited in place, the input box) takes at most this many characters, unless its window gives
// it the narrower width of its column: a text that long is no name, number or remark any more,
// and it stays well under what a database index can carry. Read-only fields and the toolkit's
// own dialogs (file names) are left as they are.
inline constexpr int kTextFieldBound = 255;

// Gives a top-level window its preferred size, or less where its screen is smaller (a title bar
// and frame kept free), so that all of it, its buttons included, stays on a small desktop.
void FitOnScreen(QWidget* window, QSize preferred);

// Runs fn; a thrown error is shown as a message box. Returns false when fn threw.
bool Guarded(const std::function<void()>& fn);

}  // namespace platform
