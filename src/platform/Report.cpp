#include "platform/Report.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QDir>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>
#include <map>
#include <vector>

#include "platform/Dataset.h"
#include "platform/Db.h"
#include "platform/DbFailure.h"
#include "platform/Messages.h"
#include "platform/Modal.h"
#include "platform/Progress.h"
#include "platform/ReportDesigner.h"
#include "platform/ReportPreview.h"

namespace platform {

namespace {

// Templates are laid out in CSS pixels (1/96 inch) with resolution-independent font metrics,
// so the preview, the PDF and the printer break lines in the same places.
constexpr double kLayoutDpi = 96.0;
const char* const kFontFamily = "WenQuanYi Micro Hei";

QPaintDevice* layoutDevice() {
  static QImage device = [] {
    QImage img(1, 1, QImage::Format_ARGB32);
    const int dpm = qRound(kLayoutDpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    return img;
  }();
  return &device;
}

struct Segment {
  enum class Kind { Text, Field, Rows };
  Kind kind = Kind::Text;
  QString text;   // Text: the literal HTML
  QString ds;     // Field/Rows: dataset name (lower case); Field may leave it empty
  QString field;  // Field: field name (lower case)
  bool hideZero = false;  // Field "{{name|hidezero}}": a zero prints as nothing
  std::vector<Segment> children;
};

// A published dataset read into memory: values already as HTML-escaped texts.
struct Table {
  QHash<QString, int> index;  // lower-case field name -> column
  QVector<QVector<QString>> rows;
};

using Context = std::vector<std::pair<QString, int>>;  // dataset -> row, innermost last

QString escapeValue(const QString& text) {
  QString s = text.toHtmlEscaped();
  if (s.contains('\n')) {
    s.remove('\r');
    s.replace('\n', QStringLiteral("<br/>"));
  }
  return s;
}

}  // namespace

struct Report::Impl {
  std::vector<Segment> segments;
  ReportPageSetup setup;
  bool loaded = false;

  QHash<QString, Dataset*> published;  // by lower-case name
  QStringList publishOrder;

  // Prepared state.
  bool prepared = false;
  QHash<QString, Table> data;
  QStringList blocks;  // block layout without a document dataset: the HTML of its one document
  // Block layout: the dataset whose records are the documents, read one record at a time.
  Dataset* documents = nullptr;
  QString documentsName;
  size_t documentsBlock = 0;  // the top-level rows block
  int documentCount = 0;
  int builtBlock = -1;
  QString builtHtml;
  // The document laid out once, with a marker character (from U+E000) where each field stands:
  // a record's values replace the markers and are undone after its slots are drawn, instead of
  // building the document from its HTML for every record. Used when every field is a field of
  // the documents' dataset standing in text (not in a tag) and the document repeats no rows.
  // Switching from one record to the next replaces the values in place, in one edit: the
  // document is laid out once per record.
  struct Mark {
    int position;            // where the marker stood in the laid-out template
    int column;              // the field shown there (-1: none)
    bool hideZero;           // "{{name|hidezero}}": a value of 0 stays blank
    QTextCharFormat format;  // the marker's format, which its values take
    int length = 1;          // the length of what stands there now
  };
  std::unique_ptr<QTextDocument> prototype;
  std::vector<Mark> prototypeMarks;  // in document order
  int prototypeShows = -1;           // the record it holds now (-1: markers)
  std::unique_ptr<QTextDocument> flowDoc;
  QString flowHtml;
  int flowPages = 0;

  // ---- template parsing ----
  static bool parse(const QString& text, std::vector<Segment>* out, QString* error) {
    static const QRegularExpression token(
        QStringLiteral(R"(\{\{\s*([A-Za-z_][A-Za-z0-9_]*)(?:\.([A-Za-z_][A-Za-z0-9_]*))?\s*(?:\|\s*([A-Za-z]+)\s*)?\}\})"
                       R"(|<!--\s*rows\s+([A-Za-z_][A-Za-z0-9_]*)\s*-->|<!--\s*/rows\s*-->)"));
    std::vector<std::vector<Segment>*> stack{out};
    std::vector<Segment*> open;
    qsizetype pos = 0;
    auto addText = [&](qsizetype from, qsizetype to) {
      if (to > from) {
        Segment s;
        s.text = text.mid(from, to - from);
        stack.back()->push_back(std::move(s));
      }
    };
    auto it = token.globalMatch(text);
    while (it.hasNext()) {
      const auto m = it.next();
      addText(pos, m.capturedStart());
      pos = m.capturedEnd();
      if (m.capturedLength(1) > 0) {
        Segment s;
        s.kind = Segment::Kind::Field;
        if (m.capturedLength(2) > 0) {
          s.ds = m.captured(1).toLower();
          s.field = m.captured(2).toLower();
        } else {
          s.field = m.captured(1).toLower();
        }
        if (m.capturedLength(3) > 0) {
          if (m.captured(3).compare(QLatin1String("hidezero"), Qt::CaseInsensitive) != 0) {
            *error = QStringLiteral("报表模板格式错误：未知的字段格式 %1").arg(m.captured(3));
            return false;
          }
          s.hideZero = true;
        }
        stack.back()->push_back(std::move(s));
      } else if (m.capturedLength(4) > 0) {
        Segment s;
        s.kind = Segment::Kind::Rows;
        s.ds = m.captured(4).toLower();
        stack.back()->push_back(std::move(s));
        Segment* rows = &stack.back()->back();
        stack.push_back(&rows->children);
      } else {
        if (stack.size() == 1) {
          *error = QStringLiteral("报表模板格式错误：多余的 <!--/rows-->");
          return false;
        }
        stack.pop_back();
      }
    }
    addText(pos, text.size());
    if (stack.size() != 1) {
      *error = QStringLiteral("报表模板格式错误：<!--rows ...--> 缺少对应的 <!--/rows-->");
      return false;
    }
    return true;
  }

  static bool parseSetup(const QString& text, ReportPageSetup* setup, QString* error) {
    static const QRegularExpression page(QStringLiteral(R"(<!--\s*page\b([^>]*?)-->)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = page.match(text);
    if (!m.hasMatch()) return true;
    bool blockLayout = false, flowAsked = false;
    const QStringList words = m.captured(1).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (const QString& raw : words) {
      const QString w = raw.toLower();
      const qsizetype eq = w.indexOf('=');
      const QString key = eq < 0 ? w : w.left(eq);
      const QString value = eq < 0 ? QString() : w.mid(eq + 1);
      bool ok = true;
      if (key == "a4") setup->size = QPageSize::A4;
      else if (key == "a5") setup->size = QPageSize::A5;
      else if (key == "a3") setup->size = QPageSize::A3;
      else if (key == "b5") setup->size = QPageSize::B5;
      else if (key == "letter") setup->size = QPageSize::Letter;
      else if (key == "portrait") setup->orientation = QPageLayout::Portrait;
      else if (key == "landscape") setup->orientation = QPageLayout::Landscape;
      else if (key == "flow") flowAsked = true;
      else if (key == "cut-lines") setup->cutLines = true;
      else if (key == "per-page") { setup->perPage = value.toInt(&ok); blockLayout = true; ok = ok && setup->perPage >= 1; }
      else if (key == "copies") { setup->copies = value.toInt(&ok); blockLayout = true; ok = ok && setup->copies >= 1; }
      else if (key == "margin-mm") { setup->marginMm = value.toDouble(&ok); ok = ok && setup->marginMm >= 0; }
      else ok = false;
      if (!ok) {
        *error = QStringLiteral("报表模板格式错误：页面设置“%1”无法识别").arg(raw);
        return false;
      }
    }
    setup->flow = flowAsked || !blockLayout;
    return true;
  }

  // ---- expansion ----
  QString defaultDataset() const {
    return publishOrder.isEmpty() ? QString() : publishOrder.first();
  }

  const QString* lookup(const Segment& seg, const Context& ctx) const {
    QString ds = seg.ds;
    if (ds.isEmpty()) ds = ctx.empty() ? defaultDataset() : ctx.back().first;
    int row = 0;
    for (auto it = ctx.rbegin(); it != ctx.rend(); ++it)
      if (it->first == ds) {
        row = it->second;
        break;
      }
    auto t = data.constFind(ds);
    if (t == data.constEnd() || row >= t->rows.size()) return nullptr;
    auto col = t->index.constFind(seg.field);
    if (col == t->index.constEnd()) return nullptr;
    return &t->rows[row][*col];
  }

  void expand(const std::vector<Segment>& segs, size_t from, size_t to, Context& ctx, QString& out) const {
    for (size_t i = from; i < to; ++i) {
      const Segment& seg = segs[i];
      switch (seg.kind) {
        case Segment::Kind::Text: out += seg.text; break;
        case Segment::Kind::Field:
          if (const QString* v = lookup(seg, ctx); v && !(seg.hideZero && *v == QLatin1String("0"))) out += *v;
          break;
        case Segment::Kind::Rows: {
          auto t = data.constFind(seg.ds);
          const int n = t == data.constEnd() ? 0 : t->rows.size();
          for (int r = 0; r < n; ++r) {
            ctx.emplace_back(seg.ds, r);
            expand(seg.children, 0, seg.children.size(), ctx, out);
            ctx.pop_back();
          }
          break;
        }
      }
    }
  }

  // ---- geometry (layout units: 1/96 inch) ----
  QSizeF paperSize() const {
    QSizeF s = QPageSize(setup.size).size(QPageSize::Inch) * kLayoutDpi;
    if (setup.orientation == QPageLayout::Landscape) s.transpose();
    return s;
  }
  double margin() const { return setup.marginMm / 25.4 * kLayoutDpi; }

  std::unique_ptr<QTextDocument> makeDocument(const QString& html, double width) const {
    auto doc = std::make_unique<QTextDocument>();
    doc->documentLayout()->setPaintDevice(layoutDevice());
    doc->setUseDesignMetrics(true);
    doc->setDefaultFont(QFont(kFontFamily, 9));
    doc->setDocumentMargin(0);
    doc->setHtml(html);
    doc->setTextWidth(width);
    return doc;
  }

  int blockCount() const { return documents ? documentCount : static_cast<int>(blocks.size()); }

  int pageCount() const {
    if (!prepared) return 0;
    if (setup.flow) return flowPages;
    const qint64 slotCount = qint64(blockCount()) * setup.copies;
    return int((slotCount + setup.perPage - 1) / setup.perPage);
  }

  // The HTML of document i of the block layout: the dataset is moved to its record (forward
  // moves are one step; going back reads from the start again).
  QString blockHtml(int i) {
    if (!documents) return i < blocks.size() ? blocks[i] : QString();
    if (i == builtBlock) return builtHtml;
    if (!documents->MoveTo(i)) return {};
    Table t;
    const QStringList fields = documents->FieldNames();
    QVector<QString> row;
    row.reserve(fields.size());
    for (int c = 0; c < fields.size(); ++c) {
      t.index.insert(fields[c].toLower(), c);
      row << escapeValue(documents->FieldAt(c).AsString());
    }
    t.rows << std::move(row);
    data.insert(documentsName, std::move(t));
    const Segment& rows = segments[documentsBlock];
    Context ctx{{rows.ds, 0}};
    QString html;
    expand(segments, 0, documentsBlock, ctx, html);
    expand(rows.children, 0, rows.children.size(), ctx, html);
    expand(segments, documentsBlock + 1, segments.size(), ctx, html);
    builtBlock = i;
    builtHtml = html;
    return html;
  }

  // Builds the prototype of the documents (see above); leaves it empty where it cannot serve.
  void buildPrototype() {
    prototype.reset();
    prototypeMarks.clear();
    prototypeShows = -1;
    if (!documents) return;
    const QStringList fields = documents->FieldNames();
    QList<int> columns;  // marker n stands for column columns[n]
    QList<bool> hideZero;  // and is printed with the field's hidezero format or not
    bool usable = true;
    std::function<void(const std::vector<Segment>&, size_t, size_t, QString&)> mark =
        [&](const std::vector<Segment>& segs, size_t from, size_t to, QString& out) {
          for (size_t i = from; i < to && usable; ++i) {
            const Segment& seg = segs[i];
            if (seg.kind == Segment::Kind::Text) {
              out += seg.text;
            } else if (seg.kind == Segment::Kind::Rows) {
              usable = false;
            } else {
              int column = -1;
              if (seg.ds.isEmpty() || seg.ds == documentsName)
                for (int c = 0; c < fields.size(); ++c)
                  if (fields[c].compare(seg.field, Qt::CaseInsensitive) == 0) column = c;
              if ((!seg.ds.isEmpty() && seg.ds != documentsName) || columns.size() >= 6000) {
                usable = false;
                return;
              }
              out += QChar(char16_t(0xE000 + columns.size()));
              columns << column;
              hideZero << seg.hideZero;
            }
          }
        };
    QString html;
    const Segment& rows = segments[documentsBlock];
    mark(segments, 0, documentsBlock, html);
    mark(rows.children, 0, rows.children.size(), html);
    mark(segments, documentsBlock + 1, segments.size(), html);
    if (!usable) return;
    auto doc = makeDocument(html, paperSize().width() - 2 * margin());
    doc->setUndoRedoEnabled(false);
    QTextCursor at(doc.get());
    for (int pos = 0; pos < doc->characterCount(); ++pos) {
      const char16_t ch = doc->characterAt(pos).unicode();
      if (ch < 0xE000 || ch >= 0xE000 + columns.size()) continue;
      at.setPosition(pos + 1);  // the format of the character before the cursor: the marker's
      prototypeMarks.push_back({pos, columns[ch - 0xE000], hideZero[ch - 0xE000], at.charFormat()});
    }
    // A marker inside a tag or lost by the layout: the document is built from HTML instead.
    if (static_cast<int>(prototypeMarks.size()) != columns.size()) {
      prototypeMarks.clear();
      return;
    }
    prototype = std::move(doc);
  }

  // The prototype holding record i's values: what stands at each mark (the marker, or the
  // previous record's value) is replaced, the last mark first so that the positions before it
  // hold; the document is laid out again once, when the edit ends.
  QTextDocument* prototypeFor(int i) {
    if (prototypeShows == i) return prototype.get();
    if (!documents->MoveTo(i)) return nullptr;
    std::vector<QString> values(prototypeMarks.size());
    std::vector<int> starts(prototypeMarks.size());
    int shift = 0;
    for (size_t k = 0; k < prototypeMarks.size(); ++k) {
      const Mark& m = prototypeMarks[k];
      starts[k] = m.position + shift;
      shift += m.length - 1;
      QString value = m.column >= 0 ? documents->FieldAt(m.column).AsString() : QString();
      if (m.hideZero && value == QLatin1String("0")) value.clear();
      value.remove('\r');
      value.replace('\n', QChar::LineSeparator);
      values[k] = std::move(value);
    }
    QTextCursor cursor(prototype.get());
    cursor.beginEditBlock();
    for (size_t k = prototypeMarks.size(); k-- > 0;) {
      Mark& m = prototypeMarks[k];
      cursor.setPosition(starts[k]);
      cursor.setPosition(starts[k] + m.length, QTextCursor::KeepAnchor);
      if (values[k].isEmpty()) cursor.removeSelectedText();
      else cursor.insertText(values[k], m.format);
      m.length = int(values[k].size());
    }
    cursor.endEditBlock();
    prototypeShows = i;
    return prototype.get();
  }

  void paintPage(QPainter& p, int page) {
    const QSizeF paper = paperSize();
    const double m = margin();
    const double contentW = paper.width() - 2 * m;
    const double contentH = paper.height() - 2 * m;
    if (setup.flow) {
      if (!flowDoc) return;
      p.save();
      p.translate(m, m - page * contentH);
      flowDoc->drawContents(&p, QRectF(0, page * contentH, contentW, contentH));
      p.restore();
      return;
    }
    const double slotH = contentH / setup.perPage;
    int builtFor = -1;
    std::unique_ptr<QTextDocument> doc;
    for (int s = 0; s < setup.perPage; ++s) {
      const qint64 slot = qint64(page) * setup.perPage + s;
      const qint64 block = slot / setup.copies;
      if (block >= blockCount()) break;
      QTextDocument* shown = nullptr;
      if (prototype) {
        shown = prototypeFor(int(block));
      } else {
        if (builtFor != block) {
          doc = makeDocument(blockHtml(int(block)), contentW);
          builtFor = int(block);
        }
        shown = doc.get();
      }
      if (!shown) break;
      p.save();
      p.translate(m, m + s * slotH);
      shown->drawContents(&p, QRectF(0, 0, contentW, slotH));
      p.restore();
      if (setup.cutLines && s > 0) {
        p.save();
        QPen pen(Qt::gray, 0.75, Qt::DashLine);
        p.setPen(pen);
        p.drawLine(QPointF(m, m + s * slotH), QPointF(paper.width() - m, m + s * slotH));
        p.restore();
      }
    }
  }
};

Report::Report() : d_(std::make_unique<Impl>()) {}
Report::~Report() = default;

bool Report::LoadFromFile(const QString& path) {
  d_->loaded = false;
  d_->segments.clear();
  d_->prepared = false;
  text_.clear();
  fileName_.clear();
  QFile f(path);
  if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) {
    missingPath_ = path;
    lastError_ = QStringLiteral("报表模板文件不存在：%1").arg(path);
    return false;
  }
  return LoadFromText(QString::fromUtf8(f.readAll()), path);
}

bool Report::LoadFromText(const QString& text, const QString& path) {
  d_->loaded = false;
  d_->segments.clear();
  d_->prepared = false;
  text_.clear();
  fileName_.clear();
  std::vector<Segment> segs;
  ReportPageSetup setup;
  QString error;
  if (!Impl::parseSetup(text, &setup, &error) || !Impl::parse(text, &segs, &error)) {
    missingPath_.clear();
    lastError_ = path.isEmpty() ? error : error + QStringLiteral("（%1）").arg(path);
    return false;
  }
  d_->segments = std::move(segs);
  d_->setup = setup;
  d_->loaded = true;
  text_ = text;
  fileName_ = path;
  missingPath_.clear();
  lastError_.clear();
  return true;
}

bool Report::HasTemplate() const { return d_->loaded; }
ReportPageSetup Report::PageSetup() const { return d_->setup; }

void Report::Publish(const QString& name, Dataset* ds) {
  const QString key = name.toLower();
  d_->prepared = false;
  if (!ds) {
    d_->published.remove(key);
    d_->publishOrder.removeAll(key);
    return;
  }
  if (!d_->published.contains(key)) d_->publishOrder << key;
  d_->published.insert(key, ds);
}

bool Report::ensureTemplate(bool report) {
  if (d_->loaded) return true;
  if (lastError_.isEmpty())
    lastError_ = missingPath_.isEmpty() ? QStringLiteral("没有载入报表模板")
                                        : QStringLiteral("报表模板文件不存在：%1").arg(missingPath_);
  if (report) Messages::Show(lastError_);
  return false;
}

void Report::Prepare() {
  Impl& d = *d_;
  d.prepared = false;
  d.data.clear();
  d.blocks.clear();
  d.flowDoc.reset();
  d.flowHtml.clear();
  d.flowPages = 0;
  d.documents = nullptr;
  d.documentsName.clear();
  d.documentCount = 0;
  d.builtBlock = -1;
  d.builtHtml.clear();
  d.prototype.reset();
  d.prototypeMarks.clear();
  d.prototypeShows = -1;
  if (!d.loaded) return;

  // In the block layout the first top-level rows block is the document: its dataset is read a
  // record at a time when pages are drawn.
  const auto& segs = d.segments;
  size_t k = 0;
  while (k < segs.size() && segs[k].kind != Segment::Kind::Rows) ++k;
  if (!d.setup.flow && k < segs.size() && d.published.contains(segs[k].ds)) {
    d.documentsBlock = k;
    d.documentsName = segs[k].ds;
    d.documents = d.published.value(d.documentsName);
    if (!d.documents->Active()) d.documents->Open();
    d.documentCount = d.documents->RecordCount();
  }

  for (const QString& name : d.publishOrder) {
    if (name == d.documentsName) continue;
    Dataset* ds = d.published.value(name);
    if (!ds->Active()) ds->Open();
    Table t;
    const QStringList fields = ds->FieldNames();
    for (int i = 0; i < fields.size(); ++i) t.index.insert(fields[i].toLower(), i);
    ds->First();
    while (!ds->Eof()) {
      QVector<QString> row;
      row.reserve(fields.size());
      for (const QString& f : fields) row << escapeValue(ds->FieldByName(f).AsString());
      t.rows << std::move(row);
      ds->Next();
    }
    d.data.insert(name, std::move(t));
  }

  if (d.setup.flow) {
    Context ctx;
    QString html;
    d.expand(segs, 0, segs.size(), ctx, html);
    const QSizeF paper = d.paperSize();
    const double m = d.margin();
    d.flowDoc = d.makeDocument(html, paper.width() - 2 * m);
    d.flowHtml = html;
    d.flowDoc->setPageSize(QSizeF(paper.width() - 2 * m, paper.height() - 2 * m));
    d.flowPages = d.flowDoc->pageCount();
  } else if (!d.documents && k == segs.size()) {
    // No repeated block: one document.
    Context ctx;
    QString html;
    d.expand(segs, 0, segs.size(), ctx, html);
    d.blocks << html;
  }
  // Otherwise each record of the documents' dataset is one document; the text around its block
  // (style, wrapper) belongs to every document and sees the same record (see blockHtml).
  d.buildPrototype();
  d.prepared = true;
}

bool Report::prepareGuarded() {
  try {
    Prepare();
    return true;
  } catch (const DbError& e) {
    lastError_ = e.message();
  } catch (const std::exception& e) {
    lastError_ = QString::fromUtf8(e.what());
  }
  return false;
}

int Report::PreparedPageCount() const { return d_->pageCount(); }

QStringList Report::PreparedDocuments() const {
  if (!d_->prepared) return {};
  if (d_->setup.flow) return {d_->flowDoc ? d_->flowHtml : QString()};
  QStringList out;
  for (int i = 0; i < d_->blockCount(); ++i) out << d_->blockHtml(i);
  return out;
}

void Report::PaintPage(QPainter& painter, int page, double dotsPerInch) const {
  painter.save();
  painter.scale(dotsPerInch / kLayoutDpi, dotsPerInch / kLayoutDpi);
  d_->paintPage(painter, page);
  painter.restore();
}

QSizeF Report::PaperSizeMm() const {
  QSizeF s = QPageSize(d_->setup.size).size(QPageSize::Millimeter);
  if (d_->setup.orientation == QPageLayout::Landscape) s.transpose();
  return s;
}

int Report::PageCount() {
  if (!ensureTemplate(false) || !prepareGuarded()) return 0;
  return d_->pageCount();
}

int Report::ShowReport(QWidget* owner) {
  if (!ensureTemplate(true)) return -1;
  if (!prepareGuarded()) {
    Messages::Error(lastError_);
    return -1;
  }
  ReportPreview preview(this, owner);
  return Modal::Exec(&preview);
}

bool Report::PrintWithoutPreview(QPrinter* printer) {
  if (!ensureTemplate(false) || !prepareGuarded()) return false;
  return PrintPrepared(printer);
}

bool Report::PrintPrepared(QPrinter* printer, QWidget* progressOwner) {
  cancelled_ = false;
  printer->setFullPage(true);
  printer->setPageSize(QPageSize(d_->setup.size));
  printer->setPageOrientation(d_->setup.orientation);
  QPainter painter;
  if (!painter.begin(printer)) {
    lastError_ = QStringLiteral("无法开始打印");
    return false;
  }
  // The page range chosen in the print dialog, if any.
  const int pages = d_->pageCount();
  int from = 0, to = pages - 1;
  if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
    from = printer->fromPage() - 1;
    to = qMin(to, printer->toPage() > 0 ? printer->toPage() - 1 : to);
  }
  Progress progress(progressOwner, QStringLiteral("打印"), QStringLiteral("正在打印 %1 页...").arg(to - from + 1),
                    to - from + 1);
  for (int i = from; i <= to; ++i) {
    if (i > from) printer->newPage();
    PaintPage(painter, i, printer->resolution());
    if (!progress.step(i - from + 1)) {
      // Nothing of a cancelled print reaches the printer.
      cancelled_ = true;
      printer->abort();
      painter.end();
      if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty())
        QFile::remove(printer->outputFileName());
      lastError_ = QStringLiteral("打印已取消");
      return false;
    }
  }
  painter.end();
  return true;
}

bool Report::ExportPdf(const QString& path) {
  if (!ensureTemplate(false) || !prepareGuarded()) return false;
  return ExportPreparedPdf(path);
}

bool Report::ExportPreparedPdf(const QString& path, QWidget* progressOwner) {
  cancelled_ = false;
  bool aborted = false;
  // Written beside the chosen file and put in its place only when whole: a full disk or a
  // cancel leaves no part of a file, and the file it would have replaced stays.
  const QFileInfo target(path);
  const QString part = QDir(target.absolutePath()).filePath("." + target.fileName() + ".part");
  QFile file(part);
  auto failed = [&] {
    lastError_ = QStringLiteral("PDF 文件没有保存：") + FileWriteFailureText(part);
    file.close();
    QFile::remove(part);
    return false;
  };
  if (!file.open(QIODevice::WriteOnly)) return failed();
  {
    QPdfWriter writer(&file);
    writer.setPageSize(QPageSize(d_->setup.size));
    writer.setPageOrientation(d_->setup.orientation);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(300);
    writer.setCreator(QStringLiteral("estatefee"));
    writer.setTitle(QFileInfo(fileName_).completeBaseName());
    QPainter painter;
    if (!painter.begin(&writer)) {
      lastError_ = QStringLiteral("无法写入 PDF 文件：%1").arg(path);
      return false;
    }
    const int pages = d_->pageCount();
    Progress progress(progressOwner, QStringLiteral("存为PDF"), QStringLiteral("正在写入 %1 页...").arg(pages), pages);
    for (int i = 0; i < pages; ++i) {
      if (i > 0) writer.newPage();
      PaintPage(painter, i, writer.resolution());
      if (!progress.step(i + 1)) {
        aborted = true;
        break;
      }
    }
    painter.end();
  }
  if (aborted) {
    cancelled_ = true;
    file.close();
    QFile::remove(part);
    lastError_ = QStringLiteral("已取消");
    return false;
  }
  if (!file.flush() || file.error() != QFileDevice::NoError) return failed();
  file.close();
  if (file.error() != QFileDevice::NoError) return failed();
  if (QFile::exists(path) && !QFile::remove(path)) return failed();
  if (!QFile::rename(part, path)) return failed();
  return true;
}

void Report::Design(QWidget* owner) {
  if (!ensureTemplate(true)) return;
  ReportDesigner designer(this, owner);
  Modal::Exec(&designer);
}

void Report::PublishLike(const Report& other) {
  for (const QString& name : other.d_->publishOrder) Publish(name, other.d_->published.value(name));
}

}  // namespace platform
