// The game's frontend in a browser page: pulley::WebBackend behind the Frontend face.
#pragma once

#include "app/skyqueue/frontend.h"

#include <memory>

namespace skyqueue {

/// The content folder and the font the page's data file holds.
inline constexpr const char* kPageContentFolder = "/content";
inline constexpr const char* kPageFontFile = "/fonts/DejaVuSans-Bold.ttf";

std::unique_ptr<Frontend> MakePageFrontend(pulley::World& world, const Options& options);

} // namespace skyqueue
