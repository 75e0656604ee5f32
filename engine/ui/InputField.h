#pragma once
// A text entry field: focused by a click (or selection), it takes typed text and keys from the
// event system, validates characters by content type, stops at the character limit, shows the
// text in its label (asterisks for passwords) and a placeholder while empty. onValueChanged follows
// every edit; onEndEdit fires when the field loses focus (Return on a single line, a click
// elsewhere, or Escape, which restores the text from before the edit); onSubmit fires on Return.

#include "engine/core/Fresh.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

#include <string>

namespace engine {

class Text;

class InputField : public Selectable, public IPointerClickHandler, public ITextInputHandler, public ISubmitHandler {
public:
    enum class ContentType { Standard, Autocorrected, IntegerNumber, DecimalNumber, Alphanumeric, Name, EmailAddress, Password, Pin };
    enum class LineType { SingleLine, MultiLineSubmit, MultiLineNewline };
    using TextEvent = UIEvent<const std::string&>;

    InputField() = default;
    InputField(const InputField& other) = default;

    void OnEnable() override;
    void OnDisable() override;

    const std::string& GetText() const { return _text; }
    // Replaces the text (cut to the limit) and raises onValueChanged when it changed.
    void SetText(std::string text) { SetText(std::move(text), true); }
    void SetTextWithoutNotify(std::string text) { SetText(std::move(text), false); }
    // In characters (code points); 0 means no limit.
    int CharacterLimit() const { return _characterLimit; }
    void SetCharacterLimit(int limit);
    ContentType GetContentType() const { return _contentType; }
    void SetContentType(ContentType type);
    LineType GetLineType() const { return _lineType; }
    void SetLineType(LineType type) { _lineType = type; }
    bool ReadOnly() const { return _readOnly; }
    void SetReadOnly(bool readOnly) { _readOnly = readOnly; }
    bool OnFocusSelectAll() const { return _focusSelectAll; }
    void SetOnFocusSelectAll(bool v) { _focusSelectAll = v; }
    Text* TextComponent() const;
    void SetTextComponent(Text* text);
    Graphic* Placeholder() const;
    void SetPlaceholder(Graphic* placeholder);

    TextEvent& OnValueChanged() { return _onValueChanged; }
    TextEvent& OnEndEdit() { return _onEndEdit; }
    TextEvent& OnSubmitEvent() { return _onSubmit; }

    bool IsFocused() const { return _focused; }
    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    void OnTextInput(std::string_view utf8) override;
    void OnKey(UiKey key) override;

    // Whether `c` may be added to `text` under the content type.
    char32_t Validate(const std::string& text, char32_t c) const;

private:
    void SetText(std::string text, bool notify);
    void UpdateLabel();
    bool Append(char32_t c);

    std::string _text;
    Fresh<std::string> _textBeforeEdit;
    int _characterLimit = 0;
    ContentType _contentType = ContentType::Standard;
    LineType _lineType = LineType::SingleLine;
    bool _readOnly = false;
    bool _focusSelectAll = true;
    Fresh<bool> _focused;
    Fresh<bool> _allSelected;
    Ref<Text> _textComponent;
    Ref<Graphic> _placeholder;
    TextEvent _onValueChanged;
    TextEvent _onEndEdit;
    TextEvent _onSubmit;
};

} // namespace engine
