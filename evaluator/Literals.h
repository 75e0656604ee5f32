#pragma once
// The literal data types: numbers of ten kinds with their suffixes, Boolean, character and
// string literals. The engine tries them in registration order; the first that accepts wins, so
// order and range decide a literal's kind (a plain integer is Int32 when it fits).

#include "evaluator/MPDataType.h"

namespace evaluator {

// Base of the number literals: each begins with an ASCII digit or a sign.
class MPNumberType : public MPDataType {
public:
    CharacterSet StartCharacters() const override { return CharacterSet::Of("+-").AddRange('0', '9'); }
};

// Signed and unsigned integer literals; a sign belongs to the literal only in an operand
// position (and only when no prefix operator took it first).
class MPInt32 : public MPNumberType {
public:
    int Match(std::u16string_view expression, const PreviousToken& previousToken, Value& convertedToken) override;
};
class MPUInt32 : public MPNumberType {
public:
    int Match(std::u16string_view expression, const PreviousToken& previousToken, Value& convertedToken) override;
};
class MPInt64 : public MPNumberType {
public:
    int Match(std::u16string_view expression, const PreviousToken& previousToken, Value& convertedToken) override;
};
class MPUInt64 : public MPNumberType {
public:
    int Match(std::u16string_view expression, const PreviousToken& previousToken, Value& convertedToken) override;
};
class MPSByte : public MPNumberType {
public:
    int Match(std::u16string_view expression, const PreviousToken& previousToken, Value& convertedToken) override;
};
class MPInt16 : public MPNumberType {
public:
    int Match(std::u16string_view expression, const PreviousToken& previousToken, Value& convertedToken) override;
};
class MPUInt16 : public MPNumberType {
public:
    int Match(std::u16string_view expression, const PreviousToken& previousToken, Value& convertedToken) override;
};
class MPByte : public MPNumberType {
public:
    int Match(std::u16string_view expression, const PreviousToken& previousToken, Value& convertedToken) override;
};
class MPDecimal : public MPNumberType {
public:
    int Match(std::u16string_view expression, const PreviousToken& previousToken, Value& convertedToken) override;
};
class MPDouble : public MPNumberType {
public:
    int Match(std::u16string_view expression, const PreviousToken& previousToken, Value& convertedToken) override;
};
class MPSingle : public MPNumberType {
public:
    int Match(std::u16string_view expression, const PreviousToken& previousToken, Value& convertedToken) override;
};

// "true"/"True" and "false"/"False", not followed by a word character.
class MPBoolean : public MPDataType {
public:
    int Match(std::u16string_view expression, const PreviousToken& previousToken, Value& convertedToken) override;
    CharacterSet StartCharacters() const override { return CharacterSet::Of("tTfF"); }
};

// 'c' or an escape between single quotes.
class MPChar : public MPDataType {
public:
    int Match(std::u16string_view expression, const PreviousToken& previousToken, Value& converted) override;
    CharacterSet StartCharacters() const override { return CharacterSet::Of("'"); }
};

// Text between double quotes with escapes.
class MPString : public MPDataType {
public:
    int Match(std::u16string_view expression, const PreviousToken& previousToken, Value& convertedToken) override;
    CharacterSet StartCharacters() const override { return CharacterSet::Of("\""); }
};

} // namespace evaluator
