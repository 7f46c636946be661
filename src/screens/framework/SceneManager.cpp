/*
 * Opens, stacks and closes screens, which arrive as separately loaded scenes. A request stores a
 * command under the scene's name; a registered screen is then opened from it directly, and another
 * is loaded first, with scene changes waiting for the overlay to fade out. When the loaded screen
 * reports through OnLoaded, excuteCommand stacks it, shows it and applies the rules of its kind.
 * The end of its movement comes back through OnShown or OnHidden, which lift the shield and update
 * the screens underneath. These steps share one ManagerState, set up on first use in a world.
 */
#include "screens/framework/SceneManager.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "platform/core/GameContext.h"
#include "platform/core/Log.h"
#include "platform/engine/core/objects/World.h"
#include "screens/framework/Controller.h"
#include "screens/framework/ControllerSupporter.h"
#include "screens/framework/ObjectTemplates.h"
#include "screens/framework/SceneManagerSupporter.h"
#include "screens/framework/SceneTransition.h"
#include "support/core/Check.h"

namespace ZZ {
namespace {

// A screen that may be destroyed under us (scene unloads): Get() is null once it is.
struct ControllerRef {
    Engine::ObjectRef Object;
    // Kept beside Object because a raw pointer cannot tell that its screen is gone; read it
    // through Get().
    Controller* Pointer = nullptr;

    ControllerRef() = default;
    explicit ControllerRef(Controller* controller)
        : Object(controller ? &controller->GetGameObject() : nullptr), Pointer(controller) {}
    Controller* Get() const { return Object ? Pointer : nullptr; }
};

constexpr Engine::Color DefaultShieldColor{0.235f, 0.235f, 0.235f, 0.5f};

struct ManagerState {
    bool SetUp = false;
    Engine::World* World = nullptr;
    std::vector<std::pair<std::string, ControllerRef>> Scenes;  // registration order
    // Openings asked for but not finished, at most one per scene name. A second request is refused
    // while the first is here.
    std::map<std::string, SceneData> Command;
    // Scenes being built ahead, with the callback to run once the screen is parked.
    std::map<std::string, std::function<void(Controller&)>> Preloading;
    std::vector<ControllerRef> Stack;  // bottom first
    std::vector<std::string> IgnorePrefixList;
    Engine::ObjectRef TransitionObject;
    SceneTransition* Transition = nullptr;
    Engine::ObjectRef SupporterObject;
    SceneManagerSupporter* Supporter = nullptr;
    // The latest root scene. Popups and views may lie above it on the stack.
    ControllerRef CurrentSceneController;
    std::string CurrentSceneName;
    ControllerRef LoadingController;
    // The wanted state, kept apart from the screen so that it can be set before the screen has
    // loaded; excuteFixController applies it on arrival. TabActive works the same way.
    bool LoadingActive = false;
    ControllerRef TabController;
    bool TabActive = false;
    Engine::Camera* CameraUI = nullptr;
    Engine::Color ShieldColor = DefaultShieldColor;
    float SceneFadeTime = 0.5f;
    float SceneAnimationTime = 0.283f;
    std::string ScenePrefix;
    std::function<void()> Reclaim;
};

// The manager's state belongs to the run: it lives in the game context.
ManagerState& raw() {
    // Gives the state as it is, without setting it up or noticing a change of world.
    return Engine::GameContext::Current().Get<ManagerState>();
}

// The class is set up on first use, in the world current at that moment.
ManagerState& state() {
    ManagerState& s = raw();
    Engine::World* world = Engine::World::Current();
    if (s.SetUp && world && world != s.World) {
        // A new world in the same context (worlds made without a runtime, as the screen tests
        // do): the old one's screens are gone with it.
        std::function<void()> reclaim = std::move(s.Reclaim);
        // Clears SetUp as well, so the code below builds a new overlay and companion in the new
        // world. Reclaim is the one setting carried across.
        s = ManagerState{};
        s.Reclaim = std::move(reclaim);
    }
    if (s.SetUp)
        return s;
    if (!world)
        return s;  // nothing to build in yet; settings are still kept
    // Set before the objects are built, so a call back into state() while they are created returns
    // early and does not build a second pair.
    s.SetUp = true;
    s.World = world;
    s.Scenes.clear();
    s.Command.clear();
    s.Stack.clear();
    s.IgnorePrefixList.clear();

    Engine::GameObject& overlay = world->Instantiate(ObjectTemplates::Get("SceneTransition"));
    overlay.SetName("SceneTransition");
    s.TransitionObject = &overlay;
    s.Transition = overlay.GetComponent<SceneTransition>();
    if (s.Transition)
        s.Transition->SetActive(false);
    else
        Engine::Log::Error("SceneManager: the \"SceneTransition\" template has no SceneTransition");

    Engine::GameObject& companion = world->CreateObject("SceneManagerSupporter");
    s.SupporterObject = &companion;
    s.Supporter = &companion.AddComponent<SceneManagerSupporter>();

    s.ShieldColor = DefaultShieldColor;
    s.SceneFadeTime = 0.5f;
    s.SceneAnimationTime = 0.283f;
    return s;
}

SceneTransition* transition() {
    ManagerState& s = state();
    // The raw pointer counts only while the overlay object is alive, so callers must expect null.
    return s.TransitionObject ? s.Transition : nullptr;
}

// Finds a live screen by its full scene name. An entry whose screen was destroyed is dropped here,
// which frees the name for the next load to register.
Controller* registered(const std::string& name) {
    auto& scenes = state().Scenes;
    auto it = std::find_if(scenes.begin(), scenes.end(),
                           [&](const auto& entry) { return entry.first == name; });
    if (it == scenes.end())
        return nullptr;
    if (Controller* controller = it->second.Get())
        return controller;
    scenes.erase(it);  // its scene went away without a clear-all change
    return nullptr;
}

// A snapshot: notifications may open screens and change the registry.
std::vector<Controller*> registeredScreens() {
    std::vector<Controller*> screens;
    for (const auto& entry : state().Scenes)
        if (Controller* controller = entry.second.Get())
            screens.push_back(controller);
    return screens;
}

// Discards destroyed screens from the end of the stack until a live one is found, so the result is
// live or null.
Controller* top() {
    auto& stack = state().Stack;
    while (!stack.empty() && !stack.back().Get())
        stack.pop_back();
    return stack.empty() ? nullptr : stack.back().Get();
}

// Takes the top screen off the stack and nothing more: it stays active, keeps its focus and
// remains registered until the caller changes that.
Controller* pop() {
    Controller* screen = top();
    if (screen)
        state().Stack.pop_back();
    return screen;
}

size_t stackSize() {
    auto& stack = state().Stack;
    // Destroyed screens are removed from the middle too, so comparisons such as "fewer than 2"
    // count live screens.
    std::erase_if(stack, [](const ControllerRef& ref) { return !ref.Get(); });
    return stack.size();
}

// The stack and the registry describe the same screens: every stacked screen is the one
// registered under its name, and the loading screen and the tab bar, which live in their own
// slots, are never stacked.
void checkStack() {
#ifndef NDEBUG
    const ManagerState& s = state();
    for (const ControllerRef& ref : s.Stack) {
        Controller* screen = ref.Get();
        if (!screen)
            continue;
        const std::string name = screen->SceneName();
        TOLVANIS_CHECK(screen != s.LoadingController.Get() && screen != s.TabController.Get(),
                       "the fixed screen \"" + name + "\" was pushed on the screen stack");
        // registered() may erase a dead entry from Scenes, but the loop walks Stack, so its
        // iterators stay valid.
        TOLVANIS_CHECK(registered(name) == screen,
                       "screen \"" + name + "\" is on the stack but not registered as loaded");
    }
#endif
}

void push(Controller& screen) {
    state().Stack.emplace_back(&screen);
    checkStack();
}

ControllerSupporter* supporterOf(Controller& screen) {
    if (!screen.Supporter)
        screen.Supporter = screen.GetComponent<ControllerSupporter>();
    return screen.Supporter;
}

SceneType kindOf(const Controller& screen) {
    return screen.SceneData().SceneType;
}

// With the prefix "Game", "Shop" becomes "GameShop", unless "Shop" is on the ignore list.
// Commands, loads and the registry use the resulting name.
std::string prefixed(const std::string& name) {
    const ManagerState& s = state();
    const auto& ignore = s.IgnorePrefixList;
    if (std::find(ignore.begin(), ignore.end(), name) != ignore.end())
        return name;
    return s.ScenePrefix + name;
}

// Returns false when a command for this name is pending; the caller must then stop, because the
// first request will carry the opening out.
bool addCommand(const std::string& name, const SceneData& data) {
    auto& commands = state().Command;
    if (commands.count(name)) {
        Engine::Log::Error("Same key! That same key value is : " + name);
        return false;
    }
    commands.emplace(name, data);
    return true;
}

SceneData command(SceneType kind, DataPtr data, bool hasAnimation, bool inStack,
                  Engine::Vector3 position = Engine::Vector3::Zero()) {
    SceneData record;
    record.Position = position;
    record.Data = std::move(data);
    record.HasAnimation = hasAnimation;
    record.SceneType = kind;
    record.InStack = inStack;
    return record;
}

bool isSceneKind(SceneType kind) {
    return kind == SceneType::DEFAULT || kind == SceneType::SCENE ||
           kind == SceneType::SCENE_CLEAR_ALL;
}

// A scene that cannot be loaded must not leave its command pending or the input blocked.
void onLoadFailed(const std::string& name) {
    state().Preloading.erase(name);
    auto& commands = state().Command;
    auto it = commands.find(name);
    // No command means a screen built ahead that nobody had asked for, so there is no opening to
    // undo.
    if (it == commands.end())
        return;
    const SceneType kind = it->second.SceneType;
    commands.erase(it);
    Engine::Log::Error("SceneManager: scene \"" + name + "\" could not be loaded; not opened");
    // A scene change has already faded the picture out and needs the fade back in; a popup or view
    // has raised the shield alone.
    if (SceneTransition* overlay = transition()) {
        if (isSceneKind(kind))
            overlay->FadeInScene();
        else
            overlay->ShieldOffIfOn();
    }
}

void loadScene(const std::string& name, Engine::LoadSceneMode mode) {
    ManagerState& s = state();
    if (!s.World) {
        Engine::Log::Error("SceneManager: no world to load \"" + name + "\" into");
        return;
    }
    auto operation = s.World->LoadScene(name, mode);
    // Weak: the operation owns this callback, so a strong hold would keep a load still pending
    // at shutdown alive for good.
    operation->OnCompleted([name, weak = std::weak_ptr<Engine::SceneOperation>(operation)] {
        if (auto done = weak.lock(); done && done->Failed())
            onLoadFailed(name);
    });
}

void setRootActive(Controller& screen, bool active) {
    screen.GetGameObject().SetActive(active);
}

// Leaves out OnFocus(false), because the screen lost its focus when the one above it was pushed.
void deactiveRaiseHidden(Controller& screen) {
    setRootActive(screen, false);
    if (ControllerSupporter* supporter = supporterOf(screen))
        supporter->OnHidden();
}

void lostFocusAndRaiseHidden(Controller& screen) {
    screen.OnFocus(false);
    setRootActive(screen, false);
    if (ControllerSupporter* supporter = supporterOf(screen))
        supporter->OnHidden();
}

// Called once the hidden screen is off the stack, so top() is the screen it uncovered.
void activeTopSceneOnHidden(Controller& hidden) {
    Controller* newTop = top();
    if (!newTop)
        return;
    newTop->OnFocus(true);
    // A full-screen view had deactivated the screen below it, so that screen is told it is shown
    // again. Other kinds left it active.
    if (kindOf(hidden) == SceneType::VIEW_FULL_SCREEN)
        if (ControllerSupporter* supporter = supporterOf(*newTop))
            supporter->OnShown();
}

// Deactivates what the new top screen covers. The screen is popped first to reach those below,
// then pushed back.
void deactivePrevSceneOnShown(Controller& screen) {
    const SceneType kind = kindOf(screen);
    if (stackSize() < 2)
        return;
    // Covers just the screen directly below: with A, B and a full-screen V, B is deactivated, A is
    // not touched and the stack keeps all three.
    if (kind == SceneType::VIEW_FULL_SCREEN) {
        Controller* self = pop();
        if (Controller* covered = top())
            deactiveRaiseHidden(*covered);
        push(*self);
    } else if (kind == SceneType::SCENE) {
        // A new scene replaces the stack: A, B and S becomes S alone. A and B are hidden but stay
        // registered, so they can be opened again without a load.
        Controller* self = pop();
        while (Controller* below = pop())
            deactiveRaiseHidden(*below);
        push(*self);
    }
}

void excutePushStack(Controller& screen, bool inStack) {
    if (!inStack)
        return;
    // Must come before the push, since top() would otherwise be the new screen itself.
    if (Controller* previous = top())
        previous->OnFocus(false);
    push(screen);
}

void excuteController(Controller& screen, const SceneData& data) {
    // Comes first because OnShown and the stack rules read the kind from the screen's data, and a
    // show without animation can reach OnShown before this function returns.
    screen.SetSceneData(data);
    screen.GetTransform().SetPosition(data.Position);
    ControllerSupporter* supporter = supporterOf(screen);
    // The screen gets its data before it gets focus and before it starts to show.
    if (supporter)
        supporter->OnActive(data.Data);
    screen.OnFocus(true);
    if (supporter) {
        supporter->AssignCameraUI(state().CameraUI);
        supporter->Show(data.HasAnimation);
    }
}

void becomeCurrent(Controller& screen) {
    ManagerState& s = state();
    s.CurrentSceneController = ControllerRef(&screen);
    s.CurrentSceneName = screen.SceneName();
}

// Finishes a loading screen or tab bar. excuteCommand has just activated its root, so the active
// state is set again from the last Loading or Tab call, and the object is kept alive through scene
// changes that unload the rest.
void excuteFixController(ControllerRef& slot, Controller& screen, bool active) {
    slot = ControllerRef(&screen);
    setRootActive(screen, active);
    if (ControllerSupporter* supporter = supporterOf(screen))
        supporter->DestroyEventSystem();
    screen.GetWorld().DontDestroyOnLoad(screen.GetGameObject());
}

// The last step of an opening: fades the overlay back in for root scenes, settles which event
// system stays, and fills the slot or the current scene that the kind calls for.
void excuteSceneType(Controller& screen, SceneType kind) {
    ManagerState& s = state();
    ControllerSupporter* supporter = supporterOf(screen);
    SceneTransition* overlay = transition();
    switch (kind) {
        case SceneType::DEFAULT:
            if (overlay)
                overlay->FadeInScene();
            if (supporter)
                supporter->ActiveEventSystem(true);
            becomeCurrent(screen);
            break;
        case SceneType::SCENE: {
            if (overlay)
                overlay->FadeInScene();
            // Read before becomeCurrent overwrites it; the new scene needs the old one to replace
            // its event system.
            Controller* previous = s.CurrentSceneController.Get();
            if (supporter) {
                supporter->DestroyEventSystem();
                supporter->ReplaceEventSystem(previous);
            }
            becomeCurrent(screen);
            deactivePrevSceneOnShown(screen);
            break;
        }
        case SceneType::SCENE_CLEAR_ALL:
            if (overlay)
                overlay->FadeInScene();
            becomeCurrent(screen);
            if (supporter)
                supporter->ActiveEventSystem(true);
            break;
        case SceneType::POPUP:
            if (supporter) {
                supporter->CreateShields();
                supporter->DestroyEventSystem();
            }
            break;
        case SceneType::VIEW:
        case SceneType::VIEW_FULL_SCREEN:
            if (supporter)
                supporter->DestroyEventSystem();
            break;
        case SceneType::LOADING:
            excuteFixController(s.LoadingController, screen, s.LoadingActive);
            break;
        case SceneType::TAB:
            excuteFixController(s.TabController, screen, s.TabActive);
            break;
    }
}

// Opens a registered screen from its pending command; does nothing for an unknown name. The root
// is activated first, then the screen is stacked, given its data and shown, and its kind is
// applied last.
void excuteCommand(const std::string& name) {
    Controller* screen = registered(name);
    if (!screen)
        return;
    setRootActive(*screen, true);
    auto& commands = state().Command;
    if (auto it = commands.find(name); it != commands.end()) {
        // A copy, because the screen's own handlers run below and may change Command, for example
        // by a clear-all change that empties it.
        const SceneData data = it->second;
        excutePushStack(*screen, data.InStack);
        excuteController(*screen, data);
        excuteSceneType(*screen, data.SceneType);
        // Erased by name, as the iterator may be gone by now. Until here a repeated request for
        // this screen is refused.
        commands.erase(name);
    } else {
        // A screen that arrives without a command is treated as a root scene: stacked, given empty
        // data and made current.
        excutePushStack(*screen, true);
        excuteController(*screen, SceneData{});
        excuteSceneType(*screen, SceneType::DEFAULT);
    }
    // Runs over a snapshot, after the command is gone, so a handler may open this or another
    // screen.
    for (Controller* each : registeredScreens())
        each->OnAnySceneActivated(*screen);
}

// The common path of popups and views, which differ in kind alone.
void addView(const std::string& sceneName, SceneType kind, Engine::Vector3 position,
             bool hasAnimation, DataPtr data) {
    const std::string name = prefixed(sceneName);
    // Raised at the request, not at the show, so it also covers the loading time. OnShown lifts
    // it, or onLoadFailed if the scene cannot be loaded.
    if (SceneTransition* overlay = transition())
        overlay->ShieldOn();
    // A rejected second opening must not load a second copy of the scene: the first one is
    // already on its way.
    if (!addCommand(name, command(kind, std::move(data), hasAnimation, true, position)))
        return;
    if (registered(name))
        excuteCommand(name);
    else if (!state().Preloading.count(name))  // else opened as soon as it is built
        loadScene(name, Engine::LoadSceneMode::Additive);
}

// A screen built ahead waits hidden; true when `screen` is one (nobody has opened it since).
bool parkPreloaded(Controller& screen, const std::string& name) {
    auto& preloading = state().Preloading;
    auto it = preloading.find(name);
    if (it == preloading.end())
        return false;
    std::function<void(Controller&)> ready = std::move(it->second);
    preloading.erase(it);
    // The waiting command wins over parking. The callback is dropped in that case, and OnLoaded
    // goes on to excuteCommand.
    if (state().Command.count(name))
        return false;  // asked for while on its way: opened now, as usual
    // Deactivated before the callback, which therefore receives a hidden screen. The screen is
    // registered but not stacked, so a later request opens it without a load.
    setRootActive(screen, false);
    if (ready)
        ready(screen);
    return true;
}

// Starts the load of a loading screen or tab bar. A slot that holds a live screen is kept as it
// is, whatever the new name. The name is used as given, without the scene prefix.
void setFixController(const ControllerRef& slot, const std::string& name, SceneType kind) {
    if (slot.Get())
        return;
    // Named again before its scene has arrived: the first load is on its way, and a second copy
    // would be activated without a command, as a root screen.
    if (!addCommand(name, command(kind, nullptr, false, false)))
        return;
    loadScene(name, Engine::LoadSceneMode::Additive);
}

}  // namespace

// ---- opening and closing ----

void SceneManager::Scene(const std::string& sceneName, bool clearAll, DataPtr data) {
    LoadScene(prefixed(sceneName), clearAll, std::move(data));
}

// Takes the full name, with the prefix already added. The command is stored here, but the scene is
// loaded or opened later, in OnFadedOut.
void SceneManager::LoadScene(const std::string& sceneName, bool clearAll, DataPtr data) {
    ManagerState& s = state();
    if (clearAll) {
        // A clear-all change drops openings that are still pending, so its own command cannot be
        // refused as a duplicate.
        s.Command.clear();
    } else if (Controller* current = s.CurrentSceneController.Get();
               current && current->SceneName() == sceneName) {
        // The scene is already the current one: close what lies above it and do not open it again.
        BackToScene(true);
        return;
    }
    const SceneType kind = clearAll ? SceneType::SCENE_CLEAR_ALL : SceneType::SCENE;
    // A change to a scene that is still on its way is not started again: a second fade-out
    // would end in a second activation of the same screen, without a command.
    if (!addCommand(sceneName, command(kind, std::move(data), false, true)))
        return;
    if (SceneTransition* overlay = transition()) {
        overlay->m_SceneName = sceneName;
        overlay->m_ClearAll = clearAll;
        overlay->FadeOutScene();
    }
}

void SceneManager::Popup(const std::string& sceneName, bool hasAnimation, DataPtr data) {
    addView(sceneName, SceneType::POPUP, Engine::Vector3::Zero(), hasAnimation, std::move(data));
}

void SceneManager::View(const std::string& sceneName, bool fullScreen, bool hasAnimation,
                        DataPtr data) {
    addView(sceneName, fullScreen ? SceneType::VIEW_FULL_SCREEN : SceneType::VIEW,
            Engine::Vector3::Zero(), hasAnimation, std::move(data));
}

void SceneManager::Close(bool hasAnimation) {
    if (stackSize() < 2)
        return;  // the bottom screen is never closed
    if (SceneTransition* overlay = transition())
        overlay->ShieldOn();
    // Popped before the hide starts, because a hide without animation reaches OnHidden at once,
    // and that gives focus to whatever top() returns.
    Controller* closing = pop();
    if (ControllerSupporter* supporter = supporterOf(*closing))
        supporter->Hide(hasAnimation);
    // The view had deactivated the screen below; it is switched on now so that it can be seen
    // while the view moves away.
    if (kindOf(*closing) == SceneType::VIEW_FULL_SCREEN)
        if (Controller* uncovered = top())
            setRootActive(*uncovered, true);
}

// Closes everything above the bottom screen with a single movement. From A, B, C and D, D is set
// aside, C and B are hidden at once, D is put back on A, and Close hides D with the animation if
// asked.
void SceneManager::BackToScene(bool hasAnimation) {
    if (stackSize() <= 1)
        return;
    Controller* held = pop();
    while (stackSize() > 1)
        lostFocusAndRaiseHidden(*pop());
    push(*held);
    Close(hasAnimation);
}

void SceneManager::Reset(DataPtr data) {
    const std::string current = state().CurrentSceneName;
    // The stored name already carries its prefix, so this calls LoadScene; Scene would add the
    // prefix a second time.
    if (!current.empty())
        LoadScene(current, true, std::move(data));
}

void SceneManager::Preload(const std::string& sceneName, std::function<void(Controller&)> ready) {
    const std::string name = prefixed(sceneName);
    ManagerState& s = state();
    // Nothing to build when the screen is loaded, asked for or on its way. The callback is not
    // called in these cases, so callers must not wait for it.
    if (!s.World || registered(name) || s.Command.count(name) || s.Preloading.count(name))
        return;
    // Checked before anything is stored, so an unknown scene ends in a warning and leaves no entry
    // in Preloading.
    if (!s.World->HasScene(name)) {
        Engine::Log::Warning("SceneManager: no scene \"" + name + "\" to build ahead");
        return;
    }
    s.Preloading.emplace(name, std::move(ready));
    loadScene(name, Engine::LoadSceneMode::Additive);
}

// Empties the stack from the top down, the bottom screen included. The screens stay registered,
// and no screen is given focus in their place.
void SceneManager::HideAll() {
    while (Controller* screen = pop())
        lostFocusAndRaiseHidden(*screen);
}

Controller* SceneManager::Top() {
    return top();
}

bool SceneManager::ActiveShield() {
    SceneTransition* overlay = transition();
    return (overlay && overlay->Active()) || state().LoadingActive;
}

// ---- fixed screens ----

Controller* SceneManager::Loading(bool active) {
    ManagerState& s = state();
    // Stored even when the screen has not loaded yet, in which case null is returned and the value
    // is applied on arrival.
    s.LoadingActive = active;
    Controller* loading = s.LoadingController.Get();
    if (loading)
        setRootActive(*loading, active);
    return loading;
}

void SceneManager::Tab(bool active) {
    ManagerState& s = state();
    s.TabActive = active;
    if (Controller* tab = s.TabController.Get())
        setRootActive(*tab, active);
}

void SceneManager::SetLoadingSceneName(const std::string& sceneName) {
    setFixController(state().LoadingController, sceneName, SceneType::LOADING);
}

void SceneManager::SetTabSceneName(const std::string& sceneName) {
    setFixController(state().TabController, sceneName, SceneType::TAB);
}

Controller* SceneManager::LoadingController() {
    return state().LoadingController.Get();
}

bool SceneManager::LoadingActive() {
    return state().LoadingActive;
}

// ---- settings ----

void SceneManager::SetCameraUI(Engine::Camera* camera) {
    // A null camera is ignored and the earlier one kept. Screens receive the camera as they open,
    // so a change does not reach those already open.
    if (camera)
        state().CameraUI = camera;
}

const std::string& SceneManager::ScenePrefix() {
    return state().ScenePrefix;
}

void SceneManager::SetScenePrefix(const std::string& prefix) {
    state().ScenePrefix = prefix;
}

void SceneManager::SetIgnorePrefixScenes(const std::vector<std::string>& sceneNames) {
    state().IgnorePrefixList = sceneNames;
}

const std::string& SceneManager::CurrentSceneName() {
    return state().CurrentSceneName;
}

Engine::Color SceneManager::ShieldColor() {
    return state().ShieldColor;
}

void SceneManager::SetShieldColor(Engine::Color color) {
    state().ShieldColor = color;
}

float SceneManager::SceneFadeTime() {
    return state().SceneFadeTime;
}

// Times are always positive: a zero or negative value would make the clip speeds infinite.
void SceneManager::SetSceneFadeTime(float seconds) {
    if (seconds > 0)
        state().SceneFadeTime = seconds;
    else
        Engine::Log::Warning("SceneManager: a fade time must be positive; kept " +
                             std::to_string(state().SceneFadeTime));
}

float SceneManager::SceneAnimationTime() {
    return state().SceneAnimationTime;
}

void SceneManager::SetSceneAnimationTime(float seconds) {
    if (seconds > 0)
        state().SceneAnimationTime = seconds;
    else
        Engine::Log::Warning("SceneManager: an animation time must be positive; kept " +
                             std::to_string(state().SceneAnimationTime));
}

void SceneManager::AddAudioListener() {
    ManagerState& s = state();
    if (s.SupporterObject)
        s.Supporter->AddAudioListener();
}

void SceneManager::RemoveAudioListener() {
    ManagerState& s = state();
    if (s.SupporterObject)
        s.Supporter->RemoveAudioListener();
}

// ---- calls from the framework's own parts ----

void SceneManager::OnLoaded(Controller& controller) {
    ManagerState& s = state();
    const std::string name = controller.SceneName();
    // Must come before the steps below, which look the screen up by name. If a live screen already
    // holds the name, that one stays registered.
    if (!registered(name))
        s.Scenes.emplace_back(name, ControllerRef(&controller));
    for (Controller* each : registeredScreens())
        each->OnAnySceneLoaded(controller);
    if (s.Reclaim)
        s.Reclaim();
    if (!parkPreloaded(controller, name))
        excuteCommand(name);
}

void SceneManager::OnShown(Controller& controller) {
    const SceneType kind = kindOf(controller);
    // These are the kinds whose opening raised the shield. A loading screen or tab bar did not, so
    // it must not lift one that belongs to another opening.
    if (kind == SceneType::POPUP || kind == SceneType::VIEW || kind == SceneType::VIEW_FULL_SCREEN)
        if (SceneTransition* overlay = transition())
            overlay->ShieldOffIfOn();
    // Depends on the numeric order of SceneType: kinds above SCENE_CLEAR_ALL are finished here,
    // while root scenes get their OnShown from OnFadedIn. Keep this in mind when adding a kind.
    if (static_cast<int32_t>(kind) > static_cast<int32_t>(SceneType::SCENE_CLEAR_ALL)) {
        if (ControllerSupporter* supporter = supporterOf(controller))
            supporter->OnShown();
        deactivePrevSceneOnShown(controller);
    }
}

// The end of a hide. Close has already taken the screen off the stack, so the top screen is the
// one to receive focus.
void SceneManager::OnHidden(Controller& controller) {
    if (SceneTransition* overlay = transition())
        overlay->ShieldOffIfOn();
    // Before the next call, so the old screen gives up its focus before the uncovered one gains
    // it.
    lostFocusAndRaiseHidden(controller);
    activeTopSceneOnHidden(controller);
}

void SceneManager::OnFadedOut(const std::string& sceneName, bool clearAll) {
    ManagerState& s = state();
    if (clearAll) {
        // Needs the stack, so it runs before the lists are cleared. Command is left alone, because
        // it holds the entry that will open the new scene.
        HideAll();
        s.Scenes.clear();
        s.Stack.clear();
        loadScene(sceneName, Engine::LoadSceneMode::Single);
        return;
    }
    // A screen that was opened before or built ahead is shown again without a load.
    if (registered(sceneName))
        excuteCommand(sceneName);
    else
        loadScene(sceneName, Engine::LoadSceneMode::Additive);
}

void SceneManager::OnFadedIn(const std::string& sceneName) {
    // An empty name stands for the current scene.
    const std::string name = sceneName.empty() ? state().CurrentSceneName : sceneName;
    if (Controller* screen = registered(name))
        if (ControllerSupporter* supporter = supporterOf(*screen))
            supporter->OnShown();
}

// ---- inspection ----

std::vector<Controller*> SceneManager::Stack() {
    // Called for its side effect: it removes destroyed screens, so the list below holds no null.
    stackSize();
    std::vector<Controller*> screens;
    for (const auto& ref : state().Stack)
        screens.push_back(ref.Get());
    return screens;
}

std::vector<std::string> SceneManager::RegisteredScenes() {
    std::vector<std::string> names;
    for (const auto& entry : state().Scenes)
        if (entry.second.Get())
            names.push_back(entry.first);
    return names;
}

Controller* SceneManager::Registered(const std::string& sceneName) {
    return registered(sceneName);
}

bool SceneManager::HasCommand(const std::string& sceneName) {
    return state().Command.count(sceneName) != 0;
}

SceneTransition* SceneManager::Transition() {
    return transition();
}

SceneManagerSupporter* SceneManager::Supporter() {
    ManagerState& s = state();
    return s.SupporterObject ? s.Supporter : nullptr;
}

void SceneManager::SetOnReclaimMemory(std::function<void()> reclaim) {
    // Goes through raw(), so the callback can be set before there is a world and without building
    // the overlay.
    raw().Reclaim = std::move(reclaim);
}

// Uses raw() because state() could set the manager up just to take it down. The overlay and
// companion are destroyed only if their world is still the current one. Reclaim is dropped too,
// unlike on a change of world.
void SceneManager::Teardown() {
    ManagerState& s = raw();
    Engine::World* current = Engine::World::Current();
    if (s.SetUp && current == s.World && current) {
        if (Engine::GameObject* overlay = s.TransitionObject.Get())
            current->Destroy(overlay);
        if (Engine::GameObject* companion = s.SupporterObject.Get())
            current->Destroy(companion);
    }
    s = ManagerState{};
}

void SceneManager::OnCompanionDestroyed(const SceneManagerSupporter& companion) {
    ManagerState& s = raw();
    // The comparison keeps the companion of an earlier world, destroyed late, from wiping the
    // state that now belongs to a newer one.
    if (s.SetUp && s.Supporter == &companion)
        s = ManagerState{};
}

}  // namespace ZZ
