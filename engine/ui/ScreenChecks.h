#pragma once
// What a player sees, as data, and the checks that say whether a screen can be read and used: a
// dump of every visible label, image and button (path, text, screen rectangle, colour) and checks
// over a subtree (a popup, a lobby part): visible labels and buttons overlapping, lying outside
// their parent, showing a missing-term marker (">key<"), buttons a click at their centre does not
// reach, a dim that leaves part of its canvas uncovered, and a rendered frame that is mostly the
// camera's clear colour or has only a handful of colours. Each check answers a list of violations
// that names the objects and rectangles at fault; an empty list is a pass.
//
// Rectangles are screen pixels from the bottom-left corner, y up, as everywhere in the UI.

#include "engine/render/Color.h"
#include "engine/render/Rect.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

struct ScreenItem {
    enum class Kind { Label, Image, Button };
    Kind kind = Kind::Image;
    GameObject* object = nullptr;
    // From the scene root, in the form UiTestDriver::Find takes.
    std::string path;
    // Labels: the text shown, tags removed.
    std::string text;
    // The rect transform's screen rectangle, cut to the masks above it.
    Rect rect;
    // What is drawn: a label's glyphs (cut to the masks), otherwise `rect`.
    Rect drawn;
    // Colour times tint; alpha also times fades and canvas groups. A button's is its target graphic's.
    Color color;
    bool interactable = true;
};

const char* ToString(ScreenItem::Kind kind);

class ScreenChecks {
public:
    using Violations = std::vector<std::string>;

    // Overlaps and edges closer than this many pixels are not counted: neighbours laid out edge
    // to edge meet on a shared, rounded pixel.
    static constexpr float Tolerance = 1.f;
    // A rendered frame of play: the clear colour covers less than this share of it, and more than
    // MinFrameColours colours each cover at least MinColourShare of it.
    static constexpr float MaxClearShare = 0.6f;
    static constexpr int MinFrameColours = 8;
    static constexpr float MinColourShare = 0.001f;

    // Every visible label, image and button at or below `root` (every loaded scene when null), in
    // drawing order (a button where its target graphic is drawn). Visible: active, enabled, not
    // faded out, on its canvas, not clipped away, with a non-empty rectangle (a label: text).
    static std::vector<ScreenItem> Visible(const GameObject* root = nullptr);
    // One line per item: kind, path, rectangle (x, y, width x height), colour and text.
    static std::string Dump(const std::vector<ScreenItem>& items);

    // Pairs of visible labels and buttons at or below `root` that overlap, neither inside the other.
    static Violations Overlaps(const GameObject* root);
    // Visible labels and buttons at or below `root` drawn outside their parent's rectangle (the
    // nearest parent with an area: a point-sized holder only places its children).
    static Violations OutsideParents(const GameObject* root);
    // Visible labels at or below `root` showing a missing-term marker (">key<").
    static Violations MissingTerms(const GameObject* root);
    // Visible buttons at or below `root` that a press at their centre does not reach: something
    // on top, or nothing there that takes it (the event system's ray cast decides).
    static Violations UnreachableButtons(const GameObject* root);
    // A dim (a popup's full-screen shade) that is hidden or leaves part of its root canvas uncovered.
    static Violations DimGaps(const GameObject* dim);
    // The same for a popup whatever its dim is called: the first image it draws is its dim.
    static Violations PopupDimGaps(const GameObject* popup);
    // The four subtree checks above, one after the other.
    static Violations Layout(const GameObject* root);

    // A frame of play (RenderBackend::ReadPixels) mostly of the clear colour, or of too few colours.
    static Violations SparseFrame(const std::vector<Color32>& pixels, Color32 clear);

    // True for a text TextProvider gives for a key it lacks, or one that holds such a marker.
    static bool HoldsMissingTerm(std::string_view text);
    // The violations as one message, one per line ("no violations" when empty).
    static std::string Describe(const Violations& violations);
};

std::string ToString(const Rect& rect);

} // namespace engine
