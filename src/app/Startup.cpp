#include "app/Startup.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QTranslator>

#include "platform/Application.h"

namespace app {

namespace {

QPixmap drawIcon(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 64.0, size / 64.0);  // drawn on a 64 x 64 grid

  // The tile.
  QLinearGradient tile(0, 0, 0, 64);
  tile.setColorAt(0, QColor(0x2f, 0x8f, 0xd8));
  tile.setColorAt(1, QColor(0x15, 0x5a, 0x9c));
  p.setPen(Qt::NoPen);
  p.setBrush(tile);
  p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);

  // The house: roof and body, with a door.
  p.setBrush(Qt::white);
  QPainterPath roof;
  roof.moveTo(32, 10);
  roof.lineTo(55, 30);
  roof.lineTo(9, 30);
  roof.closeSubpath();
  p.drawPath(roof);
  p.drawRect(QRectF(15, 29, 34, 24));
  p.setBrush(QColor(0x15, 0x5a, 0x9c));
  p.drawRect(QRectF(37, 38, 8, 15));

  // A water drop on the wall: the fees the office charges.
  p.setBrush(QColor(0xf2, 0xb1, 0x1b));
  QPainterPath drop;
  drop.moveTo(24, 34);
  drop.cubicTo(28, 40, 30, 43, 30, 46);
  drop.arcTo(QRectF(18, 40, 12, 12), 0, -180);
  drop.cubicTo(18, 43, 20, 40, 24, 34);
  p.drawPath(drop);
  return pixmap;
}

}  // namespace

namespace {
// The variables the toolkit reads the desktop's locale from; LC_ALL overrides the others.
const char* const kLocaleVariables[] = {"LC_ALL", "LC_TIME", "LC_NUMERIC", "LC_MONETARY", "LC_MESSAGES",
                                        "LC_MEASUREMENT", "LC_COLLATE", "LANG", "LANGUAGE"};
}  // namespace

ChineseDesktopLocale::ChineseDesktopLocale() {
  for (const char* name : kLocaleVariables) {
    if (qEnvironmentVariableIsSet(name)) saved_.append({name, qgetenv(name)});
    else absent_.append(name);
  }
  qputenv("LC_ALL", "zh_CN.UTF-8");
  qputenv("LANG", "zh_CN.UTF-8");
  qputenv("LANGUAGE", "zh_CN");
}

ChineseDesktopLocale::~ChineseDesktopLocale() {
  // The toolkit reads the environment the first time the desktop's locale is asked for.
  (void)QLocale::system().name();
  for (const auto& [name, value] : saved_) qputenv(name.constData(), value);
  for (const QByteArray& name : absent_) qunsetenv(name.constData());
}

namespace {
// Texts of the toolkit that its shipped Chinese translation leaves out: the file types the
// file dialogs show for folders and drives. Asked after the shipped translation finds nothing.
class MissingToolkitTexts : public QTranslator {
 public:
  using QTranslator::QTranslator;
  QString translate(const char* context, const char* source, const char*, int) const override {
    if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
    if (qstrcmp(source, "Folder") == 0) return QStringLiteral("文件夹");
    if (qstrcmp(source, "Drive") == 0) return QStringLiteral("驱动器");
    if (qstrcmp(source, "File") == 0) return QStringLiteral("文件");
    if (qstrcmp(source, "%1 File") == 0) return QStringLiteral("%1 文件");
    return {};
  }
  bool isEmpty() const override { return false; }
};
}  // namespace

bool LoadToolkitTranslations() {
  // Dates, numbers and names in the toolkit's dialogs follow the program's language too.
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  // Installed first, asked last: the shipped translation comes first.
  QCoreApplication::installTranslator(new MissingToolkitTexts(qApp));
  auto* translator = new QTranslator(qApp);
  if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return false;
  }
  return true;
}

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(drawIcon(size));
  return icon;
}

void ConfigureApplication() {
  // Chinese captions need a CJK font; without one every character draws as a box.
  if (QFontDatabase::families().contains(QStringLiteral("WenQuanYi Micro Hei"))) {
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPointSize(QApplication::font().pointSize() > 0 ? QApplication::font().pointSize() : 10);
    QApplication::setFont(font);
  }
  LoadToolkitTranslations();
  QCoreApplication::setApplicationName(QStringLiteral("estatefee"));
  // The title goes to the program's own message boxes, not to the toolkit's display name: the
  // toolkit would append that to every window's title.
  platform::Application::SetTitle(QString::fromUtf8(kProgramTitle));
  QApplication::setWindowIcon(ProgramIcon());
}

}  // namespace app
