#pragma once
// How many characters each text column of the shared database takes: the widths the schema's
// columns were laid out for (a document number 15, a remark 200), and for the others a width
// that fits what the column holds (numbers and codes, names, addresses), all well under what a
// PostgreSQL index row can carry. Edit fields, grid cells and the imports bound their texts by
// these widths, so that no text reaches a column longer than it is meant to be.

#include <QString>
#include <initializer_list>
#include <utility>

class QWidget;

namespace core {

// The width of a column by its name ("hh", "bzsm"; also the number and date columns typed into
// fields, "mj", "drq"); kTextFieldBound of the platform for a
// column without a width of its own.
int TextWidth(const QString& column);

// Gives each editor (an edit field, or the text field of an editable drop-down box) the width of
// the column it fills: typing and pasting stop there.
void BoundByColumns(std::initializer_list<std::pair<QWidget*, const char*>> editors);

}  // namespace core
