#include "processor/SettingsStore.h"

juce::PropertiesFile::Options settingsFileOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "VelmoraTonvik";
    options.filenameSuffix = "settings";
    options.folderName = "Zemb";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.millisecondsBeforeSaving = -1;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}

juce::File settingsFileLocation()
{
    const auto options = settingsFileOptions();

#if JUCE_LINUX || JUCE_BSD
    // The XDG base directory rules say to ignore relative values; "~" is a shell's
    // expansion, not part of the variable, so it counts as relative too.
    const auto configHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    const auto base = configHome.startsWithChar ('/')
                          ? juce::File (configHome)
                          : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config");

    return base.getChildFile (options.folderName).getChildFile (options.applicationName + "." + options.filenameSuffix);
#else
    return options.getDefaultFile();
#endif
}

CheckedPropertiesFile openSettingsFile()
{
    return CheckedPropertiesFile (settingsFileLocation(), settingsFileOptions());
}

juce::File loadLastPresetDirectory()
{
    const auto settings = openSettingsFile();
    const auto path = settings.getValue (SettingsKeys::lastPresetDirectory, {});

    // A relative text would resolve against the working folder and trip the framework's
    // assertion; it cannot name a folder we stored, so it counts as absent.
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return {};

    const juce::File directory (path);
    return directory.isDirectory() ? directory : juce::File();
}

void saveLastPresetDirectory (const juce::File& directory)
{
    if (directory.getFullPathName().isEmpty() || ! directory.isDirectory())
        return;

    auto settings = openSettingsFile();
    settings.setValue (SettingsKeys::lastPresetDirectory, directory.getFullPathName());
    settings.saveIfNeeded();
}
