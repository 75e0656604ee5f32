/*
 * Stores changed layout settings and asks for a rebuild when a value really differs.
 */
#include "engine/ui/LayoutElement.h"
#include "engine/ui/FastCast.h"

#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void LayoutElement::SetIgnoreLayout(bool ignore)
{
    if (_ignoreLayout == ignore) return;
    _ignoreLayout = ignore;
    SetDirty();
}

void LayoutElement::SetLayoutPriority(int p)
{
    if (_layoutPriority == p) return;
    _layoutPriority = p;
    SetDirty();
}

void LayoutElement::SetDirty()
{
    RectTransform* rect = GetRectTransform();
    if (!rect) return;
    LayoutRebuilder::MarkLayoutForRebuild(rect);
    // The parent is marked too, since a layout group there reads this element's sizes and ignore
    // flag.
    if (auto* parent = FastCast<RectTransform>(rect->Parent())) LayoutRebuilder::MarkLayoutForRebuild(parent);
}

} // namespace engine
