// MaterialRef: an authored reference to a shared material by its id in the MaterialLibrary.
//
// Authored as the material's id ("cabin_glass") or null (no material). The id is resolved when the
// component that holds it wakes up (renderers, particle systems) or when code hands it to
// Renderer::SetSharedMaterial; an unknown id is reported then.
#pragma once

#include "engine/core/field_codec.h"

#include <string>

namespace pulley {

class MaterialRef {
public:
    /// No material.
    MaterialRef() = default;
    /// A reference to the material `id`; an empty id means no material.
    explicit MaterialRef(std::string id)
        : _id(std::move(id)) {}

    const std::string& Id() const { return _id; }
    bool IsSet() const { return !_id.empty(); }
    explicit operator bool() const { return IsSet(); }

    friend bool operator==(const MaterialRef&, const MaterialRef&) = default;

private:
    std::string _id;
};

template <>
struct Codec<MaterialRef> {
    static Applier<MaterialRef> Compile(const Json& value, CompileContext& context) {
        if (value.is_null()) {
            return AssignApplier(MaterialRef());
        }
        if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
            context.Fail(
                "expected a material id or null, got " +
                (value.is_string() ? std::string("an empty string") : DescribeJsonKind(value)));
        }
        return AssignApplier(MaterialRef(value.get<std::string>()));
    }
};

} // namespace pulley
