/*
 * Drives buttons, toggles and text fields through the same steps as a running game: pointer events
 * go into an InputSystem, and Dispatch delivers them to whatever lies under the point. The fixture
 * owns its World and InputSystem and makes both current, and Element builds a centred box at (540,
 * 960), the point Press and Release use by default. A click therefore takes a Press followed by a
 * Release over the same element. The last test goes one level lower and pushes SDL events that the
 * backend polls and forwards to the focused field.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/engine/core/backends/Backend.h"
#include "platform/engine/core/input/Input.h"
#include "platform/engine/core/objects/World.h"
#include "platform/engine/render/Canvas.h"
#include "platform/engine/render/Selectable.h"

using namespace Engine;

namespace {

// UI elements on a 1080x1920 canvas at scale 1, driven through the input dispatcher.
class SelectableTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.MakeCurrent();
        input.MakeCurrent();
        // The window has the canvas's own size, so pointer positions equal canvas units and (540,
        // 960) is the exact centre.
        Screen::SetWindowSize(1080, 1920);
        world.CreateObject("EventSystem").AddComponent<EventSystem>();
        canvas = &world.CreateObject("Canvas").AddComponent<Canvas>();
    }
    GameObject& Element(const char* name, Transform* parent = nullptr) {
        GameObject& o = world.CreateObject(name, parent ? parent : &canvas->GetTransform());
        // Centred with a size of 200 by 100, the element covers x 440 to 640 and y 910 to 1010. A
        // child of a centred parent lands in the same place, so the default point hits it too,
        // while (10, 10) misses.
        o.AddComponent<RectTransform>().Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                            {200, 100});
        o.AddComponent<Image>();
        return o;
    }
    void Press() {
        input.PointerDown({540, 960});
        input.Dispatch(0);
    }
    void Release(Vector2 at = {540, 960}) {
        input.PointerUp(at);
        input.Dispatch(0);
    }
    World world;
    InputSystem input;
    Canvas* canvas = nullptr;
};

TEST_F(SelectableTest, ButtonTintsWhilePressedAndClicksOnReleaseOverIt) {
    GameObject& o = Element("Button");
    auto& button = o.AddComponent<Button>();
    Image* image = o.GetComponent<Image>();
    int clicks = 0;
    button.OnClick.AddListener([&] { ++clicks; });
    Press();
    EXPECT_TRUE(button.IsPressed());
    EXPECT_EQ(image->Tint(), button.PressedTint);
    Release();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(image->Tint(), button.NormalTint);
    Press();
    Release({10, 10});  // released elsewhere: no click
    EXPECT_EQ(clicks, 1);
}

TEST_F(SelectableTest, APressedSpriteShowsOnlyWhilePressed) {
    GameObject& o = Element("Button");
    auto& button = o.AddComponent<Button>();
    // An empty sprite is enough, since only the pointers are compared.
    button.PressedSprite = std::make_shared<Sprite>();
    Image* image = o.GetComponent<Image>();
    Press();
    EXPECT_EQ(image->ActiveSprite(), button.PressedSprite);
    Release();
    // The override must be cleared, not swapped for another sprite, so that the image falls back
    // to its own.
    EXPECT_EQ(image->OverrideSprite(), nullptr);
}

TEST_F(SelectableTest, NotInteractableButtonsAndGroupsIgnoreThePointer) {
    GameObject& panel = Element("Panel");
    // The button is a child of the panel so that the group added to the panel further down governs
    // it.
    GameObject& o = Element("Button", &panel.GetTransform());
    auto& button = o.AddComponent<Button>();
    int clicks = 0;
    button.OnClick.AddListener([&] { ++clicks; });
    button.SetInteractable(false);
    EXPECT_EQ(o.GetComponent<Image>()->Tint(), button.DisabledTint);
    Press();
    Release();
    EXPECT_EQ(clicks, 0);
    // The button's own flag is restored first, so only the panel's group can explain the second
    // run without clicks.
    button.SetInteractable(true);
    panel.AddComponent<CanvasGroup>().Interactable = false;
    Press();
    Release();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button.IsInteractable());
}

TEST_F(SelectableTest, ToggleFlipsOnClickShowsItsCheckmarkAndNotifiesOnChangesOnly) {
    GameObject& o = Element("Toggle");
    auto& toggle = o.AddComponent<Toggle>();
    GameObject& mark = Element("Check", &o.GetTransform());
    // The mark lies right on top of the toggle at the same size; it is taken out of the pointer's
    // hit test so that the press reaches the toggle's own image.
    mark.GetComponent<Image>()->RaycastTarget = false;
    toggle.Checkmark = mark.GetComponent<Image>();
    std::vector<bool> changes;
    toggle.OnValueChanged.AddListener([&](bool on) { changes.push_back(on); });
    Press();
    Release();
    EXPECT_TRUE(toggle.IsOn());
    EXPECT_TRUE(toggle.Checkmark->Enabled());
    toggle.SetIsOn(true);  // no change, no notice
    toggle.SetIsOnWithoutNotify(false);
    EXPECT_FALSE(toggle.Checkmark->Enabled());
    // The single entry comes from the click: setting the same value and the silent setter both
    // added nothing, though the silent one still hid the checkmark.
    EXPECT_EQ(changes, std::vector<bool>{true});
}

TEST_F(SelectableTest, InputFieldTakesTypedTextOnlyWhileFocused) {
    GameObject& o = Element("Field");
    auto& field = o.AddComponent<InputField>();
    field.CharacterLimit = 5;
    field.AppendText("ignored");
    EXPECT_EQ(field.Value(), "");
    Press();
    Release();
    ASSERT_TRUE(field.IsFocused());
    EXPECT_EQ(InputField::Focused(), &field);
    field.AppendText("h\xC3\xA9llo!");         // "héllo!": six characters, seven bytes
    EXPECT_EQ(field.Value(), "h\xC3\xA9llo");  // cut at five characters, not five bytes
    // Five characters are left at this point; three calls remove "llo" and the fourth removes the
    // accented letter, leaving "h".
    field.Backspace();
    field.Backspace();
    field.Backspace();
    field.Backspace();  // a whole two-byte character goes at once
    EXPECT_EQ(field.Value(), "h");
    field.Deselect();
    EXPECT_EQ(InputField::Focused(), nullptr);
}

// Keyboard events of a real SDL window (dummy video driver) reach the focused field.
TEST_F(SelectableTest, TheSdlBackendForwardsTypedTextAndBackspaceToTheFocusedField) {
    // SDL reads the variable when its video part starts, so it must be set before Open. The final
    // 0 keeps a driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    auto backend = MakeSdlBackend();
    ASSERT_TRUE(backend->Open(BackendConfig{}));
    // SDL_PushEvent copies the event into its queue, so a local one will do; the text is copied
    // into the event's own buffer.
    auto type = [](const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, text, sizeof(e.text.text));
        SDL_PushEvent(&e);
    };
    auto backspace = [](bool repeat) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_BACKSPACE;
        e.key.repeat = repeat ? 1 : 0;
        SDL_PushEvent(&e);
    };
    std::vector<AppNotice> notices;
    auto& field = Element("Field").AddComponent<InputField>();
    type("lost");
    // Polling here empties the queue, so "lost" cannot turn up in the field once it has the focus.
    backend->PollEvents(input, notices);
    EXPECT_EQ(field.Value(), "");  // no field has the focus

    field.Select();
    type("ab");
    type("\xC3\xA9");  // one character, two bytes
    type("cd");
    backspace(false);
    backspace(true);  // a held key repeats
    // All five events are handled in one poll, in order: the text grows to five characters, then
    // the two backspaces take "d" and "c".
    backend->PollEvents(input, notices);
    EXPECT_EQ(field.Value(), "ab\xC3\xA9");
    field.Deselect();
    backend->Close();
}

}  // namespace
