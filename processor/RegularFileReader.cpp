#include "processor/RegularFileReader.h"

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

#if JUCE_WINDOWS

bool readRegularFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& bytes)
{
    if (! file.existsAsFile() || file.getSize() > maxBytes)
        return false;

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return false;

    // Bounded as well: the file may have grown since.
    bytes.reset();
    in.readIntoMemoryBlock (bytes, (ssize_t) maxBytes + 1);
    return ! in.getStatus().failed() && (juce::int64) bytes.getSize() <= maxBytes;
}

#else

namespace
{
struct OpenFile
{
    ~OpenFile()
    {
        if (descriptor >= 0)
            ::close (descriptor);
    }

    const int descriptor;
};
} // namespace

bool readRegularFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& bytes)
{
    // Opened without waiting and then checked itself: a check on the name first would
    // leave time to swap a pipe in before the open.
    const OpenFile opened { ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) };
    struct stat info {};

    if (opened.descriptor < 0 || ::fstat (opened.descriptor, &info) != 0 || ! S_ISREG (info.st_mode) || info.st_size > maxBytes)
        return false;

    // Bounded as well: the file may have grown since.
    bytes.reset();
    char chunk[16384];

    for (;;)
    {
        const auto got = ::read (opened.descriptor, chunk, sizeof (chunk));

        if (got == 0)
            return true;

        if (got < 0)
        {
            if (errno == EINTR)
                continue;

            return false;
        }

        if ((juce::int64) bytes.getSize() + got > maxBytes)
            return false;

        bytes.append (chunk, (size_t) got);
    }
}

#endif
