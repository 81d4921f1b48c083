#pragma once
// Contract violations raised by the AR library. Callers inside one subsystem may catch them;
// nothing lets them cross a subsystem boundary.
#include <stdexcept>
#include <string>

namespace ZORV {

// A bad argument; `paramName` names the parameter.
class ArgumentException : public std::invalid_argument {
  public:
    explicit ArgumentException(const std::string& message, std::string paramName = {})
        : std::invalid_argument(message), paramName(std::move(paramName)) {}
    std::string paramName;
};

class ArgumentNullException : public ArgumentException {
  public:
    explicit ArgumentNullException(const std::string& paramName)
        : ArgumentException("Value cannot be null. (Parameter '" + paramName + "')", paramName) {}
};

class ArgumentOutOfRangeException : public std::out_of_range {
  public:
    ArgumentOutOfRangeException(const std::string& paramName, const std::string& message)
        : std::out_of_range(message + " (Parameter '" + paramName + "')"), paramName(paramName) {}
    std::string paramName;
};

// A required reference was never set.
class NullReferenceException : public std::logic_error {
  public:
    explicit NullReferenceException(const std::string& message) : std::logic_error(message) {}
};

// A reference that is required is absent (never set, or its object was destroyed).
class MissingReferenceException : public std::logic_error {
  public:
    explicit MissingReferenceException(const std::string& message) : std::logic_error(message) {}
};

}  // namespace ZORV
