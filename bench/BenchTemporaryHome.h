#pragma once

#include "tests/ScopedTemporaryHome.h"

// The processor reads its settings file when it is built: a benchmark run points HOME and
// XDG_CONFIG_HOME at a folder of its own, so a real user's file is never read or written.
// One for the whole benchmark program, made before any benchmark runs.
inline const ScopedTemporaryHome benchTemporaryHome;
