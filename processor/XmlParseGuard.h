#pragma once

#include <cstddef>
#include <limits>

inline constexpr int defaultMaxXmlDepth = 64;

// How much structure a document may have, counted up to the end of its root element.
struct XmlShapeLimits
{
    int maxDepth = defaultMaxXmlDepth;
    int maxElements = std::numeric_limits<int>::max();
    int maxAttributesPerElement = std::numeric_limits<int>::max();
    int maxAttributes = std::numeric_limits<int>::max();
};

// The framework's XML parser recurses once per nesting level and, with a document type
// declaration, once per entity reference inside an entity, without any limit: a few
// bytes of hostile text overflow the stack. Text from outside (a host's state block, a
// preset file) is checked with this before it is parsed.
//
// Accepts only valid UTF-8 text (the parser steps over a character's continuation bytes
// without looking at them, so a damaged character carries it past the end of its text)
// whose structure is plain: elements with quoted attributes, text,
// comments, CDATA sections and processing instructions (before the root element only:
// inside an element, one followed by text sends the parser into an endless loop), nested
// at most maxDepth deep, simple entity references, and no document type declaration.
// Everything the plug-in writes itself passes; anything the parser might read
// differently is refused. Text after the root element is not looked at, as the parser
// never reads it. Reading stops at the first zero byte, where the parser's text ends.
bool isSafeToParseAsXml (const char* text, std::size_t numBytes, int maxDepth = defaultMaxXmlDepth);

// The same, and also refused when it has more elements or attributes than the limits
// allow, so that a document too large to keep is never parsed at all.
bool isSafeToParseAsXml (const char* text, std::size_t numBytes, const XmlShapeLimits& limits);
