#include "board/view/CellMarks.h"

#include <array>
#include <string>

#include "board/view/BoardPalette.h"
#include "platform/engine/core/objects/World.h"
#include "support/ui/AssetManager.h"

namespace CellMarks {

namespace {
// Of a cell's side: large enough to tell apart at a glance, small enough to leave the colour.
constexpr float MarkShare = 0.62f;
}  // namespace

Engine::SpritePtr ForIndex(int colorIndex) {
    const int index = ((colorIndex % Palettes::BlockColorCount) + Palettes::BlockColorCount) %
                      Palettes::BlockColorCount;
    // Looked up once: a drag recolours cells every frame and must not allocate names.
    static std::array<Engine::SpritePtr, Palettes::BlockColorCount> marks;
    Engine::SpritePtr& mark = marks[static_cast<size_t>(index)];
    if (!mark)
        mark = AssetManager::GetSprite("Marks/mark_" + std::to_string(index));
    return mark;
}

Engine::SpritePtr ForColor(Engine::Color color) {
    const int index = BoardPalette::IndexOf(color);
    return index < 0 ? nullptr : ForIndex(index);
}

Engine::SpriteRenderer& AddMark(Engine::GameObject& cell, float cellSize, int sortingOrder) {
    Engine::GameObject& object = cell.GetWorld().CreateObject("Mark", &cell.GetTransform());
    auto& mark = object.AddComponent<Engine::SpriteRenderer>(ForIndex(0), sortingOrder);
    if (const auto& sprite = mark.GetSprite()) {
        const Engine::Vector2 size = sprite->WorldSize();
        if (size.x > 0 && size.y > 0)
            object.GetTransform().SetLocalScale(
                {cellSize * MarkShare / size.x, cellSize * MarkShare / size.y, 1});
    }
    return mark;
}

void Update(Engine::SpriteRenderer* mark, Engine::Color color) {
    if (!mark)
        return;
    if (Engine::SpritePtr sprite = ForColor(color))
        mark->SetSprite(std::move(sprite));
}

}  // namespace CellMarks
