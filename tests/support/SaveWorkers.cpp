/*
 * Runs the save workload in worker processes through the Workstations harness and adds up what
 * they report. RunSaveWorkers starts one worker per workstation, passing an operator id and a
 * document count. Each worker, entered through RunAsSaveWorker, either saves SampleChargeDocument
 * texts directly or drives the charge editor. It then reports a "done" line with its counts and
 * its start and end times, followed by "error" and "shown" lines. RunSaveWorkers sums the counts,
 * takes the span from the earliest start to the latest end, and counts the run only when every
 * workstation sent a "done" line.
 */
#include "support/SaveWorkers.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "charging/TFormxzsf.h"
#include "core/DataModule.h"
#include "core/Settings.h"
#include "core/helpers/DocNumbers.h"
#include "platform/Messages.h"
#include "support/Gestures.h"
#include "support/TestSupport.h"
#include "support/Workstations.h"
#include "ui_TFormxzsf.h"

namespace testsupport {

charging::ChargeDocumentTexts SampleChargeDocument(int i) {
  charging::ChargeDocumentTexts t;
  t.nf = "2024";
  t.yf = "03";
  t.drq = "2024-03-05";
  // The modulo keeps households to 5000 distinct values: i = 5003 gives xh "4" and hh "H3", the
  // same as i = 3.
  t.xh = QString::number(i % 5000 + 1);
  t.hh = QString("H%1").arg(i % 5000);
  t.hm = QString("住户%1").arg(i % 5000);
  t.xqmc = "东区";
  t.dmc = "1栋";
  t.dymc = "1单元";
  t.sds1 = "100";
  t.sds2 = "120";
  t.sdl = "20";
  t.ssh = "1.5";
  t.shjsl = "21.5";
  t.sdj = "2";
  t.sje = "43";
  t.dds1 = "10";
  t.dds2 = "30";
  t.ddl = "20";
  t.dsh = "0";
  t.dhjsl = "20";
  t.ddj = "0.6";
  t.dje = "12";
  t.sbzsm = "2024-02-05至2024-03-05";
  t.xmmc[0] = "wsf";
  t.xmlb[0] = "卫生费";
  t.xmje[0] = "5";
  // The three remaining item amounts are "0" rather than left empty.
  for (int k = 1; k < 4; ++k) t.xmje[k] = "0";
  t.zje = "180";
  t.czy = "管理员";
  t.sfy = "管理员";
  t.propertyShown = true;
  t.wymj = "80";
  t.wydj = "1.5";
  t.wysl = "1";
  t.wyje = "120";
  t.wybz = "三月";
  t.bclx = "水电物业费";
  t.dyf = "是";
  return t;
}

namespace {

constexpr const char* kSaveMode = "save-charge-documents";
constexpr const char* kEditorMode = "save-through-editor";

// The saves of one workstation through the charge editor: for each document the clerk types a
// household number of this workstation's own and a water reading, and clicks 保存. The number
// the editor drew (shown in 自动单号 before the click) is compared with the one the document
// was stored under; every message box is recorded.
void SaveThroughEditor(const QString& workstation, int count, int* saved, int* failed, int* renumbered,
                       QStringList* errors, QStringList* shown) {
  // Each worker gets its own settings file in a temporary folder; it is deleted at the end
  // together with GlobalSettings.
  QTemporaryDir folder;
  core::GlobalSettings = new core::TGlobal(folder.filePath("estatefee.ini"));
  core::GlobalSettings->s_dyts = "否";
  core::GlobalSettings->s_next = "否";
  core::CurrentOperatorName = "管理员";
  testsupport::MessageRecorder messages;
  {
    charging::TFormxzsf editor(nullptr);
    editor.PrepareNew();
    editor.show();
    QCoreApplication::processEvents();
    Ui::TFormxzsf* u = editor.ui();
    for (int i = 0; i < count; ++i) {
      // Workstation "2" saves households W2-0, W2-1, ..., so the lookup below by household finds
      // this save alone.
      const QString hh = QString("W%1-%2").arg(workstation).arg(i);
      // Read before any typing or clicking, this is the number the editor drew for the document.
      const QString drawn = u->Edit3->text();
      gestures::typeOver(u->Edit4, hh);
      gestures::typeOver(u->Edit14, "2");
      gestures::typeOver(u->Edit10, "12");
      // Only error boxes shown after this point belong to the click below.
      const int before = int(messages.messages().size());
      gestures::click(u->BitBtn5);
      QSqlQuery q(core::dbhouse->adoacccon.database());
      q.prepare("select djh from d_djb where hh = ?");
      q.addBindValue(hh);
      // A document not found under its household counts as failed, with the text 未保存.
      if (!q.exec() || !q.next()) {
        ++*failed;
        errors->append(QString("%1 未保存").arg(hh));
        continue;
      }
      ++*saved;
      // A document stored under a number other than the one shown before the click counts as
      // renumbered.
      if (q.value(0).toString() != drawn) ++*renumbered;
      for (int m = before; m < messages.messages().size(); ++m)
        if (messages.messages()[m].kind == platform::Message::Kind::Error) errors->append(messages.messages()[m].text);
    }
  }
  *shown = messages.texts();
  delete core::GlobalSettings;
  core::GlobalSettings = nullptr;
}

// One workstation: connected, it waits for the others, saves its documents and reports.
int SaveDocuments(Workstation& ws, bool throughEditor) {
  // operatorId count
  if (ws.args.size() < 2) return 2;
  const QString operatorId = ws.args[0];
  const int count = ws.args[1].toInt();

  // The worker sets up the data module and operator itself and signals ready only once connected,
  // so the timed saves start after the connection is made.
  core::dbhouse = new core::Tdbhouse;
  ws.connect(core::dbhouse->adoacccon);
  core::CurrentOperatorUserId = operatorId;
  ws.ready();

  int saved = 0, failed = 0, renumbered = 0;
  QStringList errors, shown;
  // begun and ended are wall-clock milliseconds, so the parent can compare them across processes.
  const qint64 begun = QDateTime::currentMSecsSinceEpoch();
  if (throughEditor)
    SaveThroughEditor(QString::number(ws.index + 1), count, &saved, &failed, &renumbered, &errors, &shown);
  // The direct loop runs only when the editor is not used.
  for (int i = 0; i < count && !throughEditor; ++i) {
    // Each workstation charges households of its own, as the clerks of an office do.
    charging::ChargeDocumentTexts t = SampleChargeDocument(ws.index * count + i);
    try {
      t.djh = core::NextChargeDocNo();  // drawn when the document is begun
    } catch (const platform::DbError& e) {
      ++failed;
      ws.report("error " + e.message());
      continue;
    }
    // A save returning a number other than the one drawn counts as renumbered; a failed draw or
    // save is reported at once and the loop goes on.
    const charging::SaveResult r = charging::SaveChargeDocument(t, true);
    if (!r.ok) {
      ++failed;
      ws.report("error " + r.message);
      continue;
    }
    ++saved;
    if (r.djh != t.djh) ++renumbered;
  }
  const qint64 ended = QDateTime::currentMSecsSinceEpoch();
  // The fields are "done saved failed renumbered begun ended", which RunSaveWorkers reads by
  // position.
  ws.report(QString("done %1 %2 %3 %4 %5").arg(saved).arg(failed).arg(renumbered).arg(begun).arg(ended));
  // Newlines become spaces, so each text stays on the one report line that carries its prefix.
  for (const QString& e : errors) ws.report("error " + QString(e).replace('\n', ' '));
  for (const QString& m : shown) ws.report("shown " + QString(m).replace('\n', ' '));
  delete core::dbhouse;
  core::dbhouse = nullptr;
  return 0;
}

}  // namespace

bool RunAsSaveWorker(int argc, char** argv, int* exitCode) {
  return RunAsWorkstation(argc, argv,
                          {{kSaveMode, {[](Workstation& ws) { return SaveDocuments(ws, false); }, false}},
                           {kEditorMode, {[](Workstation& ws) { return SaveDocuments(ws, true); }, true}}},
                          exitCode);
}

SaveOutcome RunSaveWorkers(const platform::ConnectionParams& database, const SaveWorkload& workload) {
  SaveOutcome out;
  // Operator ids are three digits with leading zeros: worker 0 gets "001" and worker 11 gets
  // "012"; with oneOperator, all of them get "001".
  const WorkstationsRun run = RunWorkstations(workload.throughEditor ? kEditorMode : kSaveMode, database, workload.workstations, [&](int w) {
    const QString operatorId = workload.oneOperator ? QString("001") : QString("%1").arg(w + 1, 3, 10, QChar('0'));
    return QStringList{operatorId, QString::number(workload.documentsEach)};
  }, 900000);
  out.failure = run.failure;
  if (!run.ran) return out;
  qint64 first = 0, last = 0;
  int reports = 0;
  for (const QString& line : run.allReports()) {
    if (line.startsWith("done ")) {
      const QStringList f = line.split(' ');
      out.saved += f[1].toInt();
      out.failed += f[2].toInt();
      out.renumbered += f[3].toInt();
      const qint64 begun = f[4].toLongLong(), ended = f[5].toLongLong();
      // The first "done" line sets first; later lines keep the minimum start, and last keeps the
      // maximum end.
      first = reports == 0 ? begun : qMin(first, begun);
      last = qMax(last, ended);
      ++reports;
    } else if (line.startsWith("error ")) {
      out.messages << line.mid(6);
    } else if (line.startsWith("shown ")) {
      out.shown << line.mid(6);
    }
  }
  // Starts at 1000 and 1500 with ends at 4000 and 6000 give (6000 - 1000) / 1000 = 5 seconds.
  out.seconds = (last - first) / 1000.0;
  // ran is true only when as many "done" lines arrived as workstations were asked for, even if the
  // harness itself ran.
  out.ran = reports == workload.workstations;
  out.overlapped = run.overlapped;
  return out;
}

}  // namespace testsupport
