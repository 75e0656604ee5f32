#pragma once
// Reads comma-separated text into rows of cells: quoted cells may hold the separator, line breaks
// and doubled quotes; rows end at "\n" (a "\r" before it is dropped). Malformed text is a result,
// never an exception.

#include <string>
#include <string_view>
#include <vector>

namespace Localization {

struct CsvTable {
    std::vector<std::vector<std::string>> Rows;
    // Empty when the text was read; else what was wrong and where.
    std::string Error;
};

class CsvReader {
public:
    // A quote inside an unquoted cell is kept as it is; a quoted cell left open at the end of the
    // text, or followed by anything but the separator or a line end, is an error. Empty lines are
    // skipped.
    static CsvTable Read(std::string_view text, char separator = ',');
};

} // namespace Localization
