#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

#include <unistd.h>

// The processor reads its settings file when it is built: a benchmark run points HOME and
// XDG_CONFIG_HOME at a folder of its own, so a real user's file is never read or written.
class BenchTemporaryHome
{
public:
    BenchTemporaryHome()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("VelmoraTonvikBenchHome-" + juce::String ((int) ::getpid())))
    {
        folder.createDirectory();
        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_CONFIG_HOME", folder.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    }

    ~BenchTemporaryHome() { folder.deleteRecursively(); }

    BenchTemporaryHome (const BenchTemporaryHome&) = delete;
    BenchTemporaryHome& operator= (const BenchTemporaryHome&) = delete;

private:
    juce::File folder;
};

// One for the whole benchmark program, made before any benchmark runs.
inline const BenchTemporaryHome benchTemporaryHome;
