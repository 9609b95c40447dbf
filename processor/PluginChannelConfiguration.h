#pragma once

// Included by the framework ahead of everything else (JUCE_APP_CONFIG_HEADER), so every
// wrapper sees it; kept off the command line, where a shell could brace-expand it.
// The one configuration the plug-in offers: no input, a stereo output.
#define JucePlugin_PreferredChannelConfigurations { 0, 2 }
