/*
 * Turns pointer and engine events into scale, tint, sprite and text changes on the elements the
 * widgets point to, and into calls to registered handlers. Buttons send a press through PressLook,
 * which remembers the rest state it has to put back. The toggle and the input field subscribe to
 * their engine element in Awake and unsubscribe in OnDestroy. Text, path and alpha setters store
 * the value even without an element to show it on, so the getters still answer.
 */
#include "support/ui/Widgets.h"

#include <algorithm>
#include <cctype>

#include "platform/core/Log.h"
#include "support/core/Constants.h"
#include "support/core/TextUtils.h"
#include "support/ui/AssetManager.h"
#include "support/ui/AudioPlayer.h"

namespace {

constexpr float LegendShrink = 0.9f;

// An empty id falls back to the standard button click; without an AudioPlayer instance nothing is
// played.
void playClick(const std::string& audioId) {
    if (AudioPlayer* player = AudioPlayer::Instance()) {
        player->PlaySound(audioId.empty() ? Constants::AudioIds::Sound::ButtonClick : audioId,
                          1.0f);
    }
}

}  // namespace

// ---- PressLook ----

void PressLook::Press(Engine::Transform& transform, Engine::Graphic* graphic) {
    // Undoes a press still in progress, so the rest values are never read from an already pressed
    // button. Otherwise a second press would take 0.95 as the rest scale and shrink to 0.9025.
    Release();
    _transform = &transform;
    _graphic = graphic;
    _restScale = transform.LocalScale();
    transform.SetLocalScale(_restScale * Scale);
    // The graphic is optional: without one the press shows by scale alone.
    if (graphic) {
        _restTint = graphic->Tint();
        graphic->SetTint(_restTint * Tint);
    }
}

// Pointer-up, click and disable may all call this for one press. The first call restores and
// clears the pointers; later ones find no transform and return.
void PressLook::Release() {
    if (!_transform)
        return;
    _transform->SetLocalScale(_restScale);
    if (_graphic)
        _graphic->SetTint(_restTint);
    _transform = nullptr;
    _graphic = nullptr;
}

// ---- XButton ----

XButton::Token XButton::AddOnClicked(ClickHandler handler) {
    // The token goes both to the caller and into _delegates, which is what lets RemoveAllListeners
    // find every handler without the caller's help.
    const Token token = _realOnClicked.Add(std::move(handler));
    _delegates.push_back(token);
    return token;
}

void XButton::RemoveOnClicked(Token token) {
    _realOnClicked.Remove(token);
    // Dropped from the list as well, so HandlerCount matches what is still registered.
    std::erase(_delegates, token);
}

void XButton::RemoveAllListeners() {
    for (const Token& token : _delegates)
        _realOnClicked.Remove(token);
    _delegates.clear();
}

void XButton::SetEnable(bool enable) {
    _isEnable = enable;
    if (!_optButton)
        return;
    _optButton->SetInteractable(enable);
    // The pressed sprite is loaded here, on the first call that finds a path and no sprite; one
    // already set on the engine button is kept.
    if (!_pressStateSpritePath.empty() && !_optButton->PressedSprite) {
        _optButton->PressedSprite = AssetManager::GetSprite(_pressStateSpritePath);
    }
}

void XButton::SetText(std::string text) {
    _text = std::move(text);
    if (_optText)
        _optText->SetValue(_text);
}

void XButton::SetColor(Engine::Color color) {
    if (_optImage)
        _optImage->SetColor(color);
}

void XButton::OnPointerDown(Engine::PointerEventData&) {
    if (!_isEnable)
        return;
    playClick(_optAudioId);
    // Undoes the shrink left by the previous click. OnPointerClick multiplies the current scale,
    // so without this reset two clicks would give 0.81 instead of 0.9.
    if (legend)
        legend->LegendTransform().SetLocalScale(Engine::Vector3::One());
    // An engine button already shows its own pressed state; a second look would fight it.
    if (!_optButton)
        _look.Press(GetTransform(), _optImage);
}

void XButton::OnPointerUp(Engine::PointerEventData&) {
    _look.Release();
}

void XButton::OnPointerClick(Engine::PointerEventData&) {
    // Comes before the enabled check, so a button disabled while held still returns to its rest
    // look.
    _look.Release();
    if (!_isEnable)
        return;
    _realOnClicked.Invoke(*this);
    // The legend stays at 0.9 after the click, until the next press on the enabled button sets it
    // back to one.
    if (legend) {
        Engine::Transform& t = legend->LegendTransform();
        t.SetLocalScale(t.LocalScale() * LegendShrink);
    }
}

// ---- XLegend ----

Engine::Transform& XLegend::LegendTransform() const {
    return legend ? legend->GetTransform() : GetTransform();
}

void XLegend::OnPointerDown(Engine::PointerEventData&) {
    Engine::Transform& t = LegendTransform();
    t.SetLocalScale(t.LocalScale() * LegendShrink);
}

void XLegend::OnPointerUp(Engine::PointerEventData&) {
    // Goes to scale one outright rather than to a remembered scale, so the legend is expected to
    // rest at one.
    LegendTransform().SetLocalScale(Engine::Vector3::One());
}

// ---- XHoldableButton ----

void XHoldableButton::OnPointerDown(Engine::PointerEventData&) {
    _look.Press(GetTransform(), GetComponent<Engine::Graphic>());
    OnHold.Invoke(true);
}

void XHoldableButton::OnPointerUp(Engine::PointerEventData&) {
    // The look is restored before the handlers hear false, so IsPressed() already answers false
    // inside them.
    _look.Release();
    OnHold.Invoke(false);
}

// ---- XToggle ----

XToggle::XToggle(Engine::Toggle* toggle, Engine::Image* icon, Engine::SpritePtr spriteOn,
                 Engine::SpritePtr spriteOff, Engine::Image* optImage)
    : _optImage(optImage),
      _toggle(toggle),
      _icon(icon),
      _spriteOn(std::move(spriteOn)),
      _spriteOff(std::move(spriteOff)) {}

void XToggle::Awake() {
    if (!_toggle) {
        Engine::Log::Error("XToggle on " + GetGameObject().Name() +
                           " has no toggle: it stays switched off");
        return;
    }
    // The listener captures this, so OnDestroy has to remove it before the widget goes away. The
    // id is kept for that; zero means no subscription.
    _subscription = _toggle->OnValueChanged.AddListener([this](bool on) { onChange(on); });
    // Takes over the toggle's starting state quietly: the icon is shown, but no handler runs and
    // no sound plays.
    _isOn = _toggle->IsOn();
    showIcon();
}

void XToggle::OnDestroy() {
    if (_toggle && _subscription)
        _toggle->OnValueChanged.RemoveListener(_subscription);
}

void XToggle::SetIsOn(bool on) {
    // Without its toggle the widget was reported at creation and does nothing.
    if (!_toggle || on == _isOn)
        return;
    _isOn = on;
    // Set without notifying, because the engine's event would run onChange through the Awake
    // listener and the direct call below would then repeat handlers and sound.
    _toggle->SetIsOnWithoutNotify(on);
    onChange(on);
}

// Both a change reported by the engine toggle and one made through SetIsOn end here. State and
// icon are updated before the handlers run, so a handler that asks IsOn() gets the new value.
void XToggle::onChange(bool isOn) {
    _isOn = isOn;
    showIcon();
    _realOnChanged.Invoke(_isOn);
    playClick(Constants::AudioIds::Sound::ButtonClick);
}

void XToggle::showIcon() {
    if (_icon)
        _icon->SetSprite(_isOn ? _spriteOn : _spriteOff);
}

XToggle::Token XToggle::AddOnChange(ChangeHandler handler) {
    const Token token = _realOnChanged.Add(std::move(handler));
    _delegates.push_back(token);
    return token;
}

void XToggle::RemoveOnChange(Token token) {
    _realOnChanged.Remove(token);
    std::erase(_delegates, token);
}

void XToggle::RemoveAllListeners() {
    for (const Token& token : _delegates)
        _realOnChanged.Remove(token);
    _delegates.clear();
}

void XToggle::SetColor(Engine::Color color) {
    if (_optImage)
        _optImage->SetColor(color);
}

// ---- XImage / XSpriteRenderer ----

namespace UI {

void XImage::SetSpritePath(std::string path) {
    _spritePath = std::move(path);
    if (_image)
        _image->SetSprite(AssetManager::GetSprite(_spritePath));
}

void XImage::SetAlpha(float alpha) {
    _alpha = alpha;
    // Only the alpha is replaced; the image keeps its current red, green and blue.
    if (_image)
        _image->SetColor(_image->GetColor().WithAlpha(alpha));
}

void XImage::SetNativeSize() {
    if (_image)
        _image->SetNativeSize();
}

// Loads the path given at construction on the first enable only; hiding and showing again does not
// repeat it. An empty path leaves the image's own sprite alone.
void XImage::OnEnable() {
    if (_shown)
        return;
    _shown = true;
    if (_image && !_spritePath.empty())
        SetSpritePath(_spritePath);
}

}  // namespace UI

void XSpriteRenderer::SetSpritePath(std::string path) {
    _spritePath = std::move(path);
    if (_image)
        _image->SetSprite(AssetManager::GetSprite(_spritePath));
}

void XSpriteRenderer::SetAlpha(float alpha) {
    _alpha = alpha;
    if (_image)
        _image->SetColor(_image->GetColor().WithAlpha(alpha));
}

// Same first-enable rule as UI::XImage, applied to a world sprite.
void XSpriteRenderer::OnEnable() {
    if (_shown)
        return;
    _shown = true;
    if (_image && !_spritePath.empty())
        SetSpritePath(_spritePath);
}

// ---- XText ----

void XText::SetValue(std::string value) {
    _value = std::move(value);
    if (_text)
        _text->SetValue(_value);
}

void XText::SetColor(Engine::Color color) {
    if (_text)
        _text->SetColor(color);
}

// ---- XLabel ----

bool XLabel::SetValue(std::string key) {
    // Stored before the lookup, so Value() returns the new key even when show() fails and the old
    // text stays visible.
    _value = std::move(key);
    return show();
}

bool XLabel::show() {
    if (!_text) {
        Engine::Log::Error("XLabel on " + GetGameObject().Name() + " has no text component");
        return false;
    }
    std::string text = TextUtils::GetTextByKey(_value);
    if (text.empty()) {
        // A key without a text is an authoring mistake: say so and keep what the label shows.
        Engine::Log::Error("XLabel on " + GetGameObject().Name() + ": no text for key \"" + _value +
                           "\"");
        return false;
    }
    if (_isUpcase) {
        // Works byte by byte. The unsigned char parameter matters: passing a negative char to
        // std::toupper is undefined.
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return char(std::toupper(c)); });
    }
    _text->SetValue(std::move(text));
    return true;
}

// ---- XInput ----

void XInput::Awake() {
    if (!_field)
        return;
    // By default the placeholder is the field's own.
    if (!Placeholder)
        Placeholder = _field->Placeholder;
    // Both listeners capture this and are removed in OnDestroy. Without a field neither is added,
    // and OnDestroy returns early to match.
    _selectId = _field->OnSelect.AddListener([this] { OnSelected(); });
    _deselectId = _field->OnDeselect.AddListener([this] { OnDeselected(); });
}

void XInput::OnDestroy() {
    if (!_field)
        return;
    _field->OnSelect.RemoveListener(_selectId);
    _field->OnDeselect.RemoveListener(_deselectId);
}

void XInput::OnSelected() {
    if (Placeholder) {
        // Read at each focus rather than once in Awake, so a placeholder changed between two
        // focuses is the one that comes back.
        _originalText = Placeholder->Value();
        Placeholder->SetValue("");
    }
    if (onSelect)
        onSelect();
}

void XInput::OnDeselected() {
    // Restored before onDeselect runs, so the callback sees the normal placeholder and may replace
    // it.
    if (Placeholder)
        Placeholder->SetValue(_originalText);
    if (onDeselect)
        onDeselect();
}
