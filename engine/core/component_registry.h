// ComponentRegistry: the component types content may name, each with its authored fields.
//
//   class Spinner : public Behaviour {
//   public:
//       static void Describe(FieldTable<Spinner>& fields) {
//           fields.Field("_degreesPerSecond", &Spinner::_degreesPerSecond);
//       }
//   private:
//       float _degreesPerSecond = 90.0f;
//   };
//   registry.Register<Spinner>("Spinner");
//
// The one field table drives loading, validation and instantiation. Each module registers its
// types explicitly (no static registration), so a world knows exactly what its content may use.
#pragma once

#include "engine/core/field_codec.h"
#include "engine/core/template_node.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace pulley {

class Component;

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    /// Compiles one authored field (name, value) into an applier; fails on an unknown name.
    std::function<Applier<Component>(std::string_view field, const Json& value, CompileContext&)>
        compileField;
    /// A detached default instance, used only to answer "is this type a T" while content loads.
    std::unique_ptr<Component> sample;
};

class ComponentRegistry {
public:
    ComponentRegistry() = default;
    /// Out of line: destroying the samples needs the complete Component, which holders of a
    /// registry need not see.
    ~ComponentRegistry();
    ComponentRegistry(const ComponentRegistry&) = delete;
    ComponentRegistry& operator=(const ComponentRegistry&) = delete;

    /// Registers T under `name`. T must be default-constructible; its fields come from
    /// `static void Describe(FieldTable<T>&)` when it declares one. Throws std::logic_error when
    /// the name is taken.
    template <class T>
    void Register(std::string name);

    const ComponentType* Find(std::string_view name) const;
    /// "A, B, C" for error messages.
    std::string Names() const;

private:
    void Add(std::unique_ptr<ComponentType> type);

    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> _types;
};

template <class T>
void ComponentRegistry::Register(std::string name) {
    static_assert(std::is_base_of_v<Component, T>, "only components can be registered");
    auto type = std::make_unique<ComponentType>();
    type->name = name;
    type->type = typeid(T);
    type->create = [] { return std::make_unique<T>(); };
    type->sample = std::make_unique<T>();
    auto table = std::make_shared<FieldTable<T>>();
    if constexpr (Record<T>) {
        T::Describe(*table);
    }
    type->compileField = [table, name](std::string_view field, const Json& value,
                                       CompileContext& context) -> Applier<Component> {
        const auto* entry = table->Find(field);
        if (entry == nullptr) {
            context.Fail("unknown field '" + std::string(field) + "' of " + name + " (it has " +
                         table->Names() + ")");
        }
        Applier<T> typed = entry->compile(value, context);
        return [typed](Component& target, ApplyContext& apply) {
            typed(static_cast<T&>(target), apply);
        };
    };
    Add(std::move(type));
}

} // namespace pulley
