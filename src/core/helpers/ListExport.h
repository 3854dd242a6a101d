#pragma once
// A list window's grid written to a file in one of the list formats (ListWriters.h): the
// grid's visible columns under their titles, and every row of the list in the grid's order,
// read again from the database one row at a time, so the list's length costs no memory.

#include <QString>
#include <functional>

#include "core/helpers/ListWriters.h"

namespace platform {
class Grid;
}

namespace core {

// progress(rows written) is called every few hundred rows; returning false stops the export.
// False with *error when the file could not be written (or the export was stopped).
bool WriteListFile(platform::Grid* grid, ListFormat format, const QString& path, const QString& title,
                   QString* error, const std::function<bool(int rows)>& progress = {});

}  // namespace core
