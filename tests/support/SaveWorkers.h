#pragma once
// Several workstations saving charge documents at the same moment (a mode of the Workstations
// harness): each one a process of its own with its own connection to the shared database,
// saving through the editor's save (charging::SaveChargeDocument) as an operator does: the
// number drawn when the document is begun, then the save.

#include <QString>
#include <QStringList>

#include "charging/ChargeDocument.h"
#include "platform/Db.h"

namespace testsupport {

// A document with a water, an electricity, a property and one item line (i varies the
// household).
charging::ChargeDocumentTexts SampleChargeDocument(int i);

struct SaveWorkload {
  int workstations = 8;
  int documentsEach = 200;
  bool oneOperator = true;  // all under operator id 001; else 001, 002, ... one each
  // Each workstation saves through the real charge editor (offscreen), as a clerk does: the
  // household number and a reading typed, 保存 clicked; every message box it shows is recorded.
  bool throughEditor = false;
};

struct SaveOutcome {
  int saved = 0;            // saves that succeeded on their first call
  int failed = 0;           // saves that returned an error
  int renumbered = 0;       // stored under another number than the one drawn first
  QStringList messages;     // the errors, as the operator would have seen them
  QStringList shown;        // through the editor: the texts of the message boxes it showed
  double seconds = 0;       // from the first save begun to the last one ended
  bool ran = false;         // every worker started, reported and ended normally
  bool overlapped = false;  // every worker was still saving when the last one began
  QString failure;          // why not ran
  double rate() const { return seconds > 0 ? saved / seconds : 0; }
};

// Starts the workstations, lets them begin together and waits for all of them.
SaveOutcome RunSaveWorkers(const platform::ConnectionParams& database, const SaveWorkload& workload);

// Call first thing in main(): when this process was started as a worker it does its share and
// returns true with the exit code; otherwise returns false.
bool RunAsSaveWorker(int argc, char** argv, int* exitCode);

}  // namespace testsupport
