/*
 * Turns an exception that escaped game code into an error log entry naming the component's type,
 * the hook and the component.
 */
#include "engine/core/hook_guard.h"

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/type_name.h"

namespace pulley::detail {

// A null error stands for something thrown that was not a std::exception.
void LogEscapedException(const std::string& where, const std::exception* error) {
    Log::Error("Exception in " + where + ": " +
               (error != nullptr ? std::string(error->what()) : std::string("unknown exception")));
}

std::string DescribeHook(const Component& component, const char* hook) {
    return TypeName(typeid(component)) + "." + hook + " on '" + component.Name() + "'";
}

} // namespace pulley::detail
