/*
 * Drives the plug-in's VST3 component as a host does. The module's factory makes an audio-effect
 * component, and each fuzz input reaches it as an in-memory stream passed to setState. One
 * VST3Host lives for the whole run. Its FuzzedProcessor is built from the processor the wrapper
 * made while makeComponent ran, so the checks after each load look at the processor behind the
 * component. LLVMFuzzerInitialize first turns each processor-state seed into the bytes the
 * component itself saves.
 */
#include "FuzzedProcessor.h"
#include "WrapperFuzzSupport.h"

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// The entry points libFuzzer finds by name, declared extern "C" so their names stay unmangled.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

namespace
{
using namespace Steinberg;

[[noreturn]] void fail (const char* what)
{
    std::fprintf (stderr, "VST3StateFuzzer: %s\n", what);
    std::abort();
}

// A host's stream over bytes in memory, as most hosts hand a project's state to
// IComponent::setState: sizeable, which the wrapper asks for first. It lives on the stack,
// so counting references is all its release does.
class MemoryBytesStream final : public IBStream,
                                public ISizeableStream
{
public:
    MemoryBytesStream() = default;
    // The bytes are copied, so writes and seeks never touch the caller's buffer.
    MemoryBytesStream (const std::uint8_t* data, std::size_t size) : bytes (data, data + size) {}

    const std::vector<std::uint8_t>& getBytes() const { return bytes; }

    // FUnknown is answered with the IBStream base; a successful query adds a reference, as the
    // interface rules require.
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (iid, IBStream_iid) || FUnknownPrivate::iidEqual (iid, FUnknown_iid))
            *obj = static_cast<IBStream*> (this);
        else if (FUnknownPrivate::iidEqual (iid, ISizeableStream_iid))
            *obj = static_cast<ISizeableStream*> (this);
        else
        {
            *obj = nullptr;
            return kNoInterface;
        }

        addRef();
        return kResultOk;
    }

    uint32 PLUGIN_API addRef() override { return ++references; }
    uint32 PLUGIN_API release() override { return --references; }

    // Worked read: with 10 bytes held and position 8, a request for 5 copies 2 and leaves position
    // at 10; the next read returns 0 bytes and still kResultOk.
    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        if (numBytes < 0 || (buffer == nullptr && numBytes > 0))
            return kInvalidArgument;

        // position never exceeds bytes.size(), because seek and setStreamSize keep it in bounds
        // and write grows the vector first, so this subtraction cannot wrap.
        const auto count = std::min ((std::size_t) numBytes, bytes.size() - position);

        if (count > 0)
            std::memcpy (buffer, bytes.data() + position, count);

        position += count;

        if (numBytesRead != nullptr)
            *numBytesRead = (int32) count;

        return kResultOk;
    }

    tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        if (numBytes < 0 || (buffer == nullptr && numBytes > 0))
            return kInvalidArgument;

        const auto count = (std::size_t) numBytes;
        // Grows only when the write runs past the end; bytes after the written span are kept.
        bytes.resize (std::max (bytes.size(), position + count));

        if (count > 0)
            std::memcpy (bytes.data() + position, buffer, count);

        position += count;

        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;

        return kResultOk;
    }

    tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override
    {
        // An unknown mode gets base -1 and is rejected below.
        const auto base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? (int64) position : mode == kIBSeekEnd ? (int64) bytes.size() : -1;

        // The target must land in [0, size]; for example, with 10 bytes at position 4, kIBSeekCur
        // accepts pos from -4 to 6.
        if (base < 0 || pos < -base || pos > (int64) bytes.size() - base)
            return kInvalidArgument;

        position = (std::size_t) (base + pos);

        if (result != nullptr)
            *result = (int64) position;

        return kResultTrue;
    }

    tresult PLUGIN_API tell (int64* pos) override
    {
        if (pos == nullptr)
            return kInvalidArgument;

        *pos = (int64) position;
        return kResultTrue;
    }

    tresult PLUGIN_API getStreamSize (int64& size) override
    {
        size = (int64) bytes.size();
        return kResultTrue;
    }

    tresult PLUGIN_API setStreamSize (int64 size) override
    {
        if (size < 0)
            return kInvalidArgument;

        // position is clamped so a shrink cannot leave it past the end.
        bytes.resize ((std::size_t) size);
        position = std::min (position, bytes.size());
        return kResultTrue;
    }

private:
    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;
    // Starts at 1 for the stack frame that owns the stream.
    uint32 references = 1;
};

// The plug-in's VST3 component as a host makes it from the factory the module exports.
Vst::IComponent* makeComponent()
{
    // The factory is released below once the loop is done with it.
    auto* factory = GetPluginFactory();

    if (factory == nullptr)
        fail ("no factory");

    Vst::IComponent* component = nullptr;

    // Stops at the first audio-effect class whose instance comes back as an IComponent.
    for (int32 i = 0; i < factory->countClasses() && component == nullptr; ++i)
    {
        PClassInfo info {};

        if (factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
            factory->createInstance (info.cid, Vst::IComponent_iid, reinterpret_cast<void**> (&component));
    }

    factory->release();

    // Initialised with no host context.
    if (component == nullptr || component->initialize (nullptr) != kResultOk)
        fail ("the factory made no component");

    return component;
}

// component is declared before fuzzed, so its nullptr initialiser runs before fuzzed's constructor
// sets it through makeComponent. The destructor body ends the component before fuzzed is
// destroyed.
struct VST3Host
{
    VST3Host()
        : fuzzed ([this]() -> NewProjectAudioProcessor& {
              return WrapperFuzzHost::processorMadeBy ([this] { component = makeComponent(); });
          })
    {
    }

    ~VST3Host()
    {
        component->terminate();
        component->release();
    }

    // What the wrapper saves after restoring a state the processor saved.
    juce::MemoryBlock componentStateFor (const juce::MemoryBlock& processorState)
    {
        MemoryBytesStream in (static_cast<const std::uint8_t*> (processorState.getData()), processorState.getSize());
        MemoryBytesStream out;

        // Any failure returns an empty block, which makes addWrapperSeeds abort for that seed.
        if (component->setState (&in) != kResultTrue || component->getState (&out) != kResultOk)
            return {};

        return { out.getBytes().data(), out.getBytes().size() };
    }

    WrapperFuzzHost host;
    Vst::IComponent* component = nullptr;
    FuzzedProcessor fuzzed;
};

VST3Host& vst3Host()
{
    // Built on the first call, from LLVMFuzzerInitialize, and shared by every input.
    static VST3Host host;
    return host;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    auto& host = vst3Host();
    // Each .state seed gets a .vst3 file beside it holding what the component saves for that
    // state.
    WrapperFuzzHost::addWrapperSeeds ("vst3", [&] (const juce::MemoryBlock& state) { return host.componentStateFor (state); });
    return 0;
}

// The bytes a host hands the plug-in's VST3 component from a project file.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& host = vst3Host();

    // setState's result is ignored: load() decides whether the input was taken from the
    // processor's tree.
    host.fuzzed.load ([&] (NewProjectAudioProcessor&)
    {
        // A fresh stream per input starts reading at position 0.
        MemoryBytesStream stream (data, size);
        host.component->setState (&stream);
    });

    return 0;
}
