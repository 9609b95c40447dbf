/*
 * Mixes one mono run into a channel by plain per-sample addition.
 */
#include "engine/ChannelMix.h"

void addToChannel (float* destination, const float* source, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        destination[i] += source[i];
}
