#pragma once
// What a clerk is told when the database refuses or cannot do what was asked, and what the
// administrator is told. The engines' own texts (English, with the statement) say nothing a
// clerk can act on; each failure is sorted into what happened (disk full, read-only, server
// unreachable, record busy, text too long, ...) and said in one Chinese sentence. The engine's
// text and the statement go to the failure log in the program folder instead, with the time,
// the operator and the workstation.

#include <QString>
#include <functional>

namespace platform {

enum class Engine;

enum class DbFailure {
  Other,          // anything else the engine refused
  DiskFull,       // no room left for the database (or its journal)
  ReadOnly,       // the database file, its folder or its file system cannot be written
  ServerReadOnly, // PostgreSQL runs the database read-only (default_transaction_read_only, a standby)
  Unreachable,    // the server cannot be reached, or the connection broke and could not be reopened
  Busy,           // another workstation holds the lock longer than this one waits
  TooLong,        // a text too long for the column or for an index over it
  Nul,            // a text with a NUL character, which no column can hold
  Duplicate,      // a key the database keeps unique is taken already
  Damaged,        // the database file is damaged: cut short, overwritten in part, or no database at all
  Missing,        // the database file is not where the connection names it (or its folder is not)
};

// What happened, from the engine's code (SQLSTATE on PostgreSQL, the result code on SQLite,
// extended or not) and, where the code alone does not tell, its text.
DbFailure ClassifyDbFailure(Engine engine, const QString& code, const QString& engineText);

// The sentence a clerk reads for a failure. field: the caption of the field concerned, where
// it is known (TooLong, Nul); empty otherwise.
QString ClerkText(DbFailure failure, const QString& field = QString());

// The caption a window shows beside the field that holds text (a field of an open window whose
// text is text, or an edited grid cell under its column title); empty when no field holds it.
// A failure over a value names the field as the clerk knows it, never a column or parameter.
QString CaptionOfFieldHolding(const QString& text);

// A failure that no later row of the same work can pass either (disk full, read-only, server
// gone, record busy, a damaged or missing file): work over many rows stops at the first one instead of
// repeating it.
bool FailureStopsTheWork(DbFailure failure);

// Why a file could not be written at path, said to the clerk (after "数据导出失败："): the
// folder is missing, cannot be written, or the disk is full; asked while what was written so
// far is still there. Found out from the place itself, as the writers' own error
// texts (libraries, the toolkit) often say nothing ("Unknown error").
QString FileWriteFailureText(const QString& path);

// The failure log. The program tells once where it lies and who works (the operator code, read
// when an entry is written); unset, it lies in the program folder and names no operator.
void SetFailureLog(std::function<QString()> path, std::function<QString()> operatorCode);
QString FailureLogPath();
// Appends one entry: the time, the operator, the workstation (host name), the clerk's text and
// the technical text. Secrets (passwords of connection texts and statements) are blotted out.
// A log that cannot be written (a full disk) is passed over: the clerk is told anyway.
void LogDbFailure(const QString& clerkText, const QString& technical);

}  // namespace platform
