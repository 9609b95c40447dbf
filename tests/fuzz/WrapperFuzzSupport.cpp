// The X headers first: the plug-in clients' message thread uses the framework's X11 layer.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>

#include "WrapperFuzzSupport.h"

#include <cstdio>
#include <cstdlib>

namespace
{
juce::AudioProcessor* lastProcessorMade = nullptr;
} // namespace

// The fuzzers link with -Wl,--wrap for the plug-in's factory function, so every call the
// wrappers make to it comes here and the processor they made can be fed and checked.
extern "C" juce::AudioProcessor* __real__Z18createPluginFilterv();
extern "C" juce::AudioProcessor* __wrap__Z18createPluginFilterv();

extern "C" juce::AudioProcessor* __wrap__Z18createPluginFilterv()
{
    lastProcessorMade = __real__Z18createPluginFilterv();
    return lastProcessorMade;
}

struct WrapperFuzzHost::EventLoop
{
    juce::SharedResourcePointer<juce::HostDrivenEventLoop> loop;
};

WrapperFuzzHost::WrapperFuzzHost()
    : eventLoop (std::make_unique<EventLoop>())
{
}

WrapperFuzzHost::~WrapperFuzzHost() = default;

NewProjectAudioProcessor& WrapperFuzzHost::processorMadeBy (const std::function<void()>& makeInstance)
{
    lastProcessorMade = nullptr;
    makeInstance();

    if (auto* made = dynamic_cast<NewProjectAudioProcessor*> (lastProcessorMade))
        return *made;

    std::fprintf (stderr, "WrapperFuzzHost: the wrapper made no processor\n");
    std::abort();
}

void WrapperFuzzHost::addWrapperSeeds (const juce::String& extension,
                                       const std::function<juce::MemoryBlock (const juce::MemoryBlock&)>& wrapperStateFor)
{
    const auto* seedDirectory = std::getenv ("VELMORA_FUZZ_SEED_DIR");

    if (seedDirectory == nullptr)
        return;

    for (const auto& seed : juce::File (seedDirectory).findChildFiles (juce::File::findFiles, false, "*.state"))
    {
        juce::MemoryBlock state;
        const auto loaded = seed.loadFileAsData (state);
        const auto wrapperState = wrapperStateFor (state);

        if (! loaded || wrapperState.isEmpty()
            || ! seed.withFileExtension (extension).replaceWithData (wrapperState.getData(), wrapperState.getSize()))
        {
            std::fprintf (stderr, "WrapperFuzzHost: no %s seed for %s\n", extension.toRawUTF8(), seed.getFullPathName().toRawUTF8());
            std::abort();
        }
    }
}
