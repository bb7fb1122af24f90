#ifndef ENGINE_SCENE_WORLD_H
#define ENGINE_SCENE_WORLD_H

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Template.h"

namespace engine {

class Preferences;
class TextResources;
class DataFiles;
class AppServices;
class AdvertService;
class Vibration;
class AudioSystem;
class Trace;
class Random;
class InputSystem;
class UiSystem;
class Renderer;
class PhysicsWorld;
class NavMesh;
class AnimationLibrary;

// The times of the frame under way, set by the loop before the frame runs.
struct FrameTimes {
    float delta = 0.0F;      // scaled by the game time scale (0 while paused)
    float realDelta = 0.0F;  // unscaled
    float fixedDelta = 0.02F;
    double gameTime = 0.0;
    double realTime = 0.0;  // run time: what the trace and input scripts count in
    long frame = 0;
};

// A simulation stepped in the fixed step (a physics world). Reports found during Step are queued and
// handed out by DispatchReports after the step, never from inside the library's callbacks.
class Simulation {
public:
    virtual ~Simulation() = default;
    virtual void Step(float dt) = 0;
    virtual void DispatchReports() = 0;
};

// Where scenes come from: content implements it (JSON files), the world only asks.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    // Loads the named scene additively: its roots join the world. Throws on bad content.
    virtual void LoadScene(World& world, std::string_view name) = 0;
    virtual std::shared_ptr<const Template> FindTemplate(std::string_view name) = 0;
    // Called before a subtree is destroyed, so the source lets go of anything that points into it.
    virtual void ForgetReferencesOf(const Node& subtree) = 0;
};

// The engine services a world's components reach. The program owns them; the world only points.
struct Services {
    Preferences* preferences = nullptr;
    TextResources* resources = nullptr;
    DataFiles* files = nullptr;
    AppServices* app = nullptr;
    AdvertService* adverts = nullptr;
    Vibration* vibration = nullptr;
    AudioSystem* audio = nullptr;
    Trace* trace = nullptr;
    Random* random = nullptr;
    InputSystem* input = nullptr;
    UiSystem* ui = nullptr;
    PhysicsWorld* physics = nullptr;
    NavMesh* navigation = nullptr;
    AnimationLibrary* animations = nullptr;
    Renderer* renderer = nullptr;
};

// The running scene: every loaded scene file's roots, the components in creation order, and the
// frame's call-ins. One frame, in this order (RunFrame):
//   1. OnStart of every active component that has not started;
//   2. the due fixed steps, each: OnPhysicsStep of every active component, then every simulation's Step,
//      then its reports (trigger and contact call-ins);
//   3. OnFrame of every active component;
//   4. OnLateFrame of every active component;
//   5. destruction of the nodes whose destruction was asked for during the frame.
// Components are called in creation order. A component created during a pass gets OnStart and is
// first called in the next pass (the next fixed step, OnFrame or OnLateFrame); one whose node is
// destroyed at once during a pass is skipped from then on. A CallInError thrown by one component's
// call-in is logged with the component and its node and ends only that call-in: the rest of the
// frame runs as usual.
class World {
public:
    World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    // Nodes.
    // A new root node. A held root is not live: nothing below it gets call-ins until Release.
    Node& CreateRoot(std::string name, std::string sceneName = {}, bool held = false);
    Node& CreateChild(Node& parent, std::string name);
    // Makes a held root live: its active components get OnCreate and OnActivate.
    void Release(Node& root);
    // Asks for the node's destruction at the end of the frame (its components get OnDeactivate then).
    void Destroy(Node& node);
    // Destroys at once. Never from inside a call-in of a component of that node.
    void DestroyImmediate(Node& node);
    const std::vector<std::unique_ptr<Node>>& GetRoots() const { return roots_; }
    // Counts every node moved to another parent, so what depends on the tree's shape can tell.
    std::uint64_t GetHierarchyVersion() const { return hierarchyVersion_; }
    // Roots that came from the named scene file.
    std::vector<Node*> GetSceneRoots(std::string_view sceneName) const;
    // Path from a root: "Root/Child/Grandchild", inactive nodes included; nullptr when absent.
    Node* FindPath(std::string_view path) const;
    // The first active node with the tag, in hierarchy order; nullptr when none.
    Node* FindWithTag(std::string_view tag) const;
    std::vector<Node*> FindAllWithTag(std::string_view tag) const;

    // Layers by name (up to 32). "Default" is 0.
    int LayerIndex(std::string_view name);
    int FindLayer(std::string_view name) const;  // -1 when unknown
    const std::string& LayerName(int index) const;

    // Content.
    void SetSceneSource(SceneSource* source) { sceneSource_ = source; }
    void LoadSceneAdditive(std::string_view name);
    std::shared_ptr<const Template> FindTemplate(std::string_view name);

    // Simulations (physics worlds) stepped in the fixed step.
    void AddSimulation(Simulation& simulation);
    void RemoveSimulation(Simulation& simulation);

    // The frame.
    void SetFrameTimes(const FrameTimes& times) { times_ = times; }
    const FrameTimes& GetTimes() const { return times_; }
    // How fast game time runs against real time from the next frame on: 1 normal, 0 paused (the
    // loop hands it to its clock). Real time, and what runs on it, is not affected.
    void SetTimeScale(float scale) { timeScale_ = scale; }
    float GetTimeScale() const { return timeScale_; }
    void RunFrame(int fixedSteps);
    // Tells every active component that the application gained or lost focus.
    void DispatchFocusChange(bool focused);

    // Services; each throws std::logic_error when the program did not set it up.
    Services& GetServices() { return services_; }
    Preferences& GetPreferences() const { return Require(services_.preferences, "preferences"); }
    TextResources& GetResources() const { return Require(services_.resources, "text resources"); }
    DataFiles& GetFiles() const { return Require(services_.files, "data files"); }
    AppServices& GetApp() const { return Require(services_.app, "app services"); }
    AdvertService& GetAdverts() const { return Require(services_.adverts, "advert service"); }
    Vibration& GetVibration() const { return Require(services_.vibration, "vibration"); }
    AudioSystem& GetAudio() const { return Require(services_.audio, "audio"); }
    Trace& GetTrace() const { return Require(services_.trace, "trace"); }
    Random& GetRandom() const { return Require(services_.random, "random"); }
    InputSystem& GetInput() const { return Require(services_.input, "input"); }
    UiSystem& GetUi() const { return Require(services_.ui, "interface"); }
    Renderer& GetRenderer() const { return Require(services_.renderer, "renderer"); }
    PhysicsWorld& GetPhysics() const { return Require(services_.physics, "physics"); }
    NavMesh& GetNavigation() const { return Require(services_.navigation, "navigation"); }

private:
    friend class Node;

    template <typename T>
    static T& Require(T* service, const char* name) {
        if (service == nullptr) {
            throw std::logic_error(std::string("engine service not set up: ") + name);
        }
        return *service;
    }

    void Register(Component& component);
    void Unregister(Component& component);
    void StartPending();
    void PhysicsStep(float dt);
    // Calls `call` on every active started component; each call is one guarded call-in (CallInError.h).
    void ForEachActive(const char* callIn, const std::function<void(Component&)>& call);
    void FlushDestroyed();
    void Compact();
    std::unique_ptr<Node> Extract(Node& node);

    std::vector<std::unique_ptr<Node>> roots_;
    std::uint64_t hierarchyVersion_ = 0;
    std::vector<Component*> order_;  // creation order; a destroyed component leaves a hole until Compact
    std::vector<Node*> destroyQueue_;
    std::vector<Simulation*> simulations_;
    std::vector<Simulation*> simulationsPass_;  // the copy a physics step walks
    std::vector<std::string> layers_;
    SceneSource* sceneSource_ = nullptr;
    Services services_;
    FrameTimes times_;
    float timeScale_ = 1.0F;
    bool holes_ = false;
};

}  // namespace engine

#endif
