#pragma once
// A compiled regular expression over UTF-16 code units (PCRE2), matched at the start of a text.
// \w and \d follow Unicode properties; look-ahead and named groups are available. Compiled once,
// then read-only, so one pattern may serve every expression.

#include <memory>
#include <string_view>

namespace evaluator {

class Regex {
public:
    // Throws std::invalid_argument when the pattern does not compile (a programming error).
    explicit Regex(std::u16string_view pattern);
    ~Regex();
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    struct Span {
        int begin = -1; // -1: the group took no part
        int length = 0;
        bool Matched() const { return begin >= 0; }
    };

    // Length of the match at the start of `text`, or -1. Fills `groups[i]` for the groups
    // 0..groupCount-1 (group 0 is the whole match).
    int MatchAtStart(std::u16string_view text, Span* groups = nullptr, int groupCount = 0) const;
    // Number of a named group, or -1.
    int GroupNumber(std::u16string_view name) const;

    // One compiled instance per pattern text for the whole process, so that matchers created
    // for every expression do not compile their pattern again.
    static std::shared_ptr<const Regex> Shared(std::u16string_view pattern);

private:
    struct Code;
    std::unique_ptr<Code> _code;
};

} // namespace evaluator
