#pragma once
#include <stdexcept>
#include <string>

// Every error is an exception carrying its message text; the kinds let callers catch
// what they handle and let the rest pass.
class Exception : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Streams and component streams ("Stream read error", "Invalid stream format", ...).
class EReadError : public Exception {
  public:
    using Exception::Exception;
};

// Picture payloads that do not decode ("JPEG error #%d", "Bitmap image is not valid").
class EInvalidGraphic : public Exception {
  public:
    using Exception::Exception;
};

// Indexed list access outside the list ("Index is out of bounds").
class EListError : public Exception {
  public:
    using Exception::Exception;
};
