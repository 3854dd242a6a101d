#pragma once
// Printing charge receipts and payment notices. Every print goes through the workstation's
// local print buffer d_djbdy: empty it, write one row per document, load the variant's
// template from report/ and show the preview over the buffer (published as "qkdst_s").
//
// Two families fill the buffer row: the charge document editor (from its fields, by component
// name) and the document management window (from a listed row).

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

class QWidget;

namespace platform {
class Dataset;
class Field;
class ListReader;
}

namespace charging {

// The print choice stored in strdywz and shown by the print-choice dialog.
enum class ChargeVariant { All = 1, WaterElectricity = 2, Water = 3, Electricity = 4, Property = 5 };

// One buffer row: column name -> value of the type bound (QString, int, double, QDate/QDateTime).
using BufferRow = QHash<QString, QVariant>;

// True for the variants whose rows carry the property block (the long insert).
bool HasPropertyBlock(ChargeVariant v);

// "delete from d_djbdy  " on qupbd.
void ClearChargeBuffer();
// The variant's insert (long form for All and Property, short form otherwise) on qinsbd,
// every parameter bound from the row (a missing value binds NULL). Throws platform::DbError.
void InsertChargeBufferRow(ChargeVariant v, const BufferRow& row);

// Editor family: the row from the editor's fields, found by object name. Throws
// platform::DbError naming the field when a number or date text does not convert.
BufferRow EditorBufferRow(ChargeVariant v, QWidget* editor);
// Management family: the row from a listed document, its fields read by name.
using RowFields = std::function<platform::Field(const QString& name)>;
BufferRow ListBufferRow(ChargeVariant v, const RowFields& field, bool asNotice);
BufferRow ListBufferRow(ChargeVariant v, const platform::Dataset& list, bool asNotice);

// The editor print buttons: checks the key fields, fills the buffer with the one document of
// the editor and shows the preview. Returns false when it stopped before the preview.
bool PrintEditorDocument(ChargeVariant v, QWidget* editor, QWidget* owner);
// The management print buttons: every listed row not audited (shf "否"), with tickedOnly only
// the ticked ones (sfxz), as receipts or notices. Returns false when it stopped before the
// preview (closed or empty list, a database or conversion error, cancelled).
bool PrintListDocuments(ChargeVariant v, platform::Dataset& list, bool asNotice, bool tickedOnly,
                        QWidget* owner);
// Prints the documents a reader gives (count of them, for the progress): the buffer is filled
// in one pass and one local transaction, with progress and a cancel button; a cancel or an
// error leaves the buffer of the previous print and opens no preview.
bool PrintDocuments(ChargeVariant v, platform::ListReader& documents, int count, bool asNotice, QWidget* owner);

// <program folder>report/<base>[_2].html; "_2" unless s_dydx is exactly "3".
QString ChargeTemplatePath(ChargeVariant v);
// Closes qkdst, loads the variant's template, publishes qkdst as "qkdst_s", shows the preview
// (its title says how many documents it holds when documents is given). False when the
// template is missing (reported) or the buffer cannot be read.
bool ShowChargeReport(ChargeVariant v, QWidget* owner, int documents = -1);
// The template-design buttons: the designer on the variant's template.
void DesignChargeTemplate(ChargeVariant v, QWidget* owner);

// The print-choice dialog TFormdyts, preset from strdywz: 1..5 on "确定", 0 otherwise.
// The caller clicks its print button of that choice and then stores it in strdywz.
int AskPrintChoice(QWidget* owner);

}  // namespace charging
