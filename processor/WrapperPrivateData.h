#pragma once

#include <cstddef>

// The framework's VST3 wrapper ends every state it saves with a small tree of its own: the
// host's bypass, as a "Bypass" property of its root. Its own tree reader trusts every count
// in those bytes, so a damaged one loops for billions of steps or reserves gigabytes. This
// reads the same bytes within their bounds: the root's properties in order, the last
// "Bypass" among them converted to bool as the framework converts a value, up to the first
// one that does not fit. Children are never read; they hold nothing of the bypass. Off
// when no "Bypass" is found.
bool readWrapperBypass (const void* data, std::size_t numBytes);
