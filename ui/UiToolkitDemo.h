#pragma once
// The UI toolkit's demo scene "UiDemo": a reward flying piece by piece to its counter, a scroll
// list of 200 rows, and mesh graphics, for `game --scene UiDemo` and screenshots.

void RegisterUiToolkitDemoScenes();
