// ContentError: bad authored content, named by file, object path, field and reason.
#pragma once

#include <stdexcept>
#include <string>

namespace pulley {

class ContentError : public std::runtime_error {
public:
    /// objectPath and field may be empty when the fault is not inside an object or a field.
    ContentError(std::string file, std::string objectPath, std::string field, std::string reason);

    const std::string& File() const { return _file; }
    const std::string& ObjectPath() const { return _objectPath; }
    const std::string& Field() const { return _field; }
    const std::string& Reason() const { return _reason; }

private:
    std::string _file;
    std::string _objectPath;
    std::string _field;
    std::string _reason;
};

} // namespace pulley
