// PhysicsSettings: a scene's gravity and layer collision matrix, authored as a component.
//
//   {"type": "PhysicsSettings", "gravity": [0, -9.81, 0],
//    "ignoredLayerPairs": [[7, 14], [7, 15], [14, 15]]}
//
// When it wakes it replaces the PhysicsServer's gravity and matrix: every pair of layers collides
// except the listed ones. A scene holds at most one; the last to wake wins. Without a
// PhysicsServer in the world it does nothing.
#pragma once

#include "engine/core/component.h"
#include "engine/core/field_table_fwd.h"
#include "engine/core/types.h"
#include "engine/physics/layer_matrix.h"

#include <array>
#include <vector>

namespace pulley {

class PhysicsSettings final : public Component {
public:
    /// Authored fields: "gravity" ([x, y, z] m/s^2, default [0, -9.81, 0]) and
    /// "ignoredLayerPairs" (a list of [a, b] layer pairs, 0..31, that do not collide).
    static void Describe(FieldTable<PhysicsSettings>& fields);

    Vector3 Gravity() const { return _gravity; }
    const std::vector<std::array<int, 2>>& IgnoredLayerPairs() const { return _ignoredLayerPairs; }
    /// The matrix these settings describe. Throws std::out_of_range for a layer outside 0..31.
    LayerCollisionMatrix Matrix() const;

protected:
    /// Applies the settings; a bad layer throws std::out_of_range (logged by the world) and
    /// leaves the server as it was.
    void Awake() override;

private:
    Vector3 _gravity{0.0f, -9.81f, 0.0f};
    std::vector<std::array<int, 2>> _ignoredLayerPairs;
};

} // namespace pulley
