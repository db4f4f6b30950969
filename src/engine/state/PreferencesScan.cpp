/*
 * Decides whether a preferences file's bytes may be handed to the framework's XML reader.
 * isWithinLimits first refuses text over maxBytes, text holding a NUL, and text that is not valid
 * UTF-8, then runs one forward pass of Scan over the rest. Scan steps past an optional byte-order
 * mark and walks the outer element. It counts open elements in depth and every tag in elements,
 * and readTag refuses once either limit is reached. Markup or text it does not recognise ends the
 * scan with false, and it returns true the moment the outer element closes, so bytes after that
 * are never looked at.
 */
#include "engine/state/PreferencesScan.h"

#include "common/Utf8.h"

namespace PreferencesScan
{
namespace
{
bool isNameChar (char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
           || c == '_' || c == '-' || c == ':' || c == '.';
}

bool isBlank (char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit (char c, bool hex) noexcept
{
    return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
}

/** No NUL, and strictly UTF-8: a lead byte the reader steps over with the bytes after it would
    hide markup from the reader but not from this scan, and the framework's strings miscount
    malformed forms.
*/
bool isWellEncoded (std::string_view text) noexcept
{
    return text.find ('\0') == std::string_view::npos && lirn::isValidUtf8 (text);
}

class Scan
{
public:
    Scan (std::string_view textToScan, const Limits& limitsToKeep)
        : text (textToScan)
        , limits (limitsToKeep)
    {
    }

    bool run()
    {
        if (at ("\xef\xbb\xbf"))
            i += 3;

        while (i < text.size())
        {
            const auto c = text[i];

            // An entity before the outer element opens is refused; inside it, skipEntity must
            // recognise the entity or the whole text is refused.
            if (c == '&')
            {
                if (depth == 0 || ! skipEntity())
                    return false;
            }
            else if (c != '<')
            {
                // Before the outer element only blanks may stand; character data inside it is
                // stepped over one byte at a time, since it cannot change depth.
                if (depth == 0 && ! isBlank (c))
                    return false;

                ++i;
            }
            else if (at ("<!--"))
            {
                // Comments and processing instructions are allowed at any depth, but one without
                // its terminator refuses the text, since its end cannot be found.
                if (! skipPast (i + 4, "-->"))
                    return false;
            }
            else if (at ("<?"))
            {
                if (! skipPast (i + 2, "?>"))
                    return false;
            }
            else if (at ("<![CDATA["))
            {
                if (depth == 0 || ! skipPast (i + 9, "]]>"))
                    return false;
            }
            else if (at ("</"))
            {
                // A closing tag is skipped up to its '>' and lowers depth by one; when depth falls
                // back to 0, the outer element has ended.
                if (depth == 0 || ! skipPast (i + 2, ">"))
                    return false;

                if (--depth == 0)
                    return true; // the reader stops after the outer element
            }
            else
            {
                ++i;
                const auto tag = readTag();

                if (tag == Tag::refused)
                    return false;

                // A self-closed outer element such as "<PROPERTIES/>" is the whole document, so
                // the scan ends there with true.
                if (tag == Tag::closed && depth == 0)
                    return true;
            }
        }

        return false; // ended before the outer element was closed
    }

private:
    enum class Tag
    {
        refused,
        open,
        closed
    };

    bool at (std::string_view s) const noexcept
    {
        // i never passes text.size(), since skipPast stops at most at the end, so the subtraction
        // cannot wrap.
        return text.size() - i >= s.size() && text.substr (i, s.size()) == s;
    }

    bool skipPast (std::size_t from, std::string_view end) noexcept
    {
        const auto found = text.find (end, from);

        if (found == std::string_view::npos)
            return false;

        i = found + end.size();
        return true;
    }

    void skipBlanks() noexcept
    {
        while (i < text.size() && isBlank (text[i]))
            ++i;
    }

    bool readName() noexcept
    {
        const auto start = i;

        while (i < text.size() && isNameChar (text[i]))
            ++i;

        return i > start;
    }

    /** At '&': the named entities the writer uses, or a character reference. */
    bool skipEntity() noexcept
    {
        ++i;

        for (std::string_view named : { "amp;", "lt;", "gt;", "quot;", "apos;" })
        {
            if (at (named))
            {
                i += named.size();
                return true;
            }
        }

        if (! at ("#"))
            return false;

        ++i;
        const bool hex = at ("x") || at ("X");
        i += hex ? 1 : 0;

        // The digit count is capped: "&#x123456789;" has nine hex digits, so the loop stops after
        // eight, at(";") then fails and the reference is refused.
        const std::size_t maxDigits = hex ? 8 : 12; // as many as the reader takes
        std::size_t digits = 0;

        while (i < text.size() && isDigit (text[i], hex) && digits < maxDigits)
        {
            ++i;
            ++digits;
        }

        if (digits == 0 || ! at (";"))
            return false;

        ++i;
        return true;
    }

    /** After '<': the element's name and attributes, up to "/>" or ">". */
    Tag readTag()
    {
        // Depth is checked before the new element opens, so with maxDepth 16 at most 16 levels
        // nest. elements is incremented first, so with maxElements 1024 the 1025th tag is refused.
        if (depth >= limits.maxDepth || ++elements > limits.maxElements || ! readName())
            return Tag::refused;

        for (;;)
        {
            skipBlanks();

            if (at ("/>"))
            {
                i += 2;
                return Tag::closed;
            }

            if (at (">"))
            {
                ++i;
                ++depth;
                return Tag::open;
            }

            if (! readName())
                return Tag::refused;

            skipBlanks();

            if (! at ("="))
                return Tag::refused;

            ++i;
            skipBlanks();

            if (! at ("\"") && ! at ("'"))
                return Tag::refused;

            // The opening quote is consumed. The value may contain the other quote character, but
            // each '&' in it must pass skipEntity.
            const auto quote = text[i++];

            while (i < text.size() && text[i] != quote)
            {
                if (text[i] != '&')
                    ++i;
                else if (! skipEntity())
                    return Tag::refused;
            }

            // A value whose closing quote never comes runs to the end of the text and is refused.
            if (i >= text.size())
                return Tag::refused;

            ++i;
        }
    }

    std::string_view text;
    const Limits& limits;
    std::size_t i = 0;
    int depth = 0;
    int elements = 0;
};
} // namespace

bool isWithinLimits (std::string_view text, const Limits& limits) noexcept
{
    if (text.size() > limits.maxBytes || ! isWellEncoded (text))
        return false;

    return Scan (text, limits).run();
}
} // namespace PreferencesScan
