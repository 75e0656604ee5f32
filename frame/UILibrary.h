#pragma once
// Self-laying-out UI components: the layout manager that broadcasts layout passes at the end of
// a frame, and the content container that sizes itself to its entries at a fixed aspect ratio.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frame/Singleton.h"
#include "server/model/JsonValue.h"

#include <glm/glm.hpp>

#include <vector>

using OnCommonEvent = engine::Event<>;

class UILibraryLayoutManager : public MinigameCommons::Singleton<UILibraryLayoutManager> {
public:
    OnCommonEvent onInitializeLayout;
    OnCommonEvent onElementSizeChanged;
    OnCommonEvent onCheckForScrolling;

    UILibraryLayoutManager() = default;
    UILibraryLayoutManager(const UILibraryLayoutManager&) = delete;
    static constexpr bool CopyStartsFresh = true;

    void Start() override { ReInitialize(); }
    // Another layout pass at the end of this frame: initialise, then size.
    void ReInitialize() { StartCoroutine(InitializeLayout()); }
    void CheckContainersForScrolling() { StartCoroutine(OnCheckContainersForScrolling()); }

    engine::Routine InitializeLayout();
    engine::Routine OnCheckContainersForScrolling();
};

// Keeps one listener on a layout event while its owner is enabled; the listener goes when the
// owner is disabled or destroyed, so the manager never calls a component that is gone.
class LayoutSubscription {
public:
    void Subscribe(OnCommonEvent UILibraryLayoutManager::*event, std::function<void()> listener);
    void Unsubscribe();
    ~LayoutSubscription() { Unsubscribe(); }

private:
    OnCommonEvent UILibraryLayoutManager::*_event = nullptr;
    engine::Event<>::Id _id = 0;
};

class UILibraryContentEntry : public engine::Component {
public:
    engine::Ref<engine::RectTransform> entryRect;

    void Awake() override { entryRect = dynamic_cast<engine::RectTransform*>(GetTransform()); }
    glm::vec2 GetDimensions() const;
    // Widens the running bounding rectangle (x min, y min, x max, y max) by this entry.
    void GrowRect(glm::vec4& bounds) const;
    void ApplyResizeFactor(float factorX, float factorY);
};

class UILibraryContentContainer : public engine::Component {
public:
    struct Data {
        float referenceWidth = 16.f;
        float referenceHeight = 9.f;
        float minWidth = 100.f;
        float maxWidth = 500.f;
        float minHeight = 100.f;
        float maxHeight = 500.f;
        // Taken from the reference size on each enable.
        float targetRatio = 16.f / 9.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("referenceWidth", &Data::referenceWidth),
                                   JsonMember("referenceHeight", &Data::referenceHeight),
                                   JsonMember("minWidth", &Data::minWidth), JsonMember("maxWidth", &Data::maxWidth),
                                   JsonMember("minHeight", &Data::minHeight),
                                   JsonMember("maxHeight", &Data::maxHeight));
        }
    };
    Data data;

    UILibraryContentContainer() = default;
    UILibraryContentContainer(const UILibraryContentContainer& other);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void CheckContainer();
    void CheckScrolling() {}
    // Switches the scroll view of this object (and its masks and vertical scrollbar) on or off.
    void SetScrollEnable(bool enable);
    void Update() override;
    // The entries found under it on the last enable.
    const std::vector<engine::Ref<UILibraryContentEntry>>& Content() const { return run_.content; }

private:
    struct Run {
        engine::Ref<engine::RectTransform> containerRect;
        std::vector<engine::Ref<UILibraryContentEntry>> content;
        LayoutSubscription sizeChanged;
        LayoutSubscription scrolling;
    };
    engine::Fresh<Run> run_;
};

// Cuts `label`'s text to the first n characters of `source` + "..." (n decreasing) until its
// preferred width is at most `room`; never below the bare "...".
void CutWithEllipsis(engine::Text& label, const std::string& source, float room);

class UILibraryButton : public engine::Component {
public:
    struct Data {
        int minWidth = 100;
        int maxWidth = 500;
        int minFontSize = 21;
        int maxFontSize = 50;
        int textLeftRightReservedWidth = 15;
        std::string text;
        engine::Ref<engine::Text> buttonText;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("minWidth", &Data::minWidth), JsonMember("maxWidth", &Data::maxWidth),
                                   JsonMember("minFontSize", &Data::minFontSize),
                                   JsonMember("maxFontSize", &Data::maxFontSize),
                                   JsonMember("textLeftRightReservedWidth", &Data::textLeftRightReservedWidth),
                                   JsonMember("text", &Data::text));
        }
    };
    Data data;

    UILibraryButton() = default;
    UILibraryButton(const UILibraryButton& other);

    void OnEnable() override;
    void OnDisable() override { run_.initialize.Unsubscribe(); }
    void OnDestroy() override { run_.initialize.Unsubscribe(); }
    void OnTextLocalized() { UILibraryLayoutManager::instance()->ReInitialize(); }
    // Fits the caption: widens the button within its limits, then changes the font size, then
    // cuts the caption; the font ends at the largest size at which the caption fits.
    void CheckText();

private:
    struct Run {
        LayoutSubscription initialize;
    };
    engine::Fresh<Run> run_;
};

class UILibraryText : public engine::Component {
public:
    struct Data {
        int minWidth = 100;
        int maxWidth = 500;
        int minHeight = 50;
        int maxHeight = 200;
        int minFontSize = 21;
        int maxFontSize = 50;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("minWidth", &Data::minWidth), JsonMember("maxWidth", &Data::maxWidth),
                                   JsonMember("minHeight", &Data::minHeight), JsonMember("maxHeight", &Data::maxHeight),
                                   JsonMember("minFontSize", &Data::minFontSize),
                                   JsonMember("maxFontSize", &Data::maxFontSize));
        }
    };
    Data data;

    UILibraryText() = default;
    UILibraryText(const UILibraryText& other);

    void OnEnable() override;
    void OnDisable() override { run_.initialize.Unsubscribe(); }
    void OnDestroy() override { run_.initialize.Unsubscribe(); }
    void OnInitializeLayout() { CheckText(); }
    void CheckText();

private:
    struct Run {
        LayoutSubscription initialize;
    };
    engine::Fresh<Run> run_;
};
