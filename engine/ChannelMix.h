#pragma once

// Adds a run of mono samples into one output channel. Kept out of line: inlined into the
// voice's chunk loop, the compiler unrolls it over the whole chunk and holds the chunk in
// registers, which costs a render of a few samples far more than the call.
void addToChannel (float* destination, const float* source, int numSamples) noexcept;
