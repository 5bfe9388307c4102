#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Object.h"
#include "platform/scene/Ref.h"

namespace Engine {

/// The shared state of one asynchronous load. Only `progress` is touched off the main thread.
struct ResourceRequestState {
    std::string path;
    /// Why the load gave null, for silent loads (Resources::TryLoadAsync); empty otherwise.
    std::string error;
    std::atomic<float> progress{0.0f};
    bool done = false;
    Ref<Object> asset;
    std::vector<std::function<void(Object*)>> continuations;

    /// Main thread: records the result and runs the continuations, once.
    void Complete(Object* result) {
        if (done) {
            return;
        }
        asset = result;
        progress.store(1.0f);
        done = true;
        auto waiting = std::move(continuations);
        continuations.clear();
        for (auto& continuation : waiting) {
            continuation(result);
        }
    }
};

/// An asynchronous load started by Resources::LoadAsync: the file is read and decoded on a worker
/// and the asset is made on the main thread, inside the frame loop, so it is never done before a
/// frame has run. A frame routine waits for it with `co_await request` (the result is the asset, or
/// null when the load failed); other code polls `IsDone()` or adds a continuation.
///
/// Copies share one load. The request holds a reference to its asset, so the asset counts as used
/// while a request for it is kept.
template <class T>
class ResourceRequest {
public:
    explicit ResourceRequest(std::shared_ptr<ResourceRequestState> state) : state_(std::move(state)) {}

    bool IsDone() const { return state_->done; }
    /// 0 when started, 0.9 once decoded, 1 when done.
    float progress() const { return state_->progress.load(); }
    /// The loaded asset; null before completion and when the load failed.
    T* asset() const { return dynamic_cast<T*>(state_->asset.get()); }
    T* Result() const { return asset(); }
    const std::string& path() const { return state_->path; }
    /// After a failed silent load (Resources::TryLoadAsync), why it failed; empty otherwise.
    const std::string& error() const { return state_->error; }

    /// Runs `continuation` with the asset (or null) on the main thread when the load completes, or at
    /// once when it already has.
    void OnCompleted(std::function<void(T*)> continuation) const {
        if (state_->done) {
            continuation(asset());
            return;
        }
        state_->continuations.push_back([continuation = std::move(continuation)](Object* object) {
            continuation(dynamic_cast<T*>(object));
        });
    }

private:
    std::shared_ptr<ResourceRequestState> state_;
};

}  // namespace Engine
