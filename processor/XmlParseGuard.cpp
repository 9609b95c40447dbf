/*
 * Scans XML text once, left to right, and tracks nesting depth plus running element and attribute
 * counts against XmlShapeLimits. The verdict comes as soon as the root element closes: the bytes
 * up to that point must also be strict UTF-8. Any construct the scanner does not recognise, or
 * text running out first, refuses the document. pos is the one cursor that every skip helper
 * advances, and each helper moves it only within size.
 */
#include "processor/XmlParseGuard.h"

#include <cstdint>
#include <cstring>

namespace
{
// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, every
// character complete.
bool isValidUtf8 (const char* text, std::size_t size) noexcept
{
    std::size_t i = 0;

    while (i < size)
    {
        const auto lead = (unsigned char) text[i];

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        std::size_t length = 0;
        std::uint32_t codePoint = 0, smallest = 0;

        // Examples: C0 80 decodes to 0, below 0x80, and is refused as overlong. ED A0 80 decodes
        // to D800, a surrogate. F4 90 80 80 decodes to 0x110000, above the range.
        if ((lead & 0xe0) == 0xc0)      { length = 2; codePoint = lead & 0x1fu; smallest = 0x80; }
        else if ((lead & 0xf0) == 0xe0) { length = 3; codePoint = lead & 0x0fu; smallest = 0x800; }
        else if ((lead & 0xf8) == 0xf0) { length = 4; codePoint = lead & 0x07u; smallest = 0x10000; }
        else                            return false;

        // A character cut off by the end of the text is refused.
        if (size - i < length)
            return false;

        for (std::size_t k = 1; k < length; ++k)
        {
            const auto next = (unsigned char) text[i + k];

            if ((next & 0xc0) != 0x80)
                return false;

            codePoint = (codePoint << 6) | (next & 0x3fu);
        }

        if (codePoint < smallest || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return false;

        i += length;
    }

    return true;
}

class StructureScanner
{
public:
    // size stops at the first zero byte, so every later bound uses the parser's view of the text's
    // length.
    StructureScanner (const char* textIn, std::size_t numBytes, const XmlShapeLimits& limitsIn)
        : text (textIn), size (lengthUpToZero (textIn, numBytes)), limits (limitsIn)
    {
    }

    bool isSafe()
    {
        int depth = 0;

        while (pos < size)
        {
            const auto c = text[pos];

            // Entity references are checked by the same rule as inside attribute values.
            if (c == '&')
            {
                // Only inside the root element: before it the parser wants nothing but markup.
                if (depth == 0 || ! skipEntity())
                    return false;

                continue;
            }

            if (c != '<')
            {
                // Before the root only whitespace may appear between markup.
                if (depth == 0 && ! isSpace (c))
                    return false;

                ++pos;
                continue;
            }

            if (startsWith ("<!--"))
            {
                // The search starts after the whole opener, so in "<!-->" the opener's own dashes
                // cannot close the comment.
                if (! skipPast ("-->", 4))
                    return false;
            }
            else if (startsWith ("<?"))
            {
                // Inside an element the parser takes text after an instruction as a text run,
                // steps back to before the instruction to read it and so loops for ever.
                if (depth > 0 || ! skipPast ("?>", 2))
                    return false;
            }
            else if (startsWith ("<![CDATA["))
            {
                // CDATA before the root is refused, as is any text there.
                if (depth == 0 || ! skipPast ("]]>", 9))
                    return false;
            }
            else if (startsWith ("</"))
            {
                // The parser takes everything up to the next '>' as the closing tag.
                if (depth == 0 || ! skipPast (">", 2))
                    return false;

                // Only the bytes up to the root's end are checked for UTF-8; anything after it is
                // never read.
                if (--depth == 0)
                    return isValidUtf8 (text, pos);
            }
            else if (startsWith ("<!"))
            {
                // Reached only after comments and CDATA were tested, so this catches every other
                // "<!" form, the document type included.
                return false; // document type and other declarations
            }
            else
            {
                bool selfClosing = false;

                // Counted before the tag is read, so a refused tag still uses up an element.
                if (++elements > limits.maxElements || ! skipStartTag (selfClosing))
                    return false;

                if (selfClosing)
                {
                    // A self-closing root is the whole document.
                    if (depth == 0)
                        return isValidUtf8 (text, pos);
                }
                else if (++depth > limits.maxDepth)
                {
                    return false;
                }
            }
        }

        // Also reached for empty text or text of only whitespace.
        return false; // ran out before the root element closed: the parser fails as well
    }

private:
    static std::size_t lengthUpToZero (const char* start, std::size_t numBytes) noexcept
    {
        if (start == nullptr)
            return 0;

        const auto* zero = static_cast<const char*> (std::memchr (start, 0, numBytes));
        return zero == nullptr ? numBytes : (std::size_t) (zero - start);
    }

    static bool isSpace (char c) noexcept
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }

    // The parser's own name characters below 128; others are refused rather than guessed.
    static bool isNameChar (char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '_' || c == '-' || c == ':' || c == '.';
    }

    static bool isEntityChar (char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '#';
    }

    // Returns '\0' past the end, so lookahead such as at (pos + 1) needs no bounds check of its
    // own.
    char at (std::size_t index) const noexcept { return index < size ? text[index] : '\0'; }

    bool startsWith (const char* literal) const noexcept
    {
        const auto length = std::strlen (literal);
        // pos never exceeds size, so size - pos cannot wrap.
        return size - pos >= length && std::memcmp (text + pos, literal, length) == 0;
    }

    bool skipPast (const char* terminator, std::size_t openerLength) noexcept
    {
        const auto length = std::strlen (terminator);

        // When the opener itself reaches the end, the loop does not run and the construct is
        // refused.
        for (auto i = pos + openerLength; i + length <= size; ++i)
        {
            if (std::memcmp (text + i, terminator, length) == 0)
            {
                pos = i + length;
                return true;
            }
        }

        return false;
    }

    void skipSpaces() noexcept
    {
        while (pos < size && isSpace (text[pos]))
            ++pos;
    }

    bool skipName() noexcept
    {
        const auto start = pos;

        while (pos < size && isNameChar (text[pos]))
            ++pos;

        return pos > start;
    }

    // "&name;" or "&#digits;": the parser looks for the semicolon without bounds, so
    // anything longer or stranger could make it read past a quote or a tag.
    bool skipEntity() noexcept
    {
        auto i = pos + 1;

        while (i < size && isEntityChar (text[i]))
            ++i;

        // "&;" and "&amp" without a semicolon are both refused.
        if (i == pos + 1 || at (i) != ';')
            return false;

        pos = i + 1;
        return true;
    }

    bool skipQuotedValue() noexcept
    {
        const auto quote = at (pos);

        if (quote != '"' && quote != '\'')
            return false;

        ++pos;

        while (pos < size)
        {
            const auto c = text[pos];

            if (c == quote)
            {
                ++pos;
                return true;
            }

            // References inside a value are bounded the same way, so a quote cannot be skipped
            // over inside one.
            if (c == '&')
            {
                if (! skipEntity())
                    return false;

                continue;
            }

            ++pos;
        }

        // A value left open to the end of the text is refused.
        return false;
    }

    bool skipStartTag (bool& selfClosing) noexcept
    {
        ++pos; // '<'

        // A space right after '<', as in "< a>", leaves no name and refuses the tag.
        if (! skipName())
            return false;

        for (int attributesHere = 0;; ++attributesHere)
        {
            skipSpaces();

            if (at (pos) == '/' && at (pos + 1) == '>')
            {
                pos += 2;
                selfClosing = true;
                return true;
            }

            if (at (pos) == '>')
            {
                ++pos;
                selfClosing = false;
                return true;
            }

            // The per-element limit is checked before the total is raised. With a limit of 2 per
            // element, the third attribute is refused.
            if (attributesHere == limits.maxAttributesPerElement || ++attributes > limits.maxAttributes || ! skipName())
                return false;

            skipSpaces();

            // Attributes without a value are refused.
            if (at (pos) != '=')
                return false;

            ++pos;
            skipSpaces();

            if (! skipQuotedValue())
                return false;
        }
    }

    const char* text;
    std::size_t size;
    const XmlShapeLimits limits;
    std::size_t pos = 0;
    int elements = 0, attributes = 0;
};
} // namespace

// Only the depth differs from the defaults; element and attribute counts stay unlimited.
bool isSafeToParseAsXml (const char* text, std::size_t numBytes, int maxDepth)
{
    XmlShapeLimits limits;
    limits.maxDepth = maxDepth;
    return isSafeToParseAsXml (text, numBytes, limits);
}

// A fresh scanner per call, so counts never carry over between documents.
bool isSafeToParseAsXml (const char* text, std::size_t numBytes, const XmlShapeLimits& limits)
{
    return StructureScanner (text, numBytes, limits).isSafe();
}
