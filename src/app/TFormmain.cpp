/*
 * Main window: it numbers nothing itself but turns menu items and navigation buttons into feature
 * windows, looked up by class name in createFeatureWindow. A feature opens either as a maximised
 * or normal MDI child, tracked one per class in instances_, or as a modal dialog that owns and
 * deletes the window on return. Before an MDI window opens, the other children close, except
 * TFormftgl. Navigation buttons are allowed only while a named menu action is enabled. On first
 * show the local database is opened, and one second later the login runs; a failed open or a
 * failed login closes the window.
 */
#include "app/TFormmain.h"

#include "charging/TFormdjgl.h"
#include "core/TFormqtcs.h"
#include "core/TFormxtbf.h"
#include "core/TFormxtcsh.h"
#include "core/TFormzxbz.h"
#include "core/Tuserfm.h"
#include "core/Tyhsqglfm.h"
#include "points/TFormckdbcx.h"
#include "points/TFormckpd.h"
#include "points/TFormftgl.h"
#include "points/TFormgscx.h"
#include "points/TFormgsgl.h"
#include "points/TFormgsqx.h"
#include "points/TFormhkcx.h"
#include "points/TFormhkgl.h"
#include "points/TFormjfdhcx.h"
#include "points/TFormkccx.h"
#include "points/TFormkhdhtj.h"
#include "points/TFormkhjfcx.h"
#include "points/TFormspcx.h"
#include "points/TFormxhtj.h"
#include "points/TFormxsckcx.h"
#include "points/TFormygcx.h"
#include "points/TFormygyjcx.h"
#include "charging/TFormdyzl.h"
#include "charging/TFormsbyhgl.h"
#include "charging/TFormdzcx.h"
#include "charging/TFormsdcx.h"
#include "charging/TFormsfhzcx.h"
#include "charging/TFormsfxmgl.h"

#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/DataModule.h"
#include "core/Tloginfm.h"
#include "platform/Application.h"
#include "platform/Db.h"
#include "platform/Desktop.h"
#include "platform/EnterKey.h"
#include "platform/Messages.h"
#include "platform/Modal.h"
#include "ui_TFormmain.h"

namespace app {

// Read by FeatureCaption to find menu texts; the destructor clears it only when it still points at
// the window being destroyed.
TFormmain* Formmain = nullptr;

namespace {

// How a menu item opens its feature.
enum class Opening { Mdi, Modal, ModalAfterClosingChildren };

// item is the object name of a QAction that is a direct child of the main window; className is the
// key createFeatureWindow knows.
struct MenuFeature {
  const char* item;
  const char* className;
  Opening opening;
};

// Every menu item that opens a feature window.
const MenuFeature kMenuFeatures[] = {
    {"s_khzlgl", "TFormsbyhgl", Opening::Mdi},
    {"N18", "TFormsfxmgl", Opening::Mdi},
    {"s_qtsz", "TFormqtcs", Opening::Mdi},
    {"N2", "TFormdyzl", Opening::ModalAfterClosingChildren},
    {"N5", "TFormygcx", Opening::Mdi},
    {"N6", "TFormspcx", Opening::Mdi},
    {"N13", "TFormdjgl", Opening::Mdi},
    {"s_rccl", "TFormftgl", Opening::Mdi},
    {"N17", "TFormckpd", Opening::Mdi},
    {"N21", "TFormckdbcx", Opening::Mdi},
    {"N24", "TFormgsgl", Opening::Modal},
    {"N25", "TFormgsqx", Opening::Modal},
    {"N26", "TFormhkgl", Opening::Modal},
    {"N27", "TFormgscx", Opening::Mdi},
    {"N29", "TFormhkcx", Opening::Mdi},
    {"s_sjtj", "TFormsdcx", Opening::Mdi},
    {"s_xhmxcx", "TFormsfhzcx", Opening::Mdi},
    {"s_jfdhcx", "TFormjfdhcx", Opening::Mdi},
    {"N19", "TFormkhjfcx", Opening::Mdi},
    {"N8", "TFormygyjcx", Opening::Mdi},
    {"N11", "TFormkhdhtj", Opening::Mdi},
    {"N15", "TFormxsckcx", Opening::Mdi},
    {"N16", "TFormkccx", Opening::Mdi},
    {"N31", "TFormdzcx", Opening::Mdi},
    {"s_xzczy", "Tuserfm", Opening::Mdi},
    {"s_czysqgl", "Tyhsqglfm", Opening::Mdi},
    {"s_sjbf", "TFormxtbf", Opening::Mdi},
    {"s_csh", "TFormxtcsh", Opening::Mdi},
};

// Pairs a class name with a fixed caption, for FeatureCaption.
struct ClassCaption {
  const char* className;
  const char* caption;
};

// Captions for the windows of features that are reached other than by a menu item.
const ClassCaption kExtraCaptions[] = {
    {"TFormzxbz", "在线帮助"},
    {"TFormxhtj", "数据统计"},
};

// The member side's menu entries (and their separators), hidden unless the program is started
// with --member-side.
const char* const kMemberSideItems[] = {"N5",  "N6",  "s_rccl", "N12", "N17", "N20", "N21", "N23",
                                        "N24", "N25", "N26",    "N28", "N27", "N29", "s_jfdhcx", "N19",
                                        "N7",  "N8",  "N11",    "N14", "N15", "N16"};

// Actions turned into separators by the constructor; N12, N20, N23, N28, N7 and N14 are also
// member-side items, so ShowMemberSide reveals them with their entries.
const char* const kSeparators[] = {"N12", "N20", "N23", "N28", "N7", "N14", "N30", "N3", "N116", "N1"};

// Empty for a null pointer or a subwindow that OpenMdi did not tag.
QString featureClassOf(QMdiSubWindow* sub) { return sub ? sub->property("featureClass").toString() : QString(); }

// A window counts as open until it was closed (its deletion may come later).
bool isOpen(const QPointer<QMdiSubWindow>& sub) {
  // The QPointer goes null once the frame is deleted; the hidden checks catch the time between an
  // accepted close and that deferred deletion, when the frame or its widget is hidden but still
  // exists.
  return sub && !sub->isHidden() && sub->widget() && !sub->widget()->isHidden();
}

}  // namespace

// setupUi runs first: the name and separator steps below and the wiring at the end all find
// actions and widgets by object name.
TFormmain::TFormmain(QWidget* parent) : QMainWindow(parent), ui(std::make_unique<Ui::TFormmain>()) {
  ui->setupUi(this);
  setObjectName("Formmain");
  // Closing the main window (n22, a failed login, RequestTermination) only hides it, so Formmain
  // and ui stay valid afterwards.
  setAttribute(Qt::WA_DeleteOnClose, false);

  // Top-level items carry their component name on their action too, so every menu item is
  // found by name the same way (grants, guards, tests).
  for (QMenu* menu : ui->MainMenu1->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
    menu->menuAction()->setObjectName(menu->objectName());
  // Names without a matching action are skipped.
  for (const char* name : kSeparators)
    if (QAction* a = findChild<QAction*>(name, Qt::FindDirectChildrenOnly)) a->setSeparator(true);

  // Background: a soft gradient over the whole client area of the frame.
  QLinearGradient gradient(0, 0, 1, 1);
  // In this mode 0..1 spans the area's size, so the gradient always runs corner to corner,
  // whatever the area's size.
  gradient.setCoordinateMode(QGradient::StretchToDeviceMode);
  gradient.setColorAt(0.0, QColor(0xe8, 0xf1, 0xfa));
  gradient.setColorAt(0.55, QColor(0xc9, 0xdd, 0xf0));
  gradient.setColorAt(1.0, QColor(0x9f, 0xc3, 0xe4));
  ui->mdiArea->setBackground(QBrush(gradient));

  // Single shot of one second: started once by FormShow, it fires Timer1Timer once.
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(1000);
  Timer1->setSingleShot(true);
  connect(Timer1, &QTimer::timeout, this, &TFormmain::Timer1Timer);

  // The member side stays hidden until ShowMemberSide.
  core::TFormqtcs::MemberSideGroupsShown = false;

  // The panel title is built before wireNavigationPanel, which only connects buttons that setupUi
  // created.
  buildStatusBar();
  buildPanelTitle();
  wireMenu();
  wireNavigationPanel();
}

TFormmain::~TFormmain() {
  if (Formmain == this) Formmain = nullptr;
}

QMdiArea* TFormmain::mdiArea() const { return ui->mdiArea; }

// Panels 0 and 2 hold fixed captions; 1 and 3 start empty for the values beside them; panel 4 has
// no minimum width and stretch factor 1, so it takes the rest of the bar.
void TFormmain::buildStatusBar() {
  const QString texts[5] = {QStringLiteral("当前操作员："), QString(), QStringLiteral("日期："), QString(), QString()};
  const int widths[5] = {110, 120, 60, 120, 0};
  for (int i = 0; i < 5; ++i) {
    auto* label = new QLabel(texts[i], ui->sb1);
    label->setObjectName(QString("sb1_%1").arg(i));
    if (i == 0 || i == 2) label->setAlignment(Qt::AlignCenter);
    if (widths[i] > 0) label->setMinimumWidth(widths[i]);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    panels_[i] = label;
    ui->sb1->addWidget(label, i == 4 ? 1 : 0);
  }
}

// Out of range, e.g. index 5 or -1, gives an empty string rather than touching panels_.
QString TFormmain::statusPanel(int index) const {
  return index >= 0 && index < 5 ? panels_[index]->text() : QString();
}

// Out-of-range indexes are ignored.
void TFormmain::setStatusPanel(int index, const QString& text) {
  if (index >= 0 && index < 5) panels_[index]->setText(text);
}

// The panel's title strip: the caption and the roll button that folds the panel to a strip.
void TFormmain::buildPanelTitle() {
  // Replaces the dock's own title bar with a caption and the roll button.
  auto* title = new QWidget(ui->ExPanel1);
  title->setObjectName("ExPanel1Title");
  auto* row = new QHBoxLayout(title);
  row->setContentsMargins(6, 3, 3, 3);
  auto* caption = new QLabel(QStringLiteral("导航向导"), title);
  caption->setObjectName("ExPanel1Caption");
  QFont f = caption->font();
  f.setBold(true);
  caption->setFont(f);
  auto* roll = new QToolButton(title);
  roll->setObjectName("ExPanel1Roll");
  roll->setText(QStringLiteral("«"));
  roll->setAutoRaise(true);
  row->addWidget(caption, 1);
  row->addWidget(roll);
  ui->ExPanel1->setTitleBarWidget(title);
  // Folding hides body and caption and fixes the width to the button's hint plus 10; setFixedWidth
  // set both bounds, so unfolding has to reset the minimum and the maximum.
  connect(roll, &QToolButton::clicked, this, [this, caption, roll] {
    panelFolded_ = !panelFolded_;
    ui->ExPanel1Body->setVisible(!panelFolded_);
    caption->setVisible(!panelFolded_);
    roll->setText(panelFolded_ ? QStringLiteral("»") : QStringLiteral("«"));
    if (panelFolded_) {
      ui->ExPanel1->setFixedWidth(roll->sizeHint().width() + 10);
    } else {
      ui->ExPanel1->setMinimumWidth(0);
      ui->ExPanel1->setMaximumWidth(QWIDGETSIZE_MAX);
    }
  });
  // Every push button in the panel body gets a font two points larger.
  for (QPushButton* b : ui->ExPanel1Body->findChildren<QPushButton*>()) {
    QFont bf = b->font();
    bf.setPointSize(bf.pointSize() + 2);
    b->setFont(bf);
  }
}

// Items missing from the UI are skipped; the class name is copied into a QString so each lambda
// holds its own copy.
void TFormmain::wireMenu() {
  for (const MenuFeature& f : kMenuFeatures) {
    QAction* action = findChild<QAction*>(f.item, Qt::FindDirectChildrenOnly);
    if (!action) continue;
    const QString className = f.className;
    switch (f.opening) {
      case Opening::Mdi:
        connect(action, &QAction::triggered, this, [this, className] { OpenMdi(className); });
        break;
      case Opening::Modal:
        connect(action, &QAction::triggered, this, [this, className] { OpenModal(className, false); });
        break;
      case Opening::ModalAfterClosingChildren:
        connect(action, &QAction::triggered, this, [this, className] { OpenModal(className, true); });
        break;
    }
  }
  // N4: the online help closes every window, the customer desk too.
  connect(ui->N4, &QAction::triggered, this, [this] {
    CloseOtherForms();
    OpenMdi("TFormzxbz");
  });
  // N9 opens the help folder on the desktop; n22 closes the main window.
  connect(ui->N9, &QAction::triggered, this, &TFormmain::openHelpFolder);
  connect(ui->n22, &QAction::triggered, this, &QWidget::close);
}

// The permission is the enabled state of the menu action named guardItem; a missing action also
// counts as refused, and the user is told so.
bool TFormmain::guardAllows(const char* guardItem) {
  QAction* guard = findChild<QAction*>(guardItem, Qt::FindDirectChildrenOnly);
  if (guard && guard->isEnabled()) return true;
  platform::Messages::Show(QStringLiteral("您没有此操作权限"));
  return false;
}

// Each button checks its guard action at click time, so enabling or disabling menu actions later
// changes what the buttons allow; the guard pointers refer to string literals, so capturing them
// is valid.
void TFormmain::wireNavigationPanel() {
  struct PanelButton {
    QPushButton* button;
    const char* guard;
    const char* className;
  };
  const PanelButton buttons[] = {
      {ui->spSkinButton8, "N18", "TFormsfxmgl"}, {ui->spSkinButton13, "s_khzlgl", "TFormsbyhgl"},
      {ui->spSkinButton1, "N13", "TFormdjgl"},   {ui->spSkinButton6, "s_sjtj", "TFormsdcx"},
      {ui->spSkinButton7, "N31", "TFormdzcx"},   {ui->spSkinButton5, "s_sjtj", "TFormxhtj"},
      {ui->spSkinButton2, "s_jfdhcx", "TFormjfdhcx"}, {ui->spSkinButton3, "N31", "TFormdzcx"},
  };
  for (const PanelButton& b : buttons) {
    const char* guard = b.guard;
    const QString className = b.className;
    connect(b.button, &QPushButton::clicked, this, [this, guard, className] {
      if (guardAllows(guard)) OpenMdi(className);
    });
  }
  // The import from the panel leaves the open windows in place.
  connect(ui->spSkinButton4, &QPushButton::clicked, this, [this] {
    // Unlike menu item N2, which opens the same class, this passes false: the open MDI windows are
    // left in place.
    if (guardAllows("N2")) OpenModal("TFormdyzl", false);
  });
}

// Actions missing from the UI are skipped; only these three panel buttons belong to the member
// side.
void TFormmain::ShowMemberSide() {
  for (const char* name : kMemberSideItems)
    if (QAction* a = findChild<QAction*>(name, Qt::FindDirectChildrenOnly)) a->setVisible(true);
  for (QPushButton* b : {ui->spSkinButton5, ui->spSkinButton2, ui->spSkinButton3}) b->setVisible(true);
  // The settings the member side's windows read: points rates and warehouses.
  core::TFormqtcs::MemberSideGroupsShown = true;
}

// Hands the program folder's "帮助说明" folder to the desktop to open.
void TFormmain::openHelpFolder() { platform::Desktop::Open(platform::ProgramFolder() + QStringLiteral("帮助说明")); }

// Fixed captions win first; then the text of the menu action that opens the class, when Formmain
// exists and the action is found; otherwise the class name itself. E.g. "TFormzxbz" gives "在线帮助",
// "TFormdjgl" gives N13's text, an unknown "Foo" gives "Foo".
QString TFormmain::FeatureCaption(const QString& className) {
  for (const ClassCaption& c : kExtraCaptions)
    if (className == QLatin1String(c.className)) return QString::fromUtf8(c.caption);
  if (Formmain) {
    for (const MenuFeature& f : kMenuFeatures)
      if (className == QLatin1String(f.className))
        if (QAction* a = Formmain->findChild<QAction*>(f.item, Qt::FindDirectChildrenOnly)) return a->text();
  }
  return className;
}

// Returns a new, unparented window that the caller owns, or nullptr for an unknown name, which
// makes OpenMdi return nullptr and OpenModal return 0.
QWidget* TFormmain::createFeatureWindow(const QString& className) {
  if (className == QLatin1String("TFormdjgl")) return new charging::TFormdjgl;
  if (className == QLatin1String("Tuserfm")) return new core::Tuserfm;
  if (className == QLatin1String("TFormqtcs")) return new core::TFormqtcs;
  if (className == QLatin1String("TFormxtbf")) return new core::TFormxtbf;
  if (className == QLatin1String("TFormxtcsh")) return new core::TFormxtcsh;
  if (className == QLatin1String("TFormzxbz")) return new core::TFormzxbz;
  if (className == QLatin1String("Tyhsqglfm")) return new core::Tyhsqglfm;
  if (className == QLatin1String("TFormftgl")) return new points::TFormftgl;
  if (className == QLatin1String("TFormygcx")) return new points::TFormygcx;
  if (className == QLatin1String("TFormspcx")) return new points::TFormspcx;
  if (className == QLatin1String("TFormxhtj")) return new points::TFormxhtj;
  if (className == QLatin1String("TFormjfdhcx")) return new points::TFormjfdhcx;
  if (className == QLatin1String("TFormygyjcx")) return new points::TFormygyjcx;
  if (className == QLatin1String("TFormkhdhtj")) return new points::TFormkhdhtj;
  if (className == QLatin1String("TFormkhjfcx")) return new points::TFormkhjfcx;
  if (className == QLatin1String("TFormxsckcx")) return new points::TFormxsckcx;
  if (className == QLatin1String("TFormkccx")) return new points::TFormkccx;
  if (className == QLatin1String("TFormckpd")) return new points::TFormckpd;
  if (className == QLatin1String("TFormckdbcx")) return new points::TFormckdbcx;
  if (className == QLatin1String("TFormgsgl")) return new points::TFormgsgl;
  if (className == QLatin1String("TFormgsqx")) return new points::TFormgsqx;
  if (className == QLatin1String("TFormhkgl")) return new points::TFormhkgl;
  if (className == QLatin1String("TFormgscx")) return new points::TFormgscx;
  if (className == QLatin1String("TFormhkcx")) return new points::TFormhkcx;
  if (className == QLatin1String("TFormdyzl")) return new charging::TFormdyzl;
  if (className == QLatin1String("TFormsbyhgl")) return new charging::TFormsbyhgl;
  if (className == QLatin1String("TFormsfxmgl")) return new charging::TFormsfxmgl;
  if (className == QLatin1String("TFormsdcx")) return new charging::TFormsdcx;
  if (className == QLatin1String("TFormsfhzcx")) return new charging::TFormsfhzcx;
  if (className == QLatin1String("TFormdzcx")) return new charging::TFormdzcx;
  return nullptr;
}

// value() does not insert an entry; a window only hidden by a close in progress counts as closed.
QWidget* TFormmain::featureWindow(const QString& className) const {
  const QPointer<QMdiSubWindow> sub = instances_.value(className);
  return isOpen(sub) ? sub->widget() : nullptr;
}

// TFormftgl always stays, and hidden frames are skipped. A frame whose window refuses to close
// keeps its entry in instances_. Deletion after close is deferred, so the pointers in the copied
// list stay valid during the loop.
void TFormmain::CloseChildForms() {
  for (QMdiSubWindow* sub : ui->mdiArea->subWindowList()) {
    const QString className = featureClassOf(sub);
    if (className == QLatin1String("TFormftgl") || sub->isHidden()) continue;
    // The close clears the instance variable at once, so the class can be opened afresh.
    if (sub->close()) instances_.remove(className);
  }
}

// Same as CloseChildForms, but TFormftgl closes too.
void TFormmain::CloseOtherForms() {
  for (QMdiSubWindow* sub : ui->mdiArea->subWindowList()) {
    if (sub->isHidden()) continue;
    if (sub->close()) instances_.remove(featureClassOf(sub));
  }
}

// CloseChildForms also closes the requested class, so reopening e.g. TFormdjgl builds a fresh
// window; the existing one is reused only if it refused to close, or if it is TFormftgl.
QWidget* TFormmain::OpenMdi(const QString& className) {
  CloseChildForms();
  // operator[] inserts a null entry when the class is new; an unknown class leaves that null entry
  // behind and returns nullptr below.
  QPointer<QMdiSubWindow>& slot = instances_[className];
  if (!isOpen(slot)) {
    QWidget* window = createFeatureWindow(className);
    if (!window) return nullptr;
    // Both the window and its frame delete themselves on close; isOpen and the QPointer cope with
    // that.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Windows built as top-level windows (dialogs, for example) become plain widgets so the
    // subwindow can hold them.
    if (window->windowType() != Qt::Widget) window->setWindowFlags(Qt::Widget);
    QMdiSubWindow* sub = ui->mdiArea->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setProperty("featureClass", className);
    // A window that closes itself (its own exit button) takes its frame along.
    window->installEventFilter(this);
    platform::InstallEnterRule(window);
    // Stored before showing, so the entry exists while the window's show handling runs.
    slot = sub;
    // mdiShowNormal and mdiNoCaptionButtons are dynamic properties the feature window sets on
    // itself.
    if (window->property("mdiShowNormal").toBool()) {
      // A small window without caption buttons at the child-window position.
      sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
      sub->adjustSize();
      sub->move(core::ChildFormLeft, core::ChildFormTop);
      sub->show();
    } else {
      // A window without caption buttons shows none in the menu bar either while maximised.
      if (window->property("mdiNoCaptionButtons").toBool())
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
      sub->showMaximized();
    }
  }
  // Either the window just created or the one still open from before.
  return slot->widget();
}

// Returns what Modal::Exec returns, or 0 for an unknown class. Either the unique_ptr deletes a
// dialog on return, or the window is released into the wrapper's layout and deleted with the
// wrapper.
int TFormmain::OpenModal(const QString& className, bool closeChildrenFirst) {
  if (closeChildrenFirst) CloseChildForms();
  std::unique_ptr<QWidget> window(createFeatureWindow(className));
  if (!window) return 0;
  std::unique_ptr<QDialog> wrapper;
  QDialog* dialog = qobject_cast<QDialog*>(window.get());
  if (!dialog) {
    // A window that is not a dialog runs inside one.
    wrapper = std::make_unique<QDialog>(this);
    wrapper->setWindowTitle(window->windowTitle());
    auto* layout = new QVBoxLayout(wrapper.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // Deletion is left to the wrapper, which deletes the window with itself when OpenModal
    // returns.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    layout->addWidget(window.release());
    wrapper->resize(480, 300);
    dialog = wrapper.get();
  } else {
    // Keeps the dialog's own window flags, so it stays a separate window while parented to the
    // main window.
    dialog->setParent(this, dialog->windowFlags());
  }
  return platform::Modal::Exec(dialog);
}

// Only windows that OpenMdi filtered reach here with a subwindow parent; other watched objects
// pass straight to the base class.
bool TFormmain::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Close) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(static_cast<QWidget*>(watched)->parentWidget())) {
      // Whether the window accepted its close is known only after its own handler ran.
      QTimer::singleShot(0, sub, [sub] {
        // Runs with sub as context, so it is dropped if the frame is already deleted; it closes
        // the frame only when the window ended up hidden, i.e. it accepted its close.
        if (!sub->isHidden() && (!sub->widget() || sub->widget()->isHidden())) sub->close();
      });
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// The first show alone runs FormShow; later shows after a hide do not.
void TFormmain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!formShown_) {
    formShown_ = true;
    FormShow();
  }
}

// First display: open the workstation's local database, then launch the login one second later.
void TFormmain::FormShow() {
  // A missing data module is reported the same way as a failed open.
  try {
    if (!core::dbhouse) throw platform::DbError("no data module");
    core::dbhouse->OpenLocal(platform::ProgramFolder());
  } catch (const platform::DbError& e) {
    // What was wrong goes to the failure log (a failure the engine reported is there already).
    if (!e.logged()) platform::LogDbFailure(QStringLiteral("bddata error"), e.message());
    // The user is shown the same short message whatever the cause.
    platform::Messages::Show(QStringLiteral("bddata error"));
    // The login timer is never started on this path.
    RequestTermination();
    return;
  }
  Timer1->start();
}

// The login dialog lives in its own scope, so it is destroyed before LoginSucceeded is read; a
// failed login closes the main window.
void TFormmain::Timer1Timer() {
  Timer1->stop();
  {
    core::Tloginfm login(this);
    platform::Modal::Exec(&login);
  }
  if (!core::LoginSucceeded) close();
}

// Posting the close and the quit with a zero delay on this window means they run from the event
// loop, and not at all if the window is destroyed first.
void TFormmain::RequestTermination() {
  // Leaves the message loop once it regains control (also when asked before it started).
  QTimer::singleShot(0, this, [this] {
    close();
    QCoreApplication::quit();
  });
}

}  // namespace app
