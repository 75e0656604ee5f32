/*
 * Build() creates the whole hierarchy under one canvas and keeps raw pointers to the parts that a
 * test drives. The listeners it registers write back into this struct: the button changes title,
 * the toggle updates the two toggle fields. Call Build() before using a pointer, and keep the
 * struct at one address while the widgets live, because both listeners capture this.
 */
#pragma once
// The sample screen several UI tests drive: a canvas with a title label, a button that changes
// the label, a scroll view of 50 rows and a toggle, plus an event system.

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiFactory.h"

#include <string>

namespace engine::test {

struct SampleScreen {
    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;
    Text* title = nullptr;
    Button* ok = nullptr;
    ScrollRect* list = nullptr;
    Toggle* sound = nullptr;
    int toggleChanges = 0;
    bool lastToggleValue = false;

    static constexpr int kRows = 50;
    static constexpr float kRowHeight = 100.f;

    void Build()
    {
        canvas = UiFactory::CreateCanvas("Canvas");
        events = UiFactory::CreateEventSystem();
        Transform* root = canvas->GetTransform();
        UiFactory::CreatePanel(root, "Background", Color(0.92f, 0.92f, 0.92f, 1.f));

        title = UiFactory::CreateText(root, "Title", "Hello", 64, {900.f, 120.f});
        title->SetColor(Color::Black());
        title->SetAlignment(TextAnchor::MiddleCenter);
        RectTransform* t = title->GetRectTransform();
        // Both anchors sit at the top centre of the parent, so the y of -120 below is measured
        // down from the top edge.
        t->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
        t->SetAnchoredPosition({0.f, -120.f});

        ok = UiFactory::CreateButton(root, "OkButton", "Press");
        ok->GetRectTransform()->SetAnchoredPosition({0.f, 600.f});
        ok->OnClick().AddListener([this] { title->SetText("<b>Pressed</b>"); });

        list = UiFactory::CreateScrollView(root, "List", {600.f, 800.f});
        list->GetRectTransform()->SetAnchoredPosition({0.f, -100.f});
        for (int i = 0; i < kRows; ++i) {
            // Even rows are pale yellow and odd rows pale blue, so neighbouring rows differ.
            Image* row = UiFactory::CreateImage(list->Content(), "Item " + std::to_string(i), {600.f, kRowHeight},
                                                i % 2 ? Color(0.8f, 0.8f, 1.f, 1.f) : Color(1.f, 1.f, 0.8f, 1.f));
            Text* label = UiFactory::CreateText(row->GetTransform(), "Label", "Row " + std::to_string(i), 30);
            label->GetRectTransform()->StretchToParent();
        }

        sound = UiFactory::CreateToggle(root, "Sound", "Sound");
        sound->GetRectTransform()->SetAnchoredPosition({0.f, -700.f});
        sound->OnValueChanged().AddListener([this](bool on) {
            // Counting as well as storing the value lets a test tell one notification from two
            // that carry the same value.
            ++toggleChanges;
            lastToggleValue = on;
        });
    }
};

} // namespace engine::test
