/*
 * Turns pointer events into the pressed, toggled and focused states of UI controls and shows them
 * on their graphics. Selectable holds the pressed flag and redraws through refresh; Button and
 * Toggle act on clicks only while interactable. Input fields share one static focus pointer, so
 * selecting one deselects the previous one. Text edits pass through SetValue, which applies the
 * limit, updates the display and notifies.
 */
#include "platform/engine/render/Selectable.h"

#include "platform/engine/render/Canvas.h"

namespace Engine {
namespace {

InputField*& focusedField() {
    static InputField* field = nullptr;
    return field;
}

}  // namespace

// ---- Selectable ----

void Selectable::Awake() {
    if (!TargetGraphic)
        TargetGraphic = GetComponent<Image>();
    refresh();
}

void Selectable::SetInteractable(bool interactable) {
    _interactable = interactable;
    if (!interactable)
        _pressed = false;
    refresh();
}

bool Selectable::IsInteractable() const {
    return _interactable && Canvas::InheritedInteractable(GetGameObject());
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable())
        return;
    _pressed = true;
    refresh();
}

void Selectable::OnPointerUp(PointerEventData&) {
    // Cleared without an interactable check, so a control disabled during a press does not stay
    // pressed.
    _pressed = false;
    refresh();
}

void Selectable::OnDisable() {
    _pressed = false;
    refresh();
}

void Selectable::refresh() {
    if (!TargetGraphic)
        return;
    // Disabled wins over pressed, which covers a canvas group being switched off in the middle of
    // a press.
    TargetGraphic->SetTint(!IsInteractable() ? DisabledTint : _pressed ? PressedTint : NormalTint);
    if (auto* image = dynamic_cast<Image*>(TargetGraphic); image && PressedSprite) {
        image->SetOverrideSprite(_pressed ? PressedSprite : nullptr);
    }
}

// ---- Button ----

void Button::OnPointerClick(PointerEventData&) {
    if (IsInteractable())
        OnClick.Invoke();
}

// ---- Toggle ----

void Toggle::OnEnable() {
    Selectable::OnEnable();
    showState();
}

void Toggle::SetIsOn(bool on) {
    if (on == _isOn)
        return;
    // State and check mark are updated before listeners run, so a handler reading IsOn() sees the
    // new value.
    SetIsOnWithoutNotify(on);
    OnValueChanged.Invoke(_isOn);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    _isOn = on;
    showState();
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (IsInteractable())
        SetIsOn(!_isOn);
}

void Toggle::showState() {
    if (Checkmark)
        Checkmark->SetEnabled(_isOn);
}

// ---- InputField ----

InputField* InputField::Focused() {
    return focusedField();
}

void InputField::SetValue(std::string value) {
    if (CharacterLimit > 0) {
        // The limit counts characters, and the cut never splits one (UTF-8).
        size_t characters = 0;
        // Continuation bytes are skipped, so the cut falls on a lead byte. With limit 2, "aéb" is
        // four bytes; the third character starts at index 3, and resize(3) keeps "aé".
        for (size_t i = 0; i < value.size(); ++i) {
            if ((static_cast<unsigned char>(value[i]) & 0xC0) == 0x80)
                continue;
            if (++characters > CharacterLimit) {
                value.resize(i);
                break;
            }
        }
    }
    // Compared after the cut, so typing past the limit raises no event.
    if (value == _value)
        return;
    _value = std::move(value);
    showValue();
    OnValueChanged.Invoke(_value);
}

void InputField::Select() {
    if (_focused || !IsInteractable())
        return;
    // The previous field gives up focus first, so its OnDeselect fires before this field's
    // OnSelect.
    if (InputField* other = focusedField(); other && other != this)
        other->Deselect();
    _focused = true;
    focusedField() = this;
    OnSelect.Invoke();
}

void InputField::Deselect() {
    if (!_focused)
        return;
    // Cleared before the event, so a listener calling Deselect again returns at once.
    _focused = false;
    if (focusedField() == this)
        focusedField() = nullptr;
    OnDeselect.Invoke();
}

void InputField::AppendText(const std::string& text) {
    if (_focused)
        SetValue(_value + text);
}

void InputField::Backspace() {
    if (!_focused || _value.empty())
        return;
    // Edits a copy: changing _value in place would make SetValue see no difference and skip both
    // display and event.
    std::string value = _value;
    // Remove one UTF-8 character: continuation bytes, then the lead byte.
    while (!value.empty() && (static_cast<unsigned char>(value.back()) & 0xC0) == 0x80) {
        value.pop_back();
    }
    if (!value.empty())
        value.pop_back();
    SetValue(std::move(value));
}

void InputField::OnPointerClick(PointerEventData&) {
    Select();
}

void InputField::Update() {
    // A press that did not land on this field ends its focus.
    if (!_focused || !Input::PointerDown())
        return;
    const InputSystem* input = InputSystem::Current();
    GameObject* pressed = input ? input->LastPressed() : nullptr;
    // A press on a child object, such as the field's text, keeps the focus; a press on nothing
    // ends it.
    if (!pressed || !pressed->GetTransform().IsChildOf(GetTransform()))
        Deselect();
}

void InputField::OnDisable() {
    // Drops focus first, so the shared pointer does not keep naming a disabled field.
    Deselect();
    Selectable::OnDisable();
}

void InputField::showValue() {
    if (TextComponent)
        TextComponent->SetValue(_value);
    if (Placeholder)
        Placeholder->SetEnabled(_value.empty());
}

}  // namespace Engine
