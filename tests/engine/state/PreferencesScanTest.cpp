#include "engine/state/PreferencesScan.h"

#include <gtest/gtest.h>

#include <string>

using PreferencesScan::isWithinLimits;

namespace
{
std::string repeated (const std::string& s, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i)
        result += s;
    return result;
}

/** Four levels of elements, below a first part that may hide closing tags from a careless scan. */
std::string fourLevelsAfter (const std::string& first)
{
    return "<a>" + first + "<b><c><d/></c></b></a>";
}

const std::string writtenStart = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n";
const std::string writtenValue = "  <VALUE name=\"defaultEasyGainDB\" val=\"-8.0\"/>\n";
const std::string writtenEnd = "</PROPERTIES>\n";
} // namespace

// Small limits, so that each case shows the one rule it is about.
TEST (PreferencesScan, FollowsTheXmlTheWriterProducesAndRefusesWhatItCannotBound)
{
    PreferencesScan::Limits limits;
    limits.maxBytes = 400;
    limits.maxDepth = 3;
    limits.maxElements = 6;

    struct Case
    {
        const char* name;
        std::string text;
        bool accepted;
    };

    const Case cases[] {
        { "as the writer writes it", writtenStart + writtenValue + "  <VALUE name=\"a&amp;b\" val=\"&lt;&#10;&#x41;&quot;&apos;&gt;\"/>\n" + writtenEnd, true },
        { "an empty outer element", "<PROPERTIES/>", true },
        { "comments, instructions, CDATA, text, a byte-order mark and three levels",
          "\xef\xbb\xbf<!-- <a><a> --><?pi <b>?><P><V name='x' val = \"\xc3\xa9\"><X><![CDATA[<X><X>]]>text &amp; \xe2\x82\xac</X></V></P>",
          true },
        { "whatever follows the outer element", "<P/><<<< \x01", true },

        { "four levels", fourLevelsAfter (""), false },
        { "seven elements", "<P>" + repeated ("<V/>", 6) + "</P>", false },
        { "400 bytes", "<P>" + std::string (390, ' ') + "</P>" + std::string (3, '\n'), true },
        { "401 bytes", "<P>" + std::string (390, ' ') + "</P>" + std::string (4, '\n'), false },

        // Places where a closing tag is not one for the reader, each after a ">" that a scan
        // might take for the end of the place; a scan that counted the tag would see fewer levels
        // than the reader goes down.
        { "a closing tag inside quotes", "<a v=\"> </a>\">" + std::string ("<b><c><d/></c></b></a>"), false },
        { "a closing tag inside single quotes", "<a v='> \" </a>'>" + std::string ("<b><c><d/></c></b></a>"), false },
        { "a closing tag inside a comment", fourLevelsAfter ("<!-- > </a> -->"), false },
        { "a closing tag inside CDATA", fourLevelsAfter ("<![CDATA[ > </a> ]]>"), false },
        { "a closing tag inside an instruction", fourLevelsAfter ("<?x > </a> ?>"), false },
        { "a closing tag after a lead byte, which the reader steps over", fourLevelsAfter ("\xf0</a>"), false },

        // Entities the reader resolves in ways that skip text or make elements of it.
        { "an unknown entity", "<P>&foo;</P>", false },
        { "an entity without its semicolon", "<P><V val=\"&amp\"/></P>", false },
        { "a reference with too many digits", "<P>&#x123456789;</P>", false },
        { "a document type, where entities are declared", "<!DOCTYPE P [<!ENTITY e \"<a>\">]><P/>", false },

        { "a NUL byte", std::string ("<P>\0</P>", 8), false },
        { "a lead byte at the end", "<P></P>\xc3", false },
        { "no outer element", "  \n", false },
        { "an outer element never closed", "<P><V/>", false },
        { "text before the outer element", "x<P/>", false },
        { "an attribute without quotes", "<P v=1/>", false },
        { "an attribute without a value", "<P v/>", false },
        { "a tag without a name", "< P/>", false },
        { "a name the scan does not know", "<P\xc3\xa9/>", false },
        { "the framework's binary form", std::string ("PORP\x01\0\0\0", 8), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (isWithinLimits (c.text, limits), c.accepted);
    }
}

TEST (PreferencesScan, DefaultLimitsTakeAFileManyTimesTheWrittenOne)
{
    const auto within = [] (const std::string& inner)
    { return isWithinLimits (writtenStart + inner + writtenEnd); };

    // 36 keys and the marker as written come to about 2 KiB; a user may add some of their own.
    EXPECT_TRUE (within (repeated (writtenValue, 37)));
    EXPECT_TRUE (within (repeated (writtenValue, 1000)));
    EXPECT_TRUE (within (repeated ("<a>", 15) + repeated ("</a>", 15)));

    EXPECT_FALSE (within (repeated (writtenValue, 40000)));
    EXPECT_FALSE (within ("  <VALUE name=\"x\" val=\"" + std::string (70000, 'x') + "\"/>\n"));
    EXPECT_FALSE (within (repeated ("<a>", 16) + repeated ("</a>", 16)));
    EXPECT_FALSE (within (repeated ("<V/>", 1024)));
}
