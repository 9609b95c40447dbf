/*
 * Turns the render tool's command-line words into RenderOptions, checking each value as it is
 * read. It stops at the first unusable one and leaves its message in `error`. Defaults come from
 * the struct, except the output file, which is resolved before parsing so that a later --out
 * replaces it. Help is only flagged, and the caller decides what to print.
 */
#include "RenderOptions.h"

namespace
{
juce::File resolvePath (const juce::String& path)
{
    // getChildFile keeps an absolute path as given and joins a relative one to the working
    // directory, so "out/a.wav" run from /tmp names /tmp/out/a.wav.
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

bool isNumber (const juce::String& text)
{
    auto t = text.trim();
    // Rejects only text with other characters or with no digit at all; the range checks of each
    // option do the rest.
    return t.isNotEmpty() && t.containsOnly ("0123456789+-.eE") && t.containsAnyOf ("0123456789");
}
} // namespace

juce::String renderUsage()
{
    return "Usage: VelmoraTonvikRender [options]\n"
           "  --midi FILE        standard MIDI file to play (all tracks merged); default: a built-in phrase\n"
           "  --rate HZ          sample rate, default 48000\n"
           "  --block N          block size in samples, default 512\n"
           "  --out FILE         24-bit stereo WAV to write, default VelmoraTonvik-demo.wav\n"
           "  --set ID=VALUE     set a parameter to a plain value (a choice or switch may also be\n"
           "                     given by its text); repeatable, applied after the demo patch\n"
           "  --tail SECONDS     fixed length after the last event; default: until the output is silent\n"
           "  --help             this text\n"
           "The built-in phrase plays with a short carrier attack and release (carrierA, carrierR).\n";
}

std::optional<RenderOptions> parseRenderOptions (const juce::StringArray& args, juce::String& error)
{
    RenderOptions options;
    options.outFile = resolvePath ("VelmoraTonvik-demo.wav");

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];

        // Help may come among other options, and the rest are still checked, so "--help --rate x"
        // still fails.
        if (arg == "--help" || arg == "-h")
        {
            options.showHelp = true;
            continue;
        }

        if (! arg.startsWith ("--"))
        {
            error = "unexpected argument '" + arg + "'";
            return std::nullopt;
        }

        // Both "--name value" and "--name=value".
        auto name = arg.upToFirstOccurrenceOf ("=", false, false);
        juce::String value;

        // "--rate=44100" takes the text after the first '='. "--rate 44100" takes the next word
        // and skips it with ++i, even when that word starts with "--".
        if (arg.containsChar ('='))
            value = arg.fromFirstOccurrenceOf ("=", false, false);
        else if (i + 1 < args.size())
            value = args[++i];
        else
        {
            error = "missing value after " + name;
            return std::nullopt;
        }

        if (name == "--midi")
        {
            options.midiFile = resolvePath (value);
        }
        else if (name == "--out")
        {
            // An empty name would resolve to the working directory itself.
            if (value.isEmpty())
            {
                error = "--out needs a file name";
                return std::nullopt;
            }
            options.outFile = resolvePath (value);
        }
        else if (name == "--rate")
        {
            const auto rate = value.getDoubleValue();
            // getDoubleValue reads "48000x" as 48000, so the character check is what rejects it.
            if (! isNumber (value) || rate < 8000.0 || rate > 384000.0)
            {
                error = "--rate must be between 8000 and 384000, not '" + value + "'";
                return std::nullopt;
            }
            options.sampleRate = rate;
        }
        else if (name == "--block")
        {
            const auto block = value.getIntValue();
            // Digits only, so "-5", "2.5" and "512k" fail before the range check, although
            // getIntValue alone would read "512k" as 512.
            if (! value.trim().containsOnly ("0123456789") || block < 1 || block > 65536)
            {
                error = "--block must be a whole number between 1 and 65536, not '" + value + "'";
                return std::nullopt;
            }
            options.blockSize = block;
        }
        else if (name == "--tail")
        {
            const auto seconds = value.getDoubleValue();
            // A tail of 0 makes the render stop one sample after the last event.
            if (! isNumber (value) || seconds < 0.0 || seconds > 600.0)
            {
                error = "--tail must be between 0 and 600 seconds, not '" + value + "'";
                return std::nullopt;
            }
            options.tailSeconds = seconds;
        }
        else if (name == "--set")
        {
            // Splits at the first '=' only, so the value may itself hold '='; "gain = 0.5" is
            // trimmed to ("gain", "0.5").
            const auto id = value.upToFirstOccurrenceOf ("=", false, false).trim();
            const auto plain = value.fromFirstOccurrenceOf ("=", false, false).trim();
            if (! value.containsChar ('=') || id.isEmpty() || plain.isEmpty())
            {
                error = "--set expects ID=VALUE, not '" + value + "'";
                return std::nullopt;
            }
            // Kept in order; RenderTool applies them in turn, so a later setting of the same id
            // wins.
            options.parameterSettings.emplace_back (id, plain);
        }
        else
        {
            // The value has already been consumed, so the message names just the option.
            error = "unknown option " + name;
            return std::nullopt;
        }
    }

    return options;
}
