/*
 * Opens two settings files, the common one and the user's, each through CheckedPropertiesFile with
 * isUsableStandaloneSetting as its check. The user's file looks up any key it lacks in the common
 * one, and saving writes the user's file first.
 */
#include "processor/StandaloneSettings.h"

#include "processor/WrapperStateText.h"

namespace
{
std::unique_ptr<CheckedPropertiesFile> openStandaloneFile (bool commonToAllUsers)
{
    auto options = standaloneSettingsOptions();
    options.commonToAllUsers = commonToAllUsers;
    return std::make_unique<CheckedPropertiesFile> (options.getDefaultFile(), options, isUsableStandaloneSetting);
}
} // namespace

StandaloneSettings::StandaloneSettings()
    : commonFile (openStandaloneFile (true)), userFile (openStandaloneFile (false))
{
    userFile->setFallbackPropertySet (commonFile.get());
}

bool StandaloneSettings::saveIfNeeded()
{
    // The && means the common file is not saved once the user's save fails.
    return userFile->saveIfNeeded() && commonFile->saveIfNeeded();
}

juce::PropertiesFile::Options standaloneSettingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = juce::CharPointer_UTF8 (JucePlugin_Name);
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
#if JUCE_LINUX || JUCE_BSD
    options.folderName = "~/.config";
#else
    options.folderName = "";
#endif
    return options;
}

bool isUsableStandaloneSetting (const juce::String& key, const juce::String& value)
{
    juce::MemoryBlock patch;
    // Every key but "filterState" passes; that one passes only when its text decodes.
    return key != "filterState" || readWrapperStateText (value, patch);
}
