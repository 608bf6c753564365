#pragma once
#include <memory>
#include <string_view>

#include "content/PropertyTable.h"
#include "platform/system/Stream.h"

// Reading a component stream from the stream's position. Failures throw with the message
// of the fault: "Invalid stream format", "Stream read error", "Class X not found", and
// "Error reading <class>.<path>: <message>" for a property that cannot be read (except a
// stream that ends inside it, which stays "Stream read error").

// Applies the stream's properties to `target`; the class named in the stream is ignored.
// On failure `target` keeps the properties applied before it.
void ReadComponent(TStream& stream, TStoredObject& target);

// A new object of the class the stream names: "TSSFileLocations" or "TImage", in any
// letter case. Nothing is returned when the read fails.
std::unique_ptr<TStoredObject> ReadComponent(TStream& stream);

// A new object of a registered class, or null.
std::unique_ptr<TStoredObject> CreateRegisteredObject(std::string_view className);
