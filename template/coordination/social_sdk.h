// SocialSdk: the social SDK, which the game only initialises (without callbacks). The desktop
// build uses LocalSocialSdk, which logs "[Social] initialised".
#pragma once

namespace Talvo::PrototypeTemplate {

class SocialSdk {
public:
    virtual ~SocialSdk() = default;
    virtual void Initialize() = 0;
};

class LocalSocialSdk final : public SocialSdk {
public:
    void Initialize() override;
    int InitializeCount() const { return _initializeCount; }

private:
    int _initializeCount = 0;
};

} // namespace Talvo::PrototypeTemplate
