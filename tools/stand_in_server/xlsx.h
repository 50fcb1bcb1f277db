#pragma once
// The least of the xlsx format the product import needs: one sheet of text and number cells,
// written with shared strings (as spreadsheet programs write them) and read back from the zip.
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace standin {

// A cell to write: text, or a number.
using XlsxCell = std::variant<std::string, double>;
using XlsxRow = std::vector<XlsxCell>;

// A workbook of one sheet named `sheetName` with the rows from A1 on.
std::string writeXlsx(const std::vector<XlsxRow>& rows, const std::string& sheetName = "Sheet1");

// The first sheet ("xl/worksheets/sheet1.xml") as rows of cell texts, by the cells' own
// positions: a gap in a row or between rows gives empty texts. Numbers come as written.
// None when the bytes are not a zip, a part is missing or an XML part does not parse.
std::optional<std::vector<std::vector<std::string>>> readXlsx(const std::string& bytes);

}  // namespace standin
