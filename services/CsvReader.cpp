/*
 * Splits text into rows of cells in one pass, one character at a time, with flags for being inside
 * quotes, just after them or at a cell's start. Separators and line ends count only outside
 * quotes. The first error ends the reading.
 */
#include "services/CsvReader.h"

namespace Localization {

CsvTable CsvReader::Read(std::string_view text, char separator)
{
    CsvTable table;
    std::vector<std::string> row;
    std::string cell;
    std::size_t line = 1;
    std::size_t quoteLine = 0;
    bool rowHasContent = false; // a line with nothing on it is no row (",," is one)
    bool atCellStart = true;
    bool inQuotes = false;
    bool afterQuote = false;

    const auto fail = [&](std::string message) {
        // Rows already read are dropped, so an error does not come with half a table.
        table.Rows.clear();
        table.Error = std::move(message);
        return table;
    };
    const auto endCell = [&] {
        row.push_back(std::move(cell));
        cell.clear();
        atCellStart = true;
        afterQuote = false;
    };
    const auto endRow = [&] {
        endCell();
        // A blank line still makes one empty cell, which is discarded here. A lone "" counts as
        // content and is kept.
        if (rowHasContent) table.Rows.push_back(std::move(row));
        row.clear();
        rowHasContent = false;
    };

    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        const bool crlf = c == '\r' && i + 1 < n && text[i + 1] == '\n';
        if (inQuotes) {
            if (c == '"') {
                // A doubled quote stands for one: "a""b" reads as a"b.
                if (i + 1 < n && text[i + 1] == '"') {
                    cell.push_back('"');
                    ++i;
                } else {
                    inQuotes = false;
                    afterQuote = true;
                }
            } else {
                // Line breaks inside quotes are counted too, so error messages name the right
                // line.
                if (c == '\n') ++line;
                cell.push_back(c);
            }
            continue;
        }
        if (crlf) continue; // the "\n" ends the row
        if (c == separator) {
            endCell();
            rowHasContent = true;
            continue;
        }
        if (c == '\n') {
            endRow();
            ++line;
            continue;
        }
        if (afterQuote)
            return fail("unexpected text after a quoted cell on line " + std::to_string(line));
        // A quote later in a cell is plain text, as in a"b.
        if (c == '"' && atCellStart) {
            inQuotes = true;
            quoteLine = line;
            rowHasContent = true;
            atCellStart = false;
            continue;
        }
        cell.push_back(c);
        rowHasContent = true;
        atCellStart = false;
    }
    if (inQuotes)
        return fail("a quoted cell opened on line " + std::to_string(quoteLine) + " is never closed");
    // Saves a last row that has no line end.
    if (rowHasContent) endRow();
    return table;
}

} // namespace Localization
