// Compiles UTF-16 patterns with PCRE2 and matches them at the start of a text. Shared looks a
// pattern up in a locked process-wide cache and compiles it on the first request; matching then
// only reads the compiled code and writes offsets into a block owned by the calling thread. The
// next match on that thread overwrites the block, so MatchAtStart copies what the caller needs
// before it returns. The code unit width has to be defined before pcre2.h is included, as it
// selects the 16-bit functions.
#define PCRE2_CODE_UNIT_WIDTH 16
#include "evaluator/Regex.h"

#include <pcre2.h>

#include <map>
#include <mutex>
#include <stdexcept>
#include <string>

#include "evaluator/Utf.h"

namespace evaluator {

struct Regex::Code {
    // Stays null when compiling fails; pcre2_code_free ignores null, so the throwing constructor
    // still cleans up.
    pcre2_code* code = nullptr;
    ~Code() { pcre2_code_free(code); }
};

namespace {

// One match block per thread, large enough for every pattern of the evaluator; reused so that
// matching allocates nothing.
pcre2_match_data* MatchData()
{
    struct Holder {
        pcre2_match_data* data = pcre2_match_data_create(32, nullptr);
        ~Holder() { pcre2_match_data_free(data); }
    };
    thread_local Holder holder;
    return holder.data;
}

} // namespace

Regex::Regex(std::u16string_view pattern) : _code(std::make_unique<Code>())
{
    int error = 0;
    PCRE2_SIZE offset = 0;
    _code->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), PCRE2_UCP,
        &error, &offset, nullptr);
    if (!_code->code) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(error, message, 256);
        throw std::invalid_argument("Regular expression '" + ToUtf8(pattern) + "' does not compile: "
            + ToUtf8(reinterpret_cast<const char16_t*>(message)));
    }
}

Regex::~Regex() = default;

int Regex::MatchAtStart(std::u16string_view text, Span* groups, int groupCount) const
{
    pcre2_match_data* data = MatchData();
    // An empty view may carry no pointer; PCRE2 wants one.
    static const char16_t empty[1] = {0};
    PCRE2_SPTR subject = text.data() ? reinterpret_cast<PCRE2_SPTR>(text.data()) : reinterpret_cast<PCRE2_SPTR>(empty);
    int rc = pcre2_match(_code->code, subject, text.size(), 0, PCRE2_ANCHORED, data, nullptr);
    if (rc < 0)
        return -1;
    PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
    auto pairs = static_cast<int>(pcre2_get_ovector_count(data));
    for (int i = 0; i < groupCount; ++i) {
        groups[i] = Span{};
        // rc is one more than the highest group that matched: with rc = 2, groups from 2 up keep
        // begin = -1. A lower group can still be unset, as in an alternative not taken.
        if (i < pairs && i < rc) {
            PCRE2_SIZE b = ovector[2 * i];
            PCRE2_SIZE e = ovector[2 * i + 1];
            if (b != PCRE2_UNSET)
                groups[i] = Span{static_cast<int>(b), static_cast<int>(e - b)};
        }
    }
    return static_cast<int>(ovector[1] - ovector[0]);
}

int Regex::GroupNumber(std::u16string_view name) const
{
    // PCRE2 reads the name up to a zero, which a view need not have.
    std::u16string zeroTerminated(name);
    int n = pcre2_substring_number_from_name(_code->code, reinterpret_cast<PCRE2_SPTR>(zeroTerminated.c_str()));
    return n < 0 ? -1 : n;
}

std::shared_ptr<const Regex> Regex::Shared(std::u16string_view pattern)
{
    static std::mutex mutex;
    static std::map<std::u16string, std::shared_ptr<const Regex>, std::less<>> cache;
    // Held during compilation too, so two threads asking for the same new pattern compile it once.
    // A pattern that throws leaves no entry.
    std::lock_guard lock(mutex);
    auto found = cache.find(pattern);
    if (found != cache.end())
        return found->second;
    auto compiled = std::make_shared<const Regex>(pattern);
    cache.emplace(std::u16string(pattern), compiled);
    return compiled;
}

} // namespace evaluator
