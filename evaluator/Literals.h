#pragma once
// The literal data types: numbers of ten kinds with their suffixes, Boolean, character and
// string literals. The engine tries them in registration order; the first that accepts wins, so
// order and range decide a literal's kind (a plain integer is Int32 when it fits).

#include "evaluator/MPDataType.h"

namespace evaluator {

// Signed and unsigned integer literals; a sign belongs to the literal only in an operand
// position (and only when no prefix operator took it first).
class MPInt32 : public MPDataType {
public:
    int Match(std::u16string_view expression, const PreviousToken& previousToken, Value& convertedToken) override;
};
class MPUInt32 : public MPDataType {
public:
    int Match(std::u16string_view expression, const PreviousToken& previousToken, Value& convertedToken) override;
};
class MPInt64 : public MPDataType {
public:
    int Match(std::u16string_view expression, const PreviousToken& previousToken, Value& convertedToken) override;
};
class MPUInt64 : public MPDataType {
public:
    int Match(std::u16string_view expression, const PreviousToken& previousToken, Value& convertedToken) override;
};
class MPSByte : public MPDataType {
public:
    int Match(std::u16string_view expression, const PreviousToken& previousToken, Value& convertedToken) override;
};
class MPInt16 : public MPDataType {
public:
    int Match(std::u16string_view expression, const PreviousToken& previousToken, Value& convertedToken) override;
};
class MPUInt16 : public MPDataType {
public:
    int Match(std::u16string_view expression, const PreviousToken& previousToken, Value& convertedToken) override;
};
class MPByte : public MPDataType {
public:
    int Match(std::u16string_view expression, const PreviousToken& previousToken, Value& convertedToken) override;
};
class MPDecimal : public MPDataType {
public:
    int Match(std::u16string_view expression, const PreviousToken& previousToken, Value& convertedToken) override;
};
class MPDouble : public MPDataType {
public:
    int Match(std::u16string_view expression, const PreviousToken& previousToken, Value& convertedToken) override;
};
class MPSingle : public MPDataType {
public:
    int Match(std::u16string_view expression, const PreviousToken& previousToken, Value& convertedToken) override;
};

// "true"/"True" and "false"/"False", not followed by a word character.
class MPBoolean : public MPDataType {
public:
    int Match(std::u16string_view expression, const PreviousToken& previousToken, Value& convertedToken) override;
};

// 'c' or an escape between single quotes.
class MPChar : public MPDataType {
public:
    int Match(std::u16string_view expression, const PreviousToken& previousToken, Value& converted) override;
};

// Text between double quotes with escapes.
class MPString : public MPDataType {
public:
    int Match(std::u16string_view expression, const PreviousToken& previousToken, Value& convertedToken) override;
};

} // namespace evaluator
