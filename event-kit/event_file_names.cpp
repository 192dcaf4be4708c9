/*
 * Builds the full class names an event file uses and brings names read from a file to the same
 * spelling, so that both can be compared as plain strings. CanonicalTypeName takes a generic name
 * apart and passes the assembly of each argument that has one to CanonicalAssembly, which turns
 * the accepted short or versioned forms into the full one. NamesClass and IsEventKitLibrary are
 * the tests built on them. An assembly in no accepted form is kept as it is, so the comparison
 * that follows fails.
 */
#include "event-kit/event_file_names.h"

#include "event-kit/event_file.h"

#include <fmt/format.h>

#include <initializer_list>

namespace Talvo::Kit::EventKit::event_file_detail {

namespace {

constexpr std::string_view kMscorlibTail =
    ", Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

bool IsVersionNumber(std::string_view text) {
    // Four dot-separated decimal parts.
    int parts = 0;
    std::size_t digits = 0;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            if (++digits > 5) {
                return false;
            }
        } else if (c == '.' && digits > 0) {
            ++parts;
            digits = 0;
        } else {
            return false;
        }
    }
    return digits > 0 && parts == 3;
}

// "System.Collections.Generic.<type>`<n>[[<argument>, <mscorlib>],...]": a collection type over
// mscorlib's own types.
std::string MscorlibGeneric(std::string_view type,
                            std::initializer_list<std::string_view> arguments) {
    std::string name = fmt::format("System.Collections.Generic.{}`{}[", type, arguments.size());
    const char* separator = "";
    for (const std::string_view argument : arguments) {
        name += fmt::format("{}[{}, {}]", separator, argument, kMscorlib);
        separator = ",";
    }
    return name + "]";
}

} // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference. The
// same goes for the functions below that return one.
const std::string& ListClass() {
    static const std::string name = fmt::format("System.Collections.Generic.List`1[[{}, {}]]",
                                                kEventClass, EventFile::LibraryName);
    return name;
}
const std::string& DictionaryClass() {
    static const std::string name =
        MscorlibGeneric("Dictionary", {"System.String", "System.Object"});
    return name;
}
const std::string& ComparerClass() {
    static const std::string name = MscorlibGeneric("GenericEqualityComparer", {"System.String"});
    return name;
}
const std::string& ComparerInterface() {
    static const std::string name = MscorlibGeneric("IEqualityComparer", {"System.String"});
    return name;
}
const std::string& PairClass() {
    static const std::string name =
        MscorlibGeneric("KeyValuePair", {"System.String", "System.Object"});
    return name;
}
const std::string& PairArrayClass() {
    // The added brackets come after the last ]], and CanonicalTypeName copies everything from
    // there on, so an array name keeps its suffix.
    static const std::string name = PairClass() + "[]";
    return name;
}

std::string CanonicalAssembly(std::string_view assembly) {
    const std::size_t comma = assembly.find(',');
    const std::string_view simple = assembly.substr(0, comma);
    const std::string_view rest =
        comma == std::string_view::npos ? std::string_view() : assembly.substr(comma);
    if (simple == "mscorlib" && (rest.empty() || rest == kMscorlibTail)) {
        return std::string(kMscorlib);
    }
    if (simple == kLibraryShortName) {
        constexpr std::string_view head = ", Version=";
        constexpr std::string_view tail = ", Culture=neutral, PublicKeyToken=null";
        if (rest.empty() ||
            (rest.starts_with(head) && rest.ends_with(tail) &&
             rest.size() > head.size() + tail.size() &&
             IsVersionNumber(rest.substr(head.size(), rest.size() - head.size() - tail.size())))) {
            return std::string(EventFile::LibraryName);
        }
    }
    return std::string(assembly);
}

std::string CanonicalTypeName(std::string_view name) {
    const std::size_t open = name.find("[[");
    const std::size_t close = name.rfind("]]");
    if (open == std::string_view::npos || close == std::string_view::npos || close < open + 2) {
        return std::string(name);
    }
    std::string canonical(name.substr(0, open + 2));
    std::string_view arguments = name.substr(open + 2, close - open - 2);
    for (bool first = true;; first = false) {
        const std::size_t split = arguments.find("],[");
        const std::string_view argument = arguments.substr(0, split);
        if (!first) {
            canonical += "],[";
        }
        // The first comma ends the type name; later ones belong to the assembly's version, culture
        // and key. In System.String, mscorlib only the part after the comma is rewritten.
        const std::size_t comma = argument.find(", ");
        if (comma == std::string_view::npos) {
            canonical += argument;
        } else {
            canonical += argument.substr(0, comma + 2);
            canonical += CanonicalAssembly(argument.substr(comma + 2));
        }
        if (split == std::string_view::npos) {
            break;
        }
        arguments.remove_prefix(split + 3);
    }
    canonical += name.substr(close);
    return canonical;
}

bool IsEventKitLibrary(std::string_view name) {
    // Every accepted form is ASCII: a name with malformed UTF-8 never qualifies, repaired or not.
    return name == EventFile::LibraryName || CanonicalAssembly(name) == EventFile::LibraryName;
}

// Only name is normalized, so canonical must come from one of the functions above or be spelled as
// they spell it.
bool NamesClass(std::string_view name, const std::string& canonical) {
    // The writer's own spelling first: it needs no string built.
    return name == canonical || CanonicalTypeName(name) == canonical;
}

} // namespace Talvo::Kit::EventKit::event_file_detail
