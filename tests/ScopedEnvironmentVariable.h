#pragma once

// Free of the test framework and of the plug-in's code: the host tests, which link nothing
// of ours, use it too.

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <stdlib.h>

// Sets (or, given std::nullopt, removes) an environment variable for the lifetime of the
// object and puts back what was there.
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable (const char* variableName, const juce::String& value)
        : name (variableName)
    {
        rememberPrevious();
        ::setenv (variableName, value.toRawUTF8(), 1);
    }

    ScopedEnvironmentVariable (const char* variableName, std::nullopt_t)
        : name (variableName)
    {
        rememberPrevious();
        ::unsetenv (variableName);
    }

    ~ScopedEnvironmentVariable()
    {
        if (previous.has_value())
            ::setenv (name.c_str(), previous->c_str(), 1);
        else
            ::unsetenv (name.c_str());
    }

    ScopedEnvironmentVariable (const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator= (const ScopedEnvironmentVariable&) = delete;

private:
    void rememberPrevious()
    {
        if (const char* old = std::getenv (name.c_str()))
            previous = old;
    }

    std::string name;
    std::optional<std::string> previous;
};
