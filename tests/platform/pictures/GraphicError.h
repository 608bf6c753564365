#pragma once
#include <string>

#include "platform/system/Errors.h"

// The message of the EInvalidGraphic that `action` throws, or "" when it throws none.
template <class Action>
std::string GraphicError(Action&& action) {
    try {
        action();
    } catch (const EInvalidGraphic& error) {
        return error.what();
    }
    return "";
}
