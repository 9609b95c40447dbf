// The Standalone's application, in place of the framework's own (the build defines
// JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP for the Standalone only). It does what 7.0.5's
// StandaloneFilterApp does, with the same options, window, quit and shutdown, but for its
// settings: they are checked before the framework's Standalone decodes or parses anything
// of them (StandaloneSettings.h).

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "processor/StandaloneSettings.h"

static_assert (JUCE_MAJOR_VERSION == 7 && JUCE_MINOR_VERSION == 0 && JUCE_BUILDNUMBER == 5,
               "StandaloneApplication mirrors JUCE 7.0.5's StandaloneFilterApp: compare it with this version's "
               "juce_StandaloneFilterApp.cpp and with how its StandalonePluginHolder reads its settings, "
               "port the changes, then allow the version here");

namespace
{
class StandaloneApplication final : public juce::JUCEApplication
{
public:
    // Decoded as UTF-8, so a name with non-ASCII characters keeps them.
    const juce::String getApplicationName() override { return juce::CharPointer_UTF8 (JucePlugin_Name); }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    // Each launch runs on its own; a second start is ignored.
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        // Created before the window, which is handed a pointer to its property set.
        settings = std::make_unique<StandaloneSettings>();
        mainWindow.reset (createWindow());

#if JUCE_STANDALONE_FILTER_WINDOW_USE_KIOSK_MODE
        juce::Desktop::getInstance().setKioskModeComponent (mainWindow.get(), false);
#endif

        mainWindow->setVisible (true);
    }

    void shutdown() override
    {
        // The window, which points into settings, is destroyed before the settings are saved.
        // shutdown can run without initialise, so settings may be null here.
        mainWindow = nullptr;

        if (settings != nullptr)
            settings->saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        // Stores the plug-in's state into the settings before anything closes.
        if (mainWindow != nullptr)
            mainWindow->pluginHolder->savePluginState();

        // When modal components had to be cancelled, quitting is retried 100 ms later so they can
        // close first. The instance may be gone by then.
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay (100, []
            {
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->systemRequestedQuit();
            });
        }
        else
        {
            quit();
        }
    }

private:
    juce::StandaloneFilterWindow* createWindow()
    {
#ifdef JucePlugin_PreferredChannelConfigurations
        juce::StandalonePluginHolder::PluginInOuts channels[] = { JucePlugin_PreferredChannelConfigurations };
#endif

        // false means the window does not take ownership of the settings; this class keeps them.
        // The returned raw pointer is owned by mainWindow.
        return new juce::StandaloneFilterWindow (getApplicationName(),
                                                 juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                                                 &settings->user(),
                                                 false, {}, nullptr
#ifdef JucePlugin_PreferredChannelConfigurations
                                                 , juce::Array<juce::StandalonePluginHolder::PluginInOuts> (channels, juce::numElementsInArray (channels))
#else
                                                 , {}
#endif
#if JUCE_DONT_AUTO_OPEN_MIDI_DEVICES_ON_MOBILE
                                                 , false
#endif
        );
    }

    // Declared before mainWindow, so on destruction the window also goes first.
    std::unique_ptr<StandaloneSettings> settings;
    std::unique_ptr<juce::StandaloneFilterWindow> mainWindow;
};
} // namespace

START_JUCE_APPLICATION (StandaloneApplication)
