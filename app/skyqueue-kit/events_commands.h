// The "events" commands of skyqueue-kit (see kit.h).
#pragma once

#include "engine/core/file_system.h"
#include "event-kit/event.h"

#include <filesystem>
#include <iosfwd>
#include <string_view>
#include <vector>

namespace skyqueue::kit {

/// Prints the events stored in an event file as the exact JSON body the game would post (one
/// line, UTF-8). Throws KitError for a missing, unreadable or damaged file (left as it is).
void EventsDump(pulley::FileSystem& fileSystem, const std::filesystem::path& file,
                std::ostream& out);
/// Writes an event file (atomically) from a batch body: {"events":[{...},...]} whose events hold
/// strings, integers (64-bit), booleans and null, at most 300 of them. Throws KitError for a bad
/// body or when the file cannot be written.
void EventsWrite(pulley::FileSystem& fileSystem, const std::filesystem::path& body,
                 const std::filesystem::path& file);

/// The events of a batch body (the rules of EventsWrite). Throws KitError naming `source`.
std::vector<Talvo::Kit::EventKit::Event> ParseBatchBody(std::string_view text,
                                                        std::string_view source);

} // namespace skyqueue::kit
