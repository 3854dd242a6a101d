#pragma once
// Getting a list window's grid out of the program: a print preview with a centred bold title,
// an .xlsx workbook of the visible columns, and a BIFF2 .xls sheet written record by record.
// The callers check first that the grid's dataset is open and has rows; their results are
// ignored by the windows but tell tests what happened.

#include <QString>
#include <functional>

class QWidget;
class QPrinter;

namespace platform {
class Dataset;
class Grid;
}  // namespace platform

namespace core {

// The save dialog of the exports. filter is "description|*.ext"; an empty result means the
// dialog was cancelled. Tests install a provider that returns the name they want.
using SaveFileNameProvider = std::function<QString(QWidget* owner, const QString& filter)>;
void setSaveFileNameProvider(SaveFileNameProvider provider);  // empty: the real dialog

// Print preview of the grid's visible columns and every row of its dataset under a bold
// centred title, fitted to the page width; portrait for mode "s", landscape otherwise.
// lineType other than 0 draws a line under the title. Nothing happens for an empty list.
void PrintGridPreview(platform::Grid* grid, QWidget* owner, const QString& title, const QString& mode, int lineType);
// The same pages rendered straight to a printer or a PDF file.
void RenderGridPages(platform::Grid* grid, QPrinter* printer, const QString& title, int lineType);
bool PrintGridToPdf(platform::Grid* grid, const QString& pdfPath, const QString& title, const QString& mode,
                    int lineType);

// The visible columns side by side under a heading row of their titles, in an .xlsx workbook
// that is then opened with the desktop's spreadsheet program. True when written or when the
// save dialog was cancelled; false when the user refused or the file could not be written.
bool ExportGridToExcel(platform::Grid* grid);

// A BIFF2 .xls sheet of the grid's visible columns: sheet column = grid column (a hidden
// column leaves an empty sheet column), title row 0, one row per record. Shows
// "数据导出完毕！" and opens the file's folder when written; true then.
bool ExportGridToXlsFile(platform::Dataset* ds, platform::Grid* grid);
bool ExportGridEhToXlsFile(platform::Dataset* ds, platform::Grid* grid);

// Records a sheet takes under its heading row.
inline constexpr int kExcelMaxRecords = 65535;

}  // namespace core
