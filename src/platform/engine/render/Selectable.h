#pragma once
// Interactive UI elements: Button, Toggle and InputField, over a target graphic that shows their
// state (tinted while pressed or disabled; an optional pressed-state sprite). They take the
// pointer through the input dispatcher's handler interfaces; a canvas group that is not
// interactable switches every element below it off.
#include <string>

#include "platform/engine/core/input/Input.h"
#include "platform/engine/render/Graphic.h"
#include "platform/engine/render/UIEvent.h"

namespace Engine {

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    // The graphic that shows the state; by default the Image on the same object.
    Graphic* TargetGraphic = nullptr;
    Color NormalTint = Color::White();
    Color PressedTint{0.78f, 0.78f, 0.78f, 1.0f};
    Color DisabledTint{0.6f, 0.6f, 0.6f, 0.55f};
    // Shown on the target image while pressed (null: tint only).
    SpritePtr PressedSprite;

    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable);
    // Interactable, and no canvas group above says otherwise.
    bool IsInteractable() const;
    bool IsPressed() const { return _pressed; }

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;

protected:
    void Awake() override;
    void OnEnable() override { refresh(); }
    void OnDisable() override;
    void refresh();

private:
    bool _interactable = true;
    bool _pressed = false;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<> OnClick;
    void OnPointerClick(PointerEventData& data) override;
};

class Toggle : public Selectable, public IPointerClickHandler {
public:
    UIEvent<bool> OnValueChanged;
    // Shown while on (a check mark); may be null.
    Graphic* Checkmark = nullptr;

    bool IsOn() const { return _isOn; }
    void SetIsOn(bool on);  // notifies when it changes
    void SetIsOnWithoutNotify(bool on);
    void OnPointerClick(PointerEventData& data) override;

protected:
    void OnEnable() override;

private:
    void showState();
    bool _isOn = false;
};

// A one-line text field. A click focuses it; a press anywhere else ends the focus. Typed text
// arrives through AppendText/Backspace (the backend forwards text input while it is focused).
class InputField : public Selectable, public IPointerClickHandler {
public:
    Text* TextComponent = nullptr;
    Text* Placeholder = nullptr;
    UIEvent<> OnSelect;
    UIEvent<> OnDeselect;
    UIEvent<const std::string&> OnValueChanged;
    size_t CharacterLimit = 0;  // characters; 0: no limit

    const std::string& Value() const { return _value; }
    void SetValue(std::string value);
    bool IsFocused() const { return _focused; }
    void Select();
    void Deselect();
    void AppendText(const std::string& text);
    void Backspace();

    void OnPointerClick(PointerEventData& data) override;
    // The focused field of the current world, or null.
    static InputField* Focused();

protected:
    void Update() override;
    void OnDisable() override;

private:
    void showValue();
    std::string _value;
    bool _focused = false;
};

}  // namespace Engine
