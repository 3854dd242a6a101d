#pragma once
// Saving one charge document: the texts of the editor's fields become one header row of
// d_djb and one line of d_mxb per non-zero amount. The editor (TFormxzsf) fills the texts
// from its fields; the benchmark fills them directly.

#include <QString>

namespace charging {

// The document as the editor holds it: the texts of its fields, by the column they fill.
struct ChargeDocumentTexts {
  QString djh;                            // Edit3
  QString nf, yf, sgdh, drq;              // Edit1, ComboBox1, Edit2, Edit8
  QString xh, hh, hm, xqmc, dmc, dymc;    // Edit5, Edit4, Edit6, Edit7, Edit33, Edit34
  // Water: Edit9..Edit15; electricity: Edit16..Edit22.
  QString sds1, sds2, sdl, ssh, shjsl, sdj, sje;
  QString dds1, dds2, ddl, dsh, dhjsl, ddj, dje;
  QString sbzsm, dbzsm;                   // esbzsm, edbzsm
  // Free items 1..4: hidden name ComboBox2..5, shown name ComboBox6..9, amount Edit23..26,
  // remark exmbzsm1..4.
  QString xmmc[4], xmlb[4], xmje[4], xmbzsm[4];
  QString zje;                            // Edit27, the total as shown
  QString czy, sfy;                       // ComboBox11, ComboBox10
  bool propertyShown = false;             // gb1 visible
  QString wymj, wydj, wysl, wyje, wybz;   // Edit28, Edit29, Edit30, Edit31, combobox12
  QString bclx, zbzsm, dyf;               // ComboBox13, Edit32, cbdy
};

struct SaveResult {
  bool ok = false;
  // The number the document was stored under: a new document whose number is held by another
  // document (another workstation saved it meanwhile, or it was typed in) gets the next free
  // one and never overwrites the other.
  QString djh;
  bool updated = false;   // an existing header was changed (else one was inserted)
  int lines = 0;          // d_mxb rows written
  QString message;        // why nothing was written (refused text or database error)
};

// The caption an operator knows an editor field by ("水费金额" for Edit15), for messages about
// its text; the object name itself for a field without one.
QString EditorFieldCaption(const QString& objectName);

// Why a field's text does not convert, naming the field: not a number ("项目1金额 'abc' 不是有效的
// 数值"), a number beyond what the arithmetic holds ("水费本次读数 '1e400' 超出允许的范围..."), or
// not a whole number.
QString NumberTextMessage(const QString& objectName, const QString& text);
QString IntegerTextMessage(const QString& objectName, const QString& text);

// The fields a document cannot be saved or printed without, in the order they are checked.
struct RequiredField {
  const char* objectName;
  QString ChargeDocumentTexts::*text;
  const char* message;
};
extern const RequiredField kRequiredFields[6];

// The first required field that is empty, as its message ("年份不能为空！"), or "".
QString MissingFieldMessage(const ChargeDocumentTexts& t);

// The first text that does not convert where the header binds a number or a date, as a
// message naming the field ("项目1金额 'abc' 不是有效的数值"), or "".
QString ConversionMessage(const ChargeDocumentTexts& t);

// The first field whose text holds a character no database stores (NUL, as a paste can bring
// it in), as a message naming the field, or "".
QString ForbiddenCharacterMessage(const ChargeDocumentTexts& t);

// Writes the document in one transaction on core::dbhouse->adoacccon, using the data
// module's scratch datasets: qcx (existence), qup (old lines), qins (header and lines).
// creating: the editor began a new document. Its number is drawn by the statements that store
// it (core::DrawChargeDocNo: the draw is serialised per number base among all workstations):
// the number shown while no document holds it, else the next free number, never over the
// other document; SaveResult::djh tells the number stored. Otherwise (a change of an existing
// document) the stored lines are replaced and the header updated.
// Every text is checked before the first statement; nothing is written when one is refused
// or when the database reports an error. A transaction the server broke off as a deadlock
// runs again (platform::RunTransaction). On PostgreSQL the draw, the header and line writes
// travel to the server together with the commit (Dataset::QueueSQL): a new document costs one
// round trip, and the number's lock is held only while the server runs them.
SaveResult SaveChargeDocument(const ChargeDocumentTexts& texts, bool creating);

// Inside a transaction: whether a document whose keyColumn ("djh" or "iid") holds key is stored,
// and whether it is audited (and so frozen). Its row stays locked against another
// workstation's audit until the transaction ends.
enum class StoredState { Absent, Open, Audited };
StoredState LockedDocumentState(const QString& keyColumn, const QVariant& key);

}  // namespace charging
