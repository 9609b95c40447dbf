#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>

#include <dlfcn.h>
#include <time.h>

#include "BenchTemporaryHome.h"
#include "MessageLoop.h"
#include "engine/ParameterIds.h"
#include "processor/NewProjectAudioProcessor.h"

// What an open editor costs the host's message thread: the thread's own CPU time over
// each second of wall time, while the editor sits in a real window doing nothing, and
// while the host automates one parameter per audio block. Its timers, attachments and
// repaints all run on that thread; the window's paints only happen with a display, so
// these need one (run under xvfb-run -a without a desktop).
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int secondMs = 1000;

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

// The host's audio thread at real-time pace; before every block it moves the parameter
// one step along a slow sweep, as automation read from a lane does.
class AutomatingHost
{
public:
    AutomatingHost (NewProjectAudioProcessor& p, const char* parameterId)
        : processor (p), parameter (p.apvts.getParameter (parameterId))
    {
        thread = std::thread ([this] { run(); });
    }

    ~AutomatingHost()
    {
        stop = true;
        thread.join();
    }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        const auto period = std::chrono::duration<double> ((double) blockSize / sampleRate);
        auto next = std::chrono::steady_clock::now();

        for (long block = 0; ! stop.load(); ++block)
        {
            if (parameter != nullptr)
                parameter->setValueNotifyingHost (0.5f + 0.5f * (float) std::sin ((double) block * 0.02));

            processor.processBlock (buffer, midi);
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (period);
            std::this_thread::sleep_until (next);
        }
    }

    NewProjectAudioProcessor& processor;
    juce::AudioProcessorParameter* parameter;
    std::atomic<bool> stop { false };
    std::thread thread;
};

// The framework names the window's protocols only with atoms that already exist, and a
// bare X server (no window manager, as under xvfb-run) has none of them yet: the window
// would be refused. A window manager interns them; so does this, through the library the
// framework loads itself, and it stays connected, since the server forgets its atoms when
// its last client leaves.
class WindowManagerAtoms
{
public:
    WindowManagerAtoms()
    {
        library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (library == nullptr)
            return;

        using OpenDisplay = void* (*) (const char*);
        using InternAtom = unsigned long (*) (void*, const char*, int);
        auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (library, "XOpenDisplay"));
        auto internAtom = reinterpret_cast<InternAtom> (dlsym (library, "XInternAtom"));
        closeDisplay = reinterpret_cast<CloseDisplay> (dlsym (library, "XCloseDisplay"));

        if (openDisplay == nullptr || internAtom == nullptr || closeDisplay == nullptr)
            return;

        display = openDisplay (nullptr);
        if (display != nullptr)
            for (const auto* name : { "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING",
                                      "WM_STATE", "WM_CHANGE_STATE", "_NET_FRAME_EXTENTS" })
                internAtom (display, name, 0);
    }

    ~WindowManagerAtoms()
    {
        if (display != nullptr)
            closeDisplay (display);
        if (library != nullptr)
            dlclose (library);
    }

    bool connected() const { return display != nullptr; }

    WindowManagerAtoms (const WindowManagerAtoms&) = delete;
    WindowManagerAtoms& operator= (const WindowManagerAtoms&) = delete;

private:
    using CloseDisplay = int (*) (void*);
    void* library = nullptr;
    void* display = nullptr;
    CloseDisplay closeDisplay = nullptr;
};

enum class Content
{
    editor,
    emptyComponent // the same window and processor without the editor: what the editor adds is the difference
};

// Each iteration is one second of wall time; its reported time is what the message
// thread spent in it.
void openWindow (benchmark::State& state, Content content, const char* automatedId)
{
    const auto* display = std::getenv ("DISPLAY");
    const WindowManagerAtoms atoms;

    if (display == nullptr || *display == '\0' || ! atoms.connected())
    {
        state.SkipWithError ("needs an X display for the window's paints: run under xvfb-run -a");
        return;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    {
        NewProjectAudioProcessor processor;
        processor.prepareToPlay (sampleRate, blockSize);

        std::unique_ptr<juce::Component> shown;
        if (content == Content::editor)
            shown.reset (processor.createEditorIfNeeded());
        else
            shown = std::make_unique<juce::Component>();
        shown->setSize (800, 726);

        // The host's window, as the Standalone makes it.
        juce::DocumentWindow window ("VelmoraTonvik", juce::Colours::black, juce::DocumentWindow::closeButton);
        window.setContentNonOwned (shown.get(), true);
        window.setVisible (true);

        std::unique_ptr<AutomatingHost> host;
        if (automatedId != nullptr)
            host = std::make_unique<AutomatingHost> (processor, automatedId);

        // The first paints and the first automation steps are not counted.
        dispatchMessagesWithoutPollingFor (300);

        double total = 0.0;
        for (auto _ : state)
        {
            const auto before = threadCpuSeconds();
            dispatchMessagesWithoutPollingFor (secondMs);
            const auto spent = threadCpuSeconds() - before;
            total += spent;
            state.SetIterationTime (spent);
        }

        state.counters["percentOfOneCore"] = 100.0 * total / ((double) state.iterations() * secondMs / 1000.0);
        host.reset();
        window.clearContentComponent();
        shown.reset();
    }
    dispatchPendingMessages();
}

void idle (benchmark::State& state) { openWindow (state, Content::editor, nullptr); }
void automatingGain (benchmark::State& state) { openWindow (state, Content::editor, ParamIds::gain); }
// A drawbar moves its slider and the carrier wave, so the display repaints its bars too.
void automatingDrawbar (benchmark::State& state) { openWindow (state, Content::editor, ParamIds::carrierDrawbar (1)); }
void emptyWindowIdle (benchmark::State& state) { openWindow (state, Content::emptyComponent, nullptr); }
void emptyWindowAutomatingDrawbar (benchmark::State& state) { openWindow (state, Content::emptyComponent, ParamIds::carrierDrawbar (1)); }

void perSecond (benchmark::internal::Benchmark* b)
{
    b->UseManualTime()->Iterations (3)->Unit (benchmark::kMillisecond);
}
} // namespace

BENCHMARK (idle)->Name ("OpenEditor/idle")->Apply (perSecond);
BENCHMARK (automatingGain)->Name ("OpenEditor/hostAutomatesGainEveryBlock")->Apply (perSecond);
BENCHMARK (automatingDrawbar)->Name ("OpenEditor/hostAutomatesDrawbar4FootEveryBlock")->Apply (perSecond);
BENCHMARK (emptyWindowIdle)->Name ("EmptyWindow/idle")->Apply (perSecond);
BENCHMARK (emptyWindowAutomatingDrawbar)->Name ("EmptyWindow/hostAutomatesDrawbar4FootEveryBlock")->Apply (perSecond);
