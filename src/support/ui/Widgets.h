#pragma once
// The game's widgets over the engine's UI elements, so every screen handles buttons, toggles,
// labels and pictures the same way: buttons play the click sound and keep their click handlers
// so a screen can drop them all when it is hidden; labels take their text through a key;
// pictures are set by resource path through the asset cache.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/core/input/Input.h"
#include "platform/engine/render/Graphic.h"
#include "platform/engine/render/Selectable.h"
#include "platform/engine/render/SpriteRenderer.h"
#include "support/core/Multicast.h"

class XLegend;

// The pressed look of a button: darker and a little smaller while the pointer holds it, back to
// rest when it is released, clicked, or the button goes away meanwhile.
class PressLook {
public:
    static constexpr float Scale = 0.95f;
    static constexpr Engine::Color Tint = Engine::Color(0.78f, 0.78f, 0.78f, 1.0f);

    void Press(Engine::Transform& transform, Engine::Graphic* graphic);
    void Release();
    bool IsPressed() const { return _transform != nullptr; }

private:
    Engine::Transform* _transform = nullptr;
    Engine::Graphic* _graphic = nullptr;
    Engine::Vector3 _restScale;
    Engine::Color _restTint;
};

// A click target: pointer-down sounds and shows the pressed look, a click calls the handlers
// with the button.
class XButton : public Engine::Component,
                public Engine::IPointerDownHandler,
                public Engine::IPointerUpHandler,
                public Engine::IPointerClickHandler {
public:
    using ClickHandler = std::function<void(XButton&)>;
    using Token = Util::Multicast<XButton&>::Token;

    // References set when the screen is authored (each may be null).
    Engine::Image* _optImage = nullptr;
    std::string _pressStateSpritePath;
    std::string _optAudioId;
    Engine::Button* _optButton = nullptr;
    Engine::Text* _optText = nullptr;
    XLegend* legend = nullptr;

    // Adding the same handler twice calls it twice; the token removes one addition.
    Token AddOnClicked(ClickHandler handler);
    void RemoveOnClicked(Token token);
    void RemoveAllListeners();
    size_t HandlerCount() const { return _delegates.size(); }

    bool Enable() const { return _isEnable; }
    void SetEnable(bool enable);
    const std::string& Text() const { return _text; }
    void SetText(std::string text);
    void SetColor(Engine::Color color);

    void OnPointerDown(Engine::PointerEventData& data) override;
    void OnPointerUp(Engine::PointerEventData& data) override;
    void OnPointerClick(Engine::PointerEventData& data) override;
    void OnDisable() override { _look.Release(); }

    bool IsPressed() const { return _look.IsPressed(); }

private:
    PressLook _look;
    std::vector<Token> _delegates;
    Util::Multicast<XButton&> _realOnClicked;
    bool _isEnable = true;
    std::string _text;
};

// A picture that shrinks while pressed (or, on a button, after a click).
class XLegend : public Engine::Component,
                public Engine::IPointerDownHandler,
                public Engine::IPointerUpHandler {
public:
    Engine::Image* legend = nullptr;

    // The transform that shrinks: the legend image's, else this object's.
    Engine::Transform& LegendTransform() const;
    void OnPointerDown(Engine::PointerEventData& data) override;
    void OnPointerUp(Engine::PointerEventData& data) override;
};

// Reports holding: true on pointer-down, false on pointer-up. No sound, always enabled.
class XHoldableButton : public Engine::Component,
                        public Engine::IPointerDownHandler,
                        public Engine::IPointerUpHandler {
public:
    Util::Multicast<bool> OnHold;
    void OnPointerDown(Engine::PointerEventData& data) override;
    void OnPointerUp(Engine::PointerEventData& data) override;
    void OnDisable() override { _look.Release(); }

    bool IsPressed() const { return _look.IsPressed(); }

private:
    PressLook _look;
};

class XToggle : public Engine::Component {
public:
    using ChangeHandler = std::function<void(bool)>;
    using Token = Util::Multicast<bool>::Token;

    XToggle(Engine::Toggle* toggle, Engine::Image* icon, Engine::SpritePtr spriteOn,
            Engine::SpritePtr spriteOff, Engine::Image* optImage = nullptr);

    bool IsOn() const { return _isOn; }
    void SetIsOn(bool on);
    Token AddOnChange(ChangeHandler handler);
    void RemoveOnChange(Token token);
    void RemoveAllListeners();
    void SetColor(Engine::Color color);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void onChange(bool isOn);
    void showIcon();

    std::vector<Token> _delegates;
    Util::Multicast<bool> _realOnChanged;
    Engine::Image* _optImage;
    Engine::Toggle* _toggle;
    Engine::Image* _icon;
    Engine::SpritePtr _spriteOn, _spriteOff;
    bool _isOn = false;
    uint64_t _subscription = 0;
};

namespace UI {

// A UI picture set by resource path.
class XImage : public Engine::Component {
public:
    explicit XImage(Engine::Image* image = nullptr, std::string spritePath = {})
        : _image(image), _spritePath(std::move(spritePath)) {}

    const std::string& SpritePath() const { return _spritePath; }
    void SetSpritePath(std::string path);
    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha);
    void SetNativeSize();

protected:
    void OnEnable() override;

private:
    Engine::Image* _image;
    std::string _spritePath;
    float _alpha = 1.0f;
    bool _shown = false;
};

}  // namespace UI

// A world picture set by resource path.
class XSpriteRenderer : public Engine::Component {
public:
    explicit XSpriteRenderer(Engine::SpriteRenderer* image = nullptr, std::string spritePath = {})
        : _image(image), _spritePath(std::move(spritePath)) {}

    const std::string& SpritePath() const { return _spritePath; }
    void SetSpritePath(std::string path);
    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha);
    void SetNativeSize() {}  // world sprites take their size from the picture

protected:
    void OnEnable() override;

private:
    Engine::SpriteRenderer* _image;
    std::string _spritePath;
    float _alpha = 1.0f;
    bool _shown = false;
};

// A label showing a value as it is.
class XText : public Engine::Component {
public:
    explicit XText(Engine::Text* text = nullptr) : _text(text) {}
    const std::string& Value() const { return _value; }
    void SetValue(std::string value);
    void SetColor(Engine::Color color);

private:
    Engine::Text* _text;
    std::string _value;
};

// A label showing the text of a text key.
class XLabel : public Engine::Component {
public:
    XLabel(Engine::Text* text, std::string key, bool isUpcase = false)
        : _text(text), _value(std::move(key)), _isUpcase(isUpcase) {}

    const std::string& Value() const { return _value; }
    // Sets the key and shows its text; false (with an error logged, the label unchanged) when
    // the label has no text component or the key has no text.
    bool SetValue(std::string key);
    Engine::Text* Text() const { return _text; }
    float PreferredWidth() const { return _text ? _text->PreferredWidth() : 0.0f; }
    float PreferredHeight() const { return _text ? _text->PreferredHeight() : 0.0f; }

protected:
    void Awake() override { show(); }

private:
    bool show();
    Engine::Text* _text;
    std::string _value;
    bool _isUpcase;
};

// Clears an input field's placeholder while it has the focus.
class XInput : public Engine::Component {
public:
    explicit XInput(Engine::InputField* field) : _field(field) {}

    // The placeholder text cleared while focused; the field's own unless set.
    Engine::Text* Placeholder = nullptr;
    std::function<void()> onSelect;
    std::function<void()> onDeselect;

    void OnSelected();
    void OnDeselected();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::InputField* _field;
    std::string _originalText;
    uint64_t _selectId = 0, _deselectId = 0;
};
