// libFuzzer entry for the expression evaluator; built by build-fuzzer.sh with clang.
#include "tests/evaluator/fuzz/FuzzExpression.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    evaluator::fuzz::FuzzExpressionOnce(data, size);
    return 0;
}
