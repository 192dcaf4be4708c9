// What a compiled template field does when a copy is built: appliers write authored values into a
// fresh component; references are resolved once the whole copy exists.
#pragma once

#include <functional>
#include <vector>

namespace pulley {

class ContentLibrary;
class GameObject;

struct ApplyContext {
    /// The object relative reference paths start from (the template copy's root, or the root of a
    /// nested template copy for the fields that template authored). nullptr inside a scene's own
    /// objects: their paths start with the name of one of the scene's root objects.
    GameObject* root = nullptr;
    /// The root objects of the scene being built, when a scene is.
    const std::vector<GameObject*>* sceneRoots = nullptr;
    /// Reference resolutions, run in order once every object of the copy exists.
    std::vector<std::function<void()>> deferred;
};

template <class V>
using Applier = std::function<void(V& target, ApplyContext& context)>;

} // namespace pulley
