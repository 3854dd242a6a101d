#pragma once
// Numbers of new records: charge documents ("SD"), points movements ("DH"), purchase records
// ("XH"), and the household serial. A document number is the prefix, the date as yymmdd, the
// operator's three-character id and a sequence of at least four digits, one above the highest
// sequence already stored for the same prefix, day and operator ("0001" when none).

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <memory>

#include "platform/Dataset.h"
#include "platform/Db.h"

namespace core {

// The next number for prefix "SD", "DH" or "XH" on the given day for the given operator id,
// read in one statement on the connection of the scratch dataset cx (which is closed first).
// After 9999 the sequence goes on as 10000, 10001, ...
// Throws platform::DbError when a stored number of the same base has a sequence that is not a
// number, or for an unknown prefix.
QString NextDocNo(platform::Dataset& cx, const QString& prefix, const QDate& day, const QString& userId);

// Today's next numbers for the logged-in operator (dbhouse->cx, CurrentOperatorUserId).
QString NextChargeDocNo();
QString NextExchangeDocNo();
QString NextPurchaseDocNo();

// Inside the transaction that stores a new record: the number to store it under. A window
// shows the number it drew when the record was begun (`wanted`); by the time it is saved,
// another workstation of the same operator may have stored that number. So the draw of
// numbers with the same base (prefix, day, operator id) is serialised among all workstations
// until the transaction ends (platform::LockUntilTransactionEnds), and then `wanted` is
// returned when no record holds it yet, else the next free number of `day`. An empty
// `wanted` (a record numbered only when it is saved) takes the next free number of `day` at
// once; records stored earlier in the same transaction count as taken.
// Throws platform::DbError, also outside a transaction.
QString ClaimDocNo(platform::Dataset& cx, const QString& prefix, const QString& wanted, const QDate& day,
                   const QString& userId);
// The same for today and the logged-in operator (dbhouse->cx, CurrentOperatorUserId).
QString ClaimChargeDocNo(const QString& wanted);

// The number of a new record drawn by the statements that store it, as ClaimDocNo draws it
// (the same locks, the same rule), without a round trip of its own: on PostgreSQL the draw
// waits with the transaction's queued writes and runs on the server once the locks are
// granted, so that the locks are held only while the server runs the draw, the writes and the
// commit, never while the workstation waits for an answer. The statements that store the
// record write `sql` (with `params`) where the number goes; they must follow the draw in the
// same transaction. The number is known once the transaction has run (DrawnNumber).
struct DocNoDraw {
  QString sql;             // the number as an SQL expression ("nullif(current_setting(...), '')" or ":docno")
  QVariantMap params;      // the parameters of sql
  std::shared_ptr<platform::QueuedValue> drawn;
  QString prefix, base;
};
// Throws platform::DbError, also outside a transaction, and (where the number is read at once)
// when the highest number of the base has a sequence that is not a number.
DocNoDraw DrawDocNo(platform::Dataset& cx, const QString& prefix, const QString& wanted, const QDate& day,
                    const QString& userId);
DocNoDraw DrawChargeDocNo(const QString& wanted);
// The number drawn, once the draw has run; "" before, or when it found none.
QString DrawnNumber(const DocNoDraw& draw);
// After the transaction failed: when its draw found no number, the message that says why
// (the highest number of the base has a sequence that is not a number); "" otherwise.
QString DrawFailure(platform::Connection& connection, const DocNoDraw& draw);
QString ClaimExchangeDocNo(const QString& wanted);
QString ClaimPurchaseDocNo(const QString& wanted);

// One above the highest household serial d_khmcb.xh (1 when there is none, or it is 0).
int NextHouseholdSerial();

}  // namespace core
