#pragma once
// The shape marks drawn on block cells, one per colour index (circle, triangle, square, diamond,
// plus, star), so that a cell's colour is never its only cue. The pictures come from the
// generated resources ("Marks/mark_0" ...); without them cells simply show no mark.
#include "platform/engine/render/SpriteRenderer.h"

namespace CellMarks {

// The mark of a colour index (its value mod the colour count); null when the picture is missing.
Engine::SpritePtr ForIndex(int colorIndex);
// The mark of a colour of the active palette; null for any other colour (the disabled grey, a
// highlight), which leaves a cell's mark as it was.
Engine::SpritePtr ForColor(Engine::Color color);
// Adds the mark under `cell`, sized to a cell of `cellSize` world units, drawn at `sortingOrder`.
Engine::SpriteRenderer& AddMark(Engine::GameObject& cell, float cellSize, int sortingOrder);
// Points a cell's mark at the mark of `color` when it is a palette colour.
void Update(Engine::SpriteRenderer* mark, Engine::Color color);

}  // namespace CellMarks
