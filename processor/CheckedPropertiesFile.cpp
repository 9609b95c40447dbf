#include "processor/CheckedPropertiesFile.h"

#include "processor/PropertiesFileText.h"
#include "processor/RegularFileReader.h"
#include "processor/RestoreBounds.h"

namespace
{
// The framework's side of this file: no path, never saved, so it reads and writes nothing.
juce::PropertiesFile::Options neverSaved (juce::PropertiesFile::Options options)
{
    options.doNotSave = true;
    return options;
}
} // namespace

CheckedPropertiesFile::CheckedPropertiesFile (const juce::File& fileToRead, const Options& fileOptions, const ValueCheck& keepValue)
    : juce::PropertiesFile (juce::File(), neverSaved (fileOptions)), realFile (fileToRead), realOptions (fileOptions)
{
    if (! realFile.exists())
    {
        readOk = true;
        return;
    }

    juce::MemoryBlock bytes;
    juce::StringPairArray values (fileOptions.ignoreCaseOfKeyNames);

    readOk = readRegularFile (realFile, maxRestoredTextBytes, bytes)
          && readPropertiesFileText (bytes.getData(), bytes.getSize(), values);

    // Straight into the set: nothing read counts as a change to save.
    const juce::ScopedLock locked (getLock());

    for (int i = 0; i < values.size(); ++i)
        if (keepValue == nullptr || keepValue (values.getAllKeys()[i], values.getAllValues()[i]))
            getAllProperties().set (values.getAllKeys()[i], values.getAllValues()[i]);
}

CheckedPropertiesFile::~CheckedPropertiesFile()
{
    saveIfNeeded();
}

bool CheckedPropertiesFile::saveIfNeeded()
{
    const juce::ScopedLock locked (getLock());
    return ! needsToBeSaved() || save();
}

bool CheckedPropertiesFile::save()
{
    const juce::ScopedLock locked (getLock());

    // The framework's save stops the timer a change started, and writes nothing here.
    juce::PropertiesFile::save();

    if (realOptions.doNotSave || realFile == juce::File() || realFile.isDirectory()
        || ! realFile.getParentDirectory().createDirectory())
        return false;

    const juce::TemporaryFile temporary (realFile);

    {
        // A file not there yet: its constructor reads nothing.
        auto writerOptions = realOptions;
        writerOptions.millisecondsBeforeSaving = -1;
        juce::PropertiesFile writer (temporary.getFile(), writerOptions);
        writer.getAllProperties() = getAllProperties();

        if (! writer.save())
            return false;
    }

    if (! temporary.overwriteTargetFileWithTemporary())
        return false;

    setNeedsToBeSaved (false);
    return true;
}

void CheckedPropertiesFile::propertyChanged()
{
    juce::PropertiesFile::propertyChanged();

    if (realOptions.millisecondsBeforeSaving == 0)
        saveIfNeeded();
}

void CheckedPropertiesFile::timerCallback()
{
    saveIfNeeded();
}
