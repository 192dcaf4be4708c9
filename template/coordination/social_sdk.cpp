/*
 * Keeps a count of the initialisations and logs each of them.
 */
#include "template/coordination/social_sdk.h"

#include "engine/core/log.h"

namespace Talvo::PrototypeTemplate {

void LocalSocialSdk::Initialize() {
    ++_initializeCount;
    pulley::Log::Info("[Social] initialised");
}

} // namespace Talvo::PrototypeTemplate
