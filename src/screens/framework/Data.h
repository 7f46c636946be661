#pragma once
// The payload an opener hands to the scene manager. Screens read their parameters from
// subclasses; openers attach callbacks that run each time the opened screen has been shown or
// hidden (until it is activated again with another payload). Shared, never copied: the opened
// screen receives the opener's object.
#include <functional>
#include <memory>

namespace ZZ {

class Controller;

using CallbackDelegate = std::function<void(Controller&)>;

class Data {
public:
    Data() = default;
    Data(CallbackDelegate onShown, CallbackDelegate onHidden)
        : OnShown(std::move(onShown)), OnHidden(std::move(onHidden)) {}
    virtual ~Data() = default;

    CallbackDelegate OnShown;
    CallbackDelegate OnHidden;
};

using DataPtr = std::shared_ptr<Data>;

}  // namespace ZZ
