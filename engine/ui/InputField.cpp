/*
 * Turns clicks, selection, typed UTF-8 and keys into edits of one string, with focus as the gate:
 * text and keys are ignored until ActivateInputField has set the flag. Typed bytes are decoded one
 * code point at a time, checked by Validate and the character limit, then encoded onto the end of
 * the text, as there is no caret inside it. An accepted edit refreshes the label before
 * onValueChanged is raised. Gaining focus keeps a copy of the text for Escape, and
 * DeactivateInputField closes the edit.
 */
#include "engine/ui/InputField.h"

#include "engine/core/Utf8.h"

#include "engine/ui/EventData.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"

#include <cctype>

namespace engine {

namespace {

// Reads one code point and moves `i` past it; `i` must be below the size on entry. The lead byte
// gives the number of continuation bytes and the mask for its own bits: E2 82 AC has two, the lead
// contributes 2, and the result is 0x20AC. A sequence cut short yields 0xFFFD with `i` left on the
// byte that did not fit, so decoding resumes there.
char32_t Decode(std::string_view s, std::size_t& i)
{
    const auto b0 = static_cast<unsigned char>(s[i++]);
    if (b0 < 0x80) return b0;
    int extra = (b0 & 0xE0) == 0xC0 ? 1 : (b0 & 0xF0) == 0xE0 ? 2 : (b0 & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0) return 0xFFFD;
    char32_t cp = b0 & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

void Encode(std::string& out, char32_t cp)
{
    engine::AppendUtf8(out, cp);
}

// Counts the bytes that are not continuation bytes (10xxxxxx), so a two-byte letter counts once.
int CodepointCount(std::string_view s)
{
    int n = 0;
    for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

// The first `limit` code points.
std::string Cut(const std::string& s, int limit)
{
    if (limit <= 0) return s;
    std::size_t i = 0;
    int n = 0;
    while (i < s.size() && n < limit) {
        Decode(s, i);
        ++n;
    }
    return s.substr(0, i);
}

// Drops trailing continuation bytes and then the lead byte before them, so a multi-byte character
// goes as a whole.
void PopCodepoint(std::string& s)
{
    while (!s.empty()) {
        const auto c = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((c & 0xC0) != 0x80) break;
    }
}

bool IsAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }

} // namespace

void InputField::OnEnable()
{
    Selectable::OnEnable();
    UpdateLabel();
}

void InputField::OnDisable()
{
    // Ends the edit first, so onEndEdit is raised before the base class handles the disabling.
    DeactivateInputField();
    Selectable::OnDisable();
}

Text* InputField::TextComponent() const { return _textComponent.Get(); }

void InputField::SetTextComponent(Text* text)
{
    _textComponent = text;
    UpdateLabel();
}

Graphic* InputField::Placeholder() const { return _placeholder.Get(); }

void InputField::SetPlaceholder(Graphic* placeholder)
{
    _placeholder = placeholder;
    UpdateLabel();
}

void InputField::SetCharacterLimit(int limit)
{
    _characterLimit = limit < 0 ? 0 : limit;
    if (_characterLimit > 0 && CodepointCount(_text) > _characterLimit) SetText(Cut(_text, _characterLimit));
}

void InputField::SetContentType(ContentType type)
{
    _contentType = type;
    if (type == ContentType::IntegerNumber || type == ContentType::DecimalNumber || type == ContentType::Pin ||
        type == ContentType::EmailAddress || type == ContentType::Name || type == ContentType::Alphanumeric)
        _lineType = LineType::SingleLine;
    UpdateLabel();
}

void InputField::SetText(std::string text, bool notify)
{
    if (_lineType == LineType::SingleLine) std::erase(text, '\n');
    text = Cut(text, _characterLimit);
    // Compared after cutting: with a limit of 3, setting "abcd" over "abc" changes nothing and
    // raises no event.
    if (text == _text) return;
    _text = std::move(text);
    UpdateLabel();
    if (notify) _onValueChanged.Invoke(_text);
}

void InputField::UpdateLabel()
{
    if (Text* label = _textComponent.Get()) {
        if (_contentType == ContentType::Password || _contentType == ContentType::Pin) {
            label->SetText(std::string(static_cast<std::size_t>(CodepointCount(_text)), '*'));
        } else {
            label->SetText(_text);
        }
    }
    if (Graphic* p = _placeholder.Get()) p->SetEnabled(_text.empty());
}

void InputField::ActivateInputField()
{
    if (!IsActive() || !IsInteractable() || _focused) return;
    // Set before the event system is told: if selecting the object leads to OnSelect, that call
    // comes back here and must find the field focused.
    _focused = true;
    _textBeforeEdit = _text;
    _allSelected = _focusSelectAll && !_text.empty();
    if (EventSystem* es = EventSystem::Current(); es && es->CurrentSelectedGameObject() != GetGameObject())
        es->SetSelectedGameObject(GetGameObject());
}

void InputField::DeactivateInputField()
{
    if (!_focused) return;
    // Cleared before the event, so a listener that causes another deactivation does not raise
    // onEndEdit twice.
    _focused = false;
    _allSelected = false;
    _onEndEdit.Invoke(_text);
}

void InputField::OnPointerClick(PointerEventData& eventData)
{
    if (eventData.button != InputButton::Left) return;
    ActivateInputField();
}

void InputField::OnSelect(BaseEventData& eventData)
{
    Selectable::OnSelect(eventData);
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& eventData)
{
    DeactivateInputField();
    Selectable::OnDeselect(eventData);
}

void InputField::OnSubmit(BaseEventData&)
{
    if (!_focused) ActivateInputField();
}

// Returns `c` when it may follow `text`, or 0 to refuse it. The rules look only at the text so
// far, since characters are added at the end: as a decimal number, "1.5" refuses a second '.' or
// ',', and '-' is taken only while the text is empty.
char32_t InputField::Validate(const std::string& text, char32_t c) const
{
    if (c < 0x20 && c != '\n' && c != '\t') return 0;
    if (c == '\n' && _lineType != LineType::MultiLineNewline) return 0;
    switch (_contentType) {
    case ContentType::Standard:
    case ContentType::Autocorrected:
    case ContentType::Password: return c;
    case ContentType::Pin: return IsDigit(c) ? c : 0;
    case ContentType::IntegerNumber:
        if (IsDigit(c)) return c;
        return c == '-' && text.empty() ? c : 0;
    case ContentType::DecimalNumber:
        if (IsDigit(c)) return c;
        if (c == '-' && text.empty()) return c;
        if ((c == '.' || c == ',') && text.find('.') == std::string::npos && text.find(',') == std::string::npos) return c;
        return 0;
    case ContentType::Alphanumeric: return IsAsciiLetter(c) || IsDigit(c) ? c : 0;
    case ContentType::Name:
        if (IsAsciiLetter(c) || c >= 0x80) return c;
        // A space or apostrophe may not come first or follow another of the two.
        if ((c == ' ' || c == '\'') && !text.empty() && text.back() != ' ' && text.back() != '\'') return c;
        return 0;
    case ContentType::EmailAddress: {
        if (IsAsciiLetter(c) || IsDigit(c)) return c;
        if (c == '@') return text.find('@') == std::string::npos ? c : 0;
        if (c == '.') return !text.empty() && text.back() != '.' ? c : 0;
        static constexpr std::string_view kAllowed = "!#$%&'*+-/=?^_`{|}~";
        return c < 0x80 && kAllowed.find(char(c)) != std::string_view::npos ? c : 0;
    }
    }
    return c;
}

bool InputField::Append(char32_t c)
{
    if (_allSelected) {
        _text.clear();
        _allSelected = false;
    }
    const char32_t valid = Validate(_text, c);
    if (!valid) return false;
    // At a limit of 3, a text of 3 code points takes no more; 0 switches the check off.
    if (_characterLimit > 0 && CodepointCount(_text) >= _characterLimit) return false;
    Encode(_text, valid);
    return true;
}

void InputField::OnTextInput(std::string_view utf8)
{
    if (!_focused || _readOnly) return;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const char32_t c = Decode(utf8, i);
        if (c == '\n' && _lineType != LineType::MultiLineNewline) {
            // A line break in the input acts as the Return key, and whatever follows it is dropped
            // because the edit has ended by then.
            OnKey(UiKey::Return);
            return;
        }
        if (Append(c)) {
            UpdateLabel();
            _onValueChanged.Invoke(_text);
        }
    }
}

void InputField::OnKey(UiKey key)
{
    if (!_focused) return;
    switch (key) {
    case UiKey::Backspace:
    case UiKey::Delete:
        if (_readOnly) return;
        if (_allSelected) {
            _text.clear();
            _allSelected = false;
        } else {
            if (_text.empty()) return;
            PopCodepoint(_text);
        }
        UpdateLabel();
        _onValueChanged.Invoke(_text);
        return;
    case UiKey::Return:
        if (_lineType == LineType::MultiLineNewline) {
            if (!_readOnly && Append('\n')) {
                UpdateLabel();
                _onValueChanged.Invoke(_text);
            }
            return;
        }
        // Listeners get onSubmit before the onEndEdit that deactivation raises.
        _onSubmit.Invoke(_text);
        DeactivateInputField();
        return;
    case UiKey::Escape:
        if (_text != _textBeforeEdit) {
            // Restored before deactivating, so onEndEdit carries the old text.
            _text = _textBeforeEdit;
            UpdateLabel();
            _onValueChanged.Invoke(_text);
        }
        DeactivateInputField();
        return;
    // Other keys drop the select-all state, so the next character is appended instead of replacing
    // the text.
    default: _allSelected = false; return;
    }
}

} // namespace engine
