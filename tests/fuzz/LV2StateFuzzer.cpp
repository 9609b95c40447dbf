#include "FuzzedProcessor.h"
#include "WrapperFuzzSupport.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

namespace
{
[[noreturn]] void fail (const char* what)
{
    std::fprintf (stderr, "LV2StateFuzzer: %s\n", what);
    std::abort();
}

// A host's URID map: each URI gets the next number, for as long as the host lives.
class UridMap
{
public:
    LV2_URID operator() (const char* uri) { return ids.emplace (uri, (LV2_URID) ids.size() + 1).first->second; }

    LV2_URID_Map feature { this, [] (LV2_URID_Map_Handle handle, const char* uri) { return (*static_cast<UridMap*> (handle)) (uri); } };

private:
    std::map<std::string, LV2_URID> ids;
};

// One value the plug-in stored or the host hands back.
struct StateValue
{
    LV2_URID key = 0, type = 0;
    std::vector<std::uint8_t> bytes;
};

struct LV2Host
{
    LV2Host()
        : fuzzed ([this]() -> NewProjectAudioProcessor& {
              made = &WrapperFuzzHost::processorMadeBy ([this] { instantiate(); });
              return *made;
          })
    {
        // The key and type the wrapper stores its state under, as a host learns them.
        stateKey = save().key;
    }

    ~LV2Host()
    {
        descriptor->cleanup (handle);
    }

    // What the features of a host that runs the plug-in in blocks of at most 512 samples
    // tell it, as the wrapper requires them.
    void instantiate()
    {
        descriptor = lv2_descriptor (0);

        if (descriptor == nullptr)
            fail ("no descriptor");

        options = { { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__maxBlockLength), sizeof (maxBlockLength), map (LV2_ATOM__Int), &maxBlockLength },
                    { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
        featureList = { { LV2_URID__map, &map.feature }, { LV2_BUF_SIZE__boundedBlockLength, nullptr }, { LV2_OPTIONS__options, options.data() } };
        features = { &featureList[0], &featureList[1], &featureList[2], nullptr };

        handle = descriptor->instantiate (descriptor, 48000.0, "/nonexistent/VelmoraTonvik.lv2/", features.data());
        state = descriptor->extension_data != nullptr
                    ? static_cast<const LV2_State_Interface*> (descriptor->extension_data (LV2_STATE__interface))
                    : nullptr;

        if (handle == nullptr || state == nullptr)
            fail ("the wrapper made no instance with a state interface");
    }

    StateValue save()
    {
        StateValue stored;

        const auto store = [] (LV2_State_Handle to, uint32_t key, const void* value, size_t size, uint32_t type, uint32_t) -> LV2_State_Status
        {
            auto& into = *static_cast<StateValue*> (to);
            const auto* bytes = static_cast<const std::uint8_t*> (value);
            into = { key, type, { bytes, bytes + size } };
            return LV2_STATE_SUCCESS;
        };

        if (state->save (handle, store, &stored, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features.data()) != LV2_STATE_SUCCESS
            || stored.key == 0 || stored.type != map (LV2_ATOM__String))
            fail ("the wrapper saved no string state");

        return stored;
    }

    // The host hands back `value` as the state string and has nothing under any other key.
    void restore (const StateValue& value)
    {
        const auto retrieve = [] (LV2_State_Handle from, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) -> const void*
        {
            const auto& held = *static_cast<const StateValue*> (from);

            if (key != held.key)
                return nullptr;

            *size = held.bytes.size();
            *type = held.type;
            *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
            return held.bytes.empty() ? "" : static_cast<const void*> (held.bytes.data());
        };

        state->restore (handle, retrieve, const_cast<StateValue*> (&value), 0, features.data());
    }

    // What the wrapper saves after restoring a state the processor saved.
    juce::MemoryBlock storedStateFor (const juce::MemoryBlock& processorState)
    {
        processor().setStateInformation (processorState.getData(), (int) processorState.getSize());
        const auto stored = save();
        return { stored.bytes.data(), stored.bytes.size() };
    }

    NewProjectAudioProcessor& processor() { return *made; }

    WrapperFuzzHost host;
    UridMap map;
    std::int32_t maxBlockLength = 512;
    std::vector<LV2_Options_Option> options;
    std::vector<LV2_Feature> featureList;
    std::vector<const LV2_Feature*> features;
    const LV2_Descriptor* descriptor = nullptr;
    LV2_Handle handle = nullptr;
    const LV2_State_Interface* state = nullptr;
    NewProjectAudioProcessor* made = nullptr;
    FuzzedProcessor fuzzed;
    LV2_URID stateKey = 0;
};

LV2Host& lv2Host()
{
    static LV2Host host;
    return host;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    auto& host = lv2Host();
    WrapperFuzzHost::addWrapperSeeds ("lv2", [&] (const juce::MemoryBlock& state) { return host.storedStateFor (state); });
    return 0;
}

// The state string a host hands the plug-in's LV2 state interface from a saved session.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& host = lv2Host();
    const StateValue value { host.stateKey, host.map (LV2_ATOM__String), { data, data + size } };

    host.fuzzed.load ([&] (NewProjectAudioProcessor&) { host.restore (value); });
    return 0;
}
