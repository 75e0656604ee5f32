// Replays the fuzz corpus under the ordinary build, so every input the fuzzer kept stays clean.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/evaluator/fuzz/FuzzExpression.h"

namespace evaluator {
namespace {

// Collects the regular files of the corpus directory, hands the bytes of each to the fuzz entry
// point and expects no exception to escape; the directory is found under WNX_SOURCE_DIR, or under
// the working directory when that is unset.
std::filesystem::path CorpusDirectory()
{
    const char* root = std::getenv("WNX_SOURCE_DIR");
    return std::filesystem::path(root ? root : ".") / "tests" / "evaluator" / "fuzz" / "corpus";
}

TEST(FuzzCorpus, EveryInputRaisesOnlyEvaluatorFailures)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(CorpusDirectory()))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    // With no files the loop below would pass without having tested anything.
    ASSERT_FALSE(files.empty()) << CorpusDirectory();
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        // An empty file is replayed too, as size 0.
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NO_THROW(fuzz::FuzzExpressionOnce(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))
            << file.filename();
    }
}

} // namespace
} // namespace evaluator
