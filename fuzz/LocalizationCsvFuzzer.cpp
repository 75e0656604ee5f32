// The localisation CSV: the reader gives rows or an error, and an import either succeeds or
// leaves the term source as it was.

#include "fuzz/FuzzTarget.h"

#include "services/CsvReader.h"
#include "services/LocalizationManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Localization;
    const std::string_view text = wnx::fuzz::Text(data, size);
    const CsvTable table = CsvReader::Read(text, size > 0 && data[0] == ';' ? ';' : ',');
    for (const auto& row : table.Rows) wnx::fuzz::Check(!row.empty(), "an empty row is kept");

    TermSource source;
    const std::string seeded = source.ImportCsv("", "Key,Type,Desc,English\nkept,Text,,Kept\n", ImportMode::Replace);
    wnx::fuzz::Check(seeded.empty(), "the seed table does not import");
    const std::string error = source.ImportCsv("", text, ImportMode::Merge);
    if (!error.empty()) {
        wnx::fuzz::Check(source.TermCount() == 1 && source.GetTermData("kept") != nullptr,
                         "a failed import changed the source");
    }
    for (const std::string& term : source.GetTermsList()) (void)source.GetTermData(term);
    return 0;
}
