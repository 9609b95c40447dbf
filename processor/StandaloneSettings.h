#pragma once

#include "processor/CheckedPropertiesFile.h"

#include <memory>

// The Standalone application's own settings, kept as the framework's Standalone keeps them
// (7.0.5's StandaloneFilterApp): the same options, and the user's file falling back to the
// one common to all users, which on Linux is the same file. That application opens them
// with the framework's properties file and then decodes the saved patch ("filterState")
// and parses the audio setup ("audioSetup") without any bound; here each file is checked
// first and a value that fails its check is left out, in memory only, so the default patch
// or the default audio setup is used and the file stays as it is until the next save.
class StandaloneSettings
{
public:
    StandaloneSettings();

    CheckedPropertiesFile& user() noexcept { return *userFile; }
    bool saveIfNeeded();

private:
    std::unique_ptr<CheckedPropertiesFile> commonFile, userFile; // the user's goes first
};

juce::PropertiesFile::Options standaloneSettingsOptions();

// Whether one value of the Standalone's settings may reach the framework's Standalone: a
// saved patch only when its byte count can be trusted (readWrapperStateText). Values that
// would be parsed as XML are checked with every properties file (PropertiesFileText.h).
bool isUsableStandaloneSetting (const juce::String& key, const juce::String& value);
