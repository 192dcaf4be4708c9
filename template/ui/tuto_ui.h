// ITutoUI: a tutorial hint the tutorial window shows while it is open.
#pragma once

namespace Talvo::PrototypeTemplate {

class ITutoUI {
public:
    virtual ~ITutoUI() = default;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

} // namespace Talvo::PrototypeTemplate
