#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

// A properties file the framework never reads itself. Its own constructor loads at once,
// from its own fixed path, whatever is there (see PropertiesFileText.h); this one is built
// on no file at all and filled from the file's checked text instead, and its save writes a
// fresh properties file beside the real one and moves it over. A file that fails the check
// reads as empty and is left as it is until the next save replaces it with one that holds
// only what was set since, as the framework does with a file it cannot parse.
//
// Saved only through this class (its saveIfNeeded and save, its timer, its destructor): the
// framework's own, called through a PropertiesFile reference, write nothing.
class CheckedPropertiesFile : public juce::PropertiesFile
{
public:
    // Whether a value read from the file may be used; the ones it refuses are left out,
    // in memory only.
    using ValueCheck = std::function<bool (const juce::String& key, const juce::String& value)>;

    CheckedPropertiesFile (const juce::File& fileToRead, const Options& fileOptions, const ValueCheck& keepValue = {});
    ~CheckedPropertiesFile() override;

    // False when the file is there but could not be read or failed the check.
    bool isValidFile() const noexcept { return readOk; }
    const juce::File& getFile() const noexcept { return realFile; }

    bool saveIfNeeded();
    bool save();

protected:
    void propertyChanged() override;

private:
    void timerCallback() override;

    juce::File realFile;
    Options realOptions;
    bool readOk = false;
};
