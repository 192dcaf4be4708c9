// The class and library names the event file's graph carries, and the forms of them a reader
// accepts: the event-kit library with any version or as its short name, mscorlib in its short
// form.
#pragma once

#include <string>
#include <string_view>

namespace Talvo::Kit::EventKit::event_file_detail {

inline constexpr std::string_view kLibraryShortName = "com.talvo.kit.event-kit";
inline constexpr std::string_view kMscorlib =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
inline constexpr std::string_view kEventClass = "Talvo.Kit.EventKit.Event";
inline constexpr std::string_view kEventArrayClass = "Talvo.Kit.EventKit.Event[]";

/// The full names as the writer spells them (built once).
const std::string& ListClass();
const std::string& DictionaryClass();
const std::string& ComparerClass();
const std::string& ComparerInterface();
const std::string& PairClass();
const std::string& PairArrayClass();

/// The assembly name in the one form the writer uses when it is mscorlib or the event-kit
/// library in any accepted form; otherwise `assembly` unchanged.
std::string CanonicalAssembly(std::string_view assembly);
/// True when `name`, a BinaryLibrary's, is the event-kit library in an accepted form.
bool IsEventKitLibrary(std::string_view name);
/// A generic type name with its arguments' assemblies made canonical.
std::string CanonicalTypeName(std::string_view name);
/// True when `name`, read from a file, names the class `canonical` in an accepted form.
bool NamesClass(std::string_view name, const std::string& canonical);

} // namespace Talvo::Kit::EventKit::event_file_detail
