// TemplateRef<T>: a reference to a template by id, the type of an authored template field.
//
// Apart from template.h so that a component holding one needs neither the templates nor the
// field codecs; the file that describes such a field, or instantiates it, includes template.h.
#pragma once

namespace pulley {

class GameObject;
class Template;

/// A reference to a template by id, authored as the id string. T names what its root carries
/// (GameObject for "anything").
template <class T = GameObject>
class TemplateRef {
public:
    TemplateRef() = default;
    explicit TemplateRef(const Template* t)
        : _template(t) {}

    const Template* Get() const { return _template; }
    bool IsSet() const { return _template != nullptr; }
    explicit operator bool() const { return IsSet(); }
    const Template& operator*() const { return *_template; }
    const Template* operator->() const { return _template; }

private:
    const Template* _template = nullptr;
};

} // namespace pulley
