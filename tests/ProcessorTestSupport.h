#pragma once

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <unistd.h>

#include "processor/NewProjectAudioProcessor.h"
#include "processor/SettingsStore.h"

// Points HOME at a fresh empty folder for the lifetime of the object, so the settings
// file the code under test opens lives there and the real user's file is never touched.
// The framework reads HOME afresh whenever it resolves "~".
class ScopedTemporaryHome
{
public:
    ScopedTemporaryHome()
        // Process id and a random part: test processes may run side by side.
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("VelmoraTonvikTestHome-" + juce::String ((int) ::getpid()) + "-"
                                     + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64())))
    {
        if (const char* old = std::getenv ("HOME"))
            previousHome = old;

        folder.createDirectory();
        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedTemporaryHome()
    {
        if (previousHome.has_value())
            ::setenv ("HOME", previousHome->c_str(), 1);
        else
            ::unsetenv ("HOME");

        folder.deleteRecursively();
    }

    const juce::File& home() const noexcept { return folder; }

    // Where the settings store keeps its file under this home.
    juce::File settingsFile() const { return settingsFileOptions().getDefaultFile(); }

    void writeSettingsText (const std::string& bytes) const
    {
        const auto file = settingsFile();
        file.getParentDirectory().createDirectory();
        file.replaceWithData (bytes.data(), bytes.size());
    }

    // Stores one key the way the plug-in does: open, set, save, close.
    static void writeSetting (const char* key, const juce::var& value)
    {
        auto settings = openSettingsFile();
        settings.setValue (key, value);
        settings.saveIfNeeded();
    }

    ScopedTemporaryHome (const ScopedTemporaryHome&) = delete;
    ScopedTemporaryHome& operator= (const ScopedTemporaryHome&) = delete;

private:
    juce::File folder;
    std::optional<std::string> previousHome;
};

// A safety net for the whole test binary: even a test that forgets its own temporary home
// never reaches the real user's settings file.
class TemporaryHomeEnvironment final : public ::testing::Environment
{
public:
    void SetUp() override { home = std::make_unique<ScopedTemporaryHome>(); }
    void TearDown() override { home.reset(); }

private:
    std::unique_ptr<ScopedTemporaryHome> home;
};

inline ::testing::Environment* const temporaryHomeEnvironment
    = ::testing::AddGlobalTestEnvironment (new TemporaryHomeEnvironment());

struct ProcessorTestAccess
{
    static int voiceCount (const NewProjectAudioProcessor& p) { return p.voiceCount; }
    static int usableVoices (const NewProjectAudioProcessor& p) { return p.synth.getNumUsableVoices(); }
    static float lowpassCoeff (const NewProjectAudioProcessor& p) { return p.lowpassCoeff; }
    static float lowpassStateL (const NewProjectAudioProcessor& p) { return p.lowpassStateL; }
    static float lowpassStateR (const NewProjectAudioProcessor& p) { return p.lowpassStateR; }
    static const VoiceParameters& voiceParams (const NewProjectAudioProcessor& p) { return p.voiceParams; }
    static VoiceSynthesiser& synth (NewProjectAudioProcessor& p) { return p.synth; }

    // The voice the synthesiser steals, and the one the framework's own choice would be.
    static juce::SynthesiserVoice* voiceToSteal (const VoiceSynthesiser& s, juce::SynthesiserSound* sound, int channel, int note)
    {
        return s.findVoiceToSteal (sound, channel, note);
    }

    static juce::SynthesiserVoice* frameworkVoiceToSteal (const VoiceSynthesiser& s, juce::SynthesiserSound* sound, int channel, int note)
    {
        return s.juce::Synthesiser::findVoiceToSteal (sound, channel, note);
    }
};

// Sets a parameter in its own range, as a host would.
inline void setParameter (NewProjectAudioProcessor& processor, const juce::String& id, float plainValue)
{
    auto* parameter = processor.apvts.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

inline float plainValue (const NewProjectAudioProcessor& processor, const juce::String& id)
{
    auto* parameter = processor.apvts.getParameter (id);
    return parameter == nullptr ? -1.0e9f : parameter->convertFrom0to1 (parameter->getValue());
}
