#pragma once
// Getting a list window's grid out of the program: a print preview with a centred bold title,
// an .xlsx workbook of the visible columns, and a BIFF2 .xls sheet written record by record.
// The callers check first that the grid's dataset is open and has rows; their results are
// ignored by the windows but tell tests what happened.

#include <QString>

class QWidget;
class QPrinter;

namespace platform {
class Dataset;
class Grid;
}  // namespace platform

namespace core {

// The two spreadsheet files the exports write: an .xlsx workbook, or a BIFF2 .xls sheet.
enum class SheetFormat { Xlsx, Xls };

// The file an export writes for the name given in its save dialog (platform::ChooseSaveFile):
// the name decides the format, so that the file is what its name says. A name ending in the
// extension of one of the formats the dialog offers (in any letter case) is written as it
// stands in that format; any other name (none or another suffix) gets the extension of the
// format chosen in the dialog's filter. extensions are the formats' in the order offered,
// chosen the filter's index; returns the file name and sets *format to the index of the format
// to write.
QString ExportFileForName(const QString& typed, const QStringList& extensions, int chosen, int* format);

// The same for the two spreadsheet files: ".xlsx" a workbook, ".xls" a BIFF2 sheet.
struct SheetTarget {
  QString fileName;
  SheetFormat format = SheetFormat::Xlsx;
};
SheetTarget SheetTargetForName(const QString& typed, SheetFormat chosen);

// Print preview of the grid's visible columns and every row of its dataset under a bold
// centred title, fitted to the page width; portrait for mode "s", landscape otherwise.
// lineType other than 0 draws a line under the title. Nothing happens for an empty list.
void PrintGridPreview(platform::Grid* grid, QWidget* owner, const QString& title, const QString& mode, int lineType);
// The same pages rendered straight to a printer or a PDF file.
void RenderGridPages(platform::Grid* grid, QPrinter* printer, const QString& title, int lineType);
bool PrintGridToPdf(platform::Grid* grid, const QString& pdfPath, const QString& title, const QString& mode,
                    int lineType);

// The visible columns side by side under a heading row of their titles, in a workbook that is
// then opened with the desktop's spreadsheet program. The save dialog offers .xlsx (first) and
// .xls. True when written or when the save dialog was cancelled; false when the user refused or
// the file could not be written.
bool ExportGridToExcel(platform::Grid* grid);

// A sheet of the grid's visible columns: sheet column = grid column (a hidden column leaves an
// empty sheet column), title row 0, one row per record. The save dialog offers .xls (first, a
// BIFF2 sheet) and .xlsx. Shows "数据导出完毕！" and opens the file's folder when written;
// true then.
bool ExportGridToXlsFile(platform::Dataset* ds, platform::Grid* grid);
bool ExportGridEhToXlsFile(platform::Dataset* ds, platform::Grid* grid);

// Records a sheet takes under its heading row.
inline constexpr int kExcelMaxRecords = 65535;
// Data rows an .xlsx sheet holds under its heading row.
inline constexpr int kXlsxMaxDataRows = 1048575;

}  // namespace core
