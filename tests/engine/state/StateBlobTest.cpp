/*
 * Tests writePluginState and readPluginState, which write the plugin state as a header, one line
 * of XML and a zero byte, and read it back. createStateXml supplies the text for both writing and
 * comparison: describe turns a whole state into that text, so two states compare field by field.
 * readPluginState changes nothing unless the whole blob parses, and on success it sets every
 * readable field, using defaults for missing attributes and holding ids inside their blocks.
 * engineLoadFor turns a restored state into the engine's setup, and exact values override the
 * normalised parameters when they are present.
 */
#include "engine/state/StateBlob.h"
#include "common/Codes.h"
#include "engine/dsp/MirovaneFilter.h"
#include "quiz/LabelTables.h"
#include "quiz/NoRepeatPicker.h"
#include "quiz/QuestionDraw.h"
#include "quiz/TabTexts.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
/** Every field different from its default and from every other field. */
PluginStateData busyState()
{
    // Every value is set away from its default, so a round trip that dropped, swapped or defaulted
    // any field would change the describe text.
    PluginStateData s;
    auto& q = s.quiz;
    q.uiWidth = 800;
    q.uiHeight = 590;
    q.Cookie = 7;
    q.Attempts = 23;
    q.CorrectResponses = 17;
    q.TabSelected = 2;
    q.MasterDiff = 3;
    q.Questions = 16;
    // Channels alternate between 0 and 1, so a shift by one channel would show.
    for (int i = 0; i < 8; ++i)
        q.ChannelEnabled[i] = i % 2;
    for (int i = 0; i < 16; ++i)
    {
        // Every third question is off (indexes 2, 5, 8, 11 and 14), a different pattern from
        // QuestionInUse.
        q.QuestionEnabled[i] = (i + 1) % 3 == 0 ? 0 : 1;
        // Indexes 0, 4, 8 and 12 are not in use.
        q.QuestionInUse[i] = i % 4 == 0 ? 0 : 1;
    }
    // Each exercise gets its own ids inside each block (scheme 1000s, option2 2000s, option3
    // 3000s, option4 4000s), so ids that were crossed between exercises would be caught.
    q.choicesOf (ExerciseSchema::bitDepth).scheme = 1002, q.choicesOf (ExerciseSchema::bitDepth).option2 = 2003;
    q.choicesOf (ExerciseSchema::coreProperties).scheme = 1004, q.choicesOf (ExerciseSchema::coreProperties).option2 = 2002;
    q.choicesOf (ExerciseSchema::delayTime).scheme = 1003, q.choicesOf (ExerciseSchema::delayTime).option2 = 2002;
    q.choicesOf (ExerciseSchema::distortion).scheme = 1002, q.choicesOf (ExerciseSchema::distortion).option2 = 2003;
    q.choicesOf (ExerciseSchema::compressionRatio).scheme = 1004, q.choicesOf (ExerciseSchema::compressionRatio).option2 = 2004, q.choicesOf (ExerciseSchema::compressionRatio).option3 = 3002, q.choicesOf (ExerciseSchema::compressionRatio).option4 = 4003;
    // A successful read does not restore this 1005; RoundTrip expects 1001 in its place, and
    // DamagedBlobs checks that a failed read keeps 1005.
    q.choicesOf (ExerciseSchema::whichEffect).scheme = 1005, q.choicesOf (ExerciseSchema::whichEffect).option2 = 2005;
    q.choicesOf (ExerciseSchema::equaliserFrequency).scheme = 1005, q.choicesOf (ExerciseSchema::equaliserFrequency).option2 = 2004, q.choicesOf (ExerciseSchema::equaliserFrequency).option3 = 3006, q.choicesOf (ExerciseSchema::equaliserFrequency).option4 = 4004;
    q.choicesOf (ExerciseSchema::gain).scheme = 1003, q.choicesOf (ExerciseSchema::gain).option2 = 2002;
    // These whichChannel ids are not read back, so after a read the target keeps whatever it held
    // before.
    q.choicesOf (ExerciseSchema::whichChannel).scheme = 1006, q.choicesOf (ExerciseSchema::whichChannel).option2 = 2006;

    auto& p = s.parameters;
    // The normalised parameters are also set to distinct values, so each one can be told apart in
    // the XML.
    p.channelid = 1.0f;
    p.numslaves = 3.0f / 9.0f;
    p.difficulty = 0.33f;
    p.schema = 5.0f / 9.0f;
    p.abInterval = 0.4f;
    p.filter = 0.56f;
    for (int k = 0; k < 4; ++k)
    {
        p.option[k] = 0.06f * (float) (k + 1);
        p.optionValue[k] = 0.01f * (float) (k + 1);
    }

    // The exact values are those of the question the parameters came from: code 34 saturates
    // option 1 at 1.0, 5 / 16 snaps to 0.31, and 11, -10 and 31.5 snap or clamp to 0.
    p.option[0] = 1.0f;
    p.optionValue[0] = 0.0f;
    p.option[1] = 0.31f;
    p.optionValue[1] = 0.0f;
    p.optionValue[3] = 0.0f;

    // This differs from the 4001 that a snapped abInterval of 0.40 gives, so only the exact value
    // can produce 4003 after a round trip.
    s.exact.abMode = 4003;
    // ExactValuesSurviveASaveAndRestore expects this code back as optionCode 34 after a save and
    // restore.
    s.exact.optionCode[0] = OptionCode::useDifficultyTable;
    s.exact.optionValue[0] = 11.0f;
    s.exact.optionCode[1] = 5;
    s.exact.optionValue[1] = -10.0f;
    s.exact.optionValue[3] = 2.5f; // the equaliser type, within its range, with a fraction
    return s;
}

/** A state as text, to compare two states field by field. */
juce::String describe (const PluginStateData& s)
{
    // Single-line text makes EXPECT_EQ compare every attribute in its written order, but only the
    // fields that createStateXml writes.
    return createStateXml (s)->toString (juce::XmlElement::TextFormat().singleLine());
}

// Writes a state with the plugin's own writer, the format every read test starts from.
juce::MemoryBlock blobOf (const PluginStateData& s)
{
    juce::MemoryBlock block;
    writePluginState (s, block);
    return block;
}

/** A blob around any text, as the framework wraps XML. */
juce::MemoryBlock wrap (const std::string& text)
{
    // Builds the same framing by hand around any text, so the reader can be fed XML that
    // writePluginState would never produce.
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    // writeInt stores little-endian, the order in which the layout test builds the length from
    // bytes 4 to 7.
    out.writeInt (0x21324356);
    // The length counts the text only, not the zero byte written after it.
    out.writeInt ((int) text.size());
    out.write (text.data(), text.size());
    out.writeByte (0);
    out.flush();
    return block;
}

bool read (const juce::MemoryBlock& block, PluginStateData& s)
{
    // readPluginState takes a raw pointer and an int size, so the block's size is cast.
    return readPluginState (block.getData(), (int) block.getSize(), s);
}
} // namespace

//==============================================================================
TEST (StateBlob, LayoutIsTheFrameworksXmlWrapping)
{
    const auto block = blobOf (busyState());
    const auto* bytes = static_cast<const unsigned char*> (block.getData());
    // The header is 8 bytes and the zero byte is one more, so any real text makes the blob longer
    // than 9.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (std::string ((const char*) bytes, 4), std::string ("VC2!"));
    // The length is read as little-endian, byte 4 lowest.
    const auto length = (size_t) bytes[4] | (size_t) bytes[5] << 8 | (size_t) bytes[6] << 16 | (size_t) bytes[7] << 24;
    // 8 header bytes plus the trailing zero: a 1000-byte text makes a 1009-byte blob.
    EXPECT_EQ (length, block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const std::string text ((const char*) bytes + 8, length);
    // rfind from position 0 checks that the text begins with the XML declaration.
    EXPECT_EQ (text.rfind ("<?xml", 0), 0u);
    // singleLine formatting leaves no newline anywhere in the text.
    EXPECT_EQ (text.find ('\n'), std::string::npos);
    EXPECT_NE (text.find ("<LIRNPLUGINSETTINGS "), std::string::npos);
}

TEST (StateBlob, AttributesComeInTheirFixedOrder)
{
    // The scalar quiz fields come first, then the numbered flags counted from 1: 8 channels, 16
    // questions enabled and 16 in use.
    std::vector<std::string> expected = { "uiWidth", "uiHeight", "Cookie", "Attempts", "CorrectResponses", "TabSelected", "MasterDiff", "Questions" };
    for (const char* prefix : { "ChannelEnabled", "QuestionEnabled", "QuestionInUse" })
        for (int i = 1; i <= (std::string (prefix) == "ChannelEnabled" ? 8 : 16); ++i)
            expected.push_back (prefix + std::to_string (i));
    // Then the choice ids by exercise, including fxScheme and the mixer pair, which are written
    // although they are not read, and last the engine parameters.
    for (const char* name : { "bitScheme", "bitOption2", "coreScheme", "coreOption2", "delayScheme", "delayOption2", "distortionScheme", "distortionOption2", "dynamicsScheme", "dynamicsOption2", "dynamicsOption3", "dynamicsOption4", "fxScheme", "fxOption2", "eqScheme", "eqOption2", "eqOption3", "eqOption4", "gainScheme", "gainOption2", "mixerScheme", "mixerOption2", "ChannelID", "Slaves", "Difficulty", "ExerciseSchema", "ABInterval", "FilterType", "Option1", "Option2", "Option3", "Option4", "Option1Val", "Option2Val", "Option3Val", "Option4Val" })
        expected.push_back (name);

    // With no exact value set, createStateXml writes exactly the fixed table and nothing more.
    PluginStateData plain; // no exact values: exactly the plain format
    const auto xml = createStateXml (plain);
    std::vector<std::string> names;
    for (int i = 0; i < xml->getNumAttributes(); ++i)
        names.push_back (xml->getAttributeName (i).toStdString());
    EXPECT_EQ (names, expected);

    const auto busy = createStateXml (busyState());
    // In busyState the first exact attribute sits at the index just past the table's end.
    EXPECT_EQ (busy->getAttributeName (xml->getNumAttributes()), juce::String ("ExactABMode")); // extras after the table
}

TEST (StateBlob, RoundTripRestoresEverythingButFxSchemeAndMixer)
{
    const auto saved = busyState();

    PluginStateData restored;
    // Preset mixer ids that the read should leave untouched.
    restored.quiz.choicesOf (ExerciseSchema::whichChannel).scheme = 1009;
    restored.quiz.choicesOf (ExerciseSchema::whichChannel).option2 = 2009;
    ASSERT_TRUE (read (blobOf (saved), restored));

    auto expected = saved;
    // The read sets whichEffect's scheme to 1001 whatever the blob saved.
    expected.quiz.choicesOf (ExerciseSchema::whichEffect).scheme = 1001;
    expected.quiz.choicesOf (ExerciseSchema::whichChannel).scheme = 1009;
    expected.quiz.choicesOf (ExerciseSchema::whichChannel).option2 = 2009;
    EXPECT_EQ (describe (restored), describe (expected));
    // busyState never sets this code, and reading must not make it present.
    EXPECT_FALSE (restored.exact.optionCode[3].has_value()); // absent stays absent
    // 0.33 comes back as the same float, so the written text keeps enough digits.
    EXPECT_EQ (restored.parameters.difficulty, 0.33f);
}

TEST (StateBlob, MissingAttributesTakeTheReadersDefaults)
{
    // An empty element, a declaration followed by whitespace, and an element split over lines with
    // a space before its closing '>' all count as a state with no attributes.
    for (const char* text : { "<LIRNPLUGINSETTINGS/>",
                              "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <LIRNPLUGINSETTINGS/>",
                              "\n<LIRNPLUGINSETTINGS>\n</LIRNPLUGINSETTINGS >\n" })
    {
        auto s = busyState();
        ASSERT_TRUE (read (wrap (text), s)) << text;

        // Each missing attribute resets its field rather than keeping the busy value, so the
        // result equals a fresh struct apart from the cases listed next.
        PluginStateData expected; // the struct's defaults are the reader's, apart from Questions
        // The reader's default for Questions is 10, unlike the struct's.
        expected.quiz.Questions = 10;
        // Mixer ids are never read, so busyState's values survive.
        expected.quiz.choicesOf (ExerciseSchema::whichChannel).scheme = 1006; // kept
        expected.quiz.choicesOf (ExerciseSchema::whichChannel).option2 = 2006;
        EXPECT_EQ (describe (s), describe (expected)) << text;
        // 0.4001 is the default that engineLoadFor turns into mode 4001.
        EXPECT_FLOAT_EQ (s.parameters.abInterval, 0.4001f);
        EXPECT_FLOAT_EQ (s.parameters.difficulty, 1.0f / 9.0f);
        EXPECT_FALSE (s.exact.abMode.has_value());
    }
}

TEST (StateBlob, NamesAndNumbersAreReadAsTheFormatSays)
{
    struct Case
    {
        const char* text;
        int attempts;
        int questions;
        float slaves;
    };
    // Element names match in any case, but attribute names must match exactly, so 'attempts' is
    // ignored and Attempts keeps 0. Ints use their leading digits ('abc' gives 0, '12abc' gives
    // 12), accept a leading space and sign, and saturate at the int limits. Slaves is clamped to
    // 0..1 (-111 gives 0, 7 gives 1), while NaN, -inf and text give its default of 0.
    const Case cases[] = {
        { "<lirnpluginsettings Attempts=\"4\"/>", 4, 10, 0.0f },                 // element name in any case
        { "<LirnPluginSettings attempts=\"4\" questions=\"3\"/>", 0, 10, 0.0f }, // attribute names are exact
        { "<LIRNPLUGINSETTINGS Attempts=\"abc\" Questions=\"12abc\"/>", 0, 12, 0.0f },
        { "<LIRNPLUGINSETTINGS Attempts=\" -7\" Questions=\"+5\"/>", -7, 5, 0.0f },
        { "<LIRNPLUGINSETTINGS Attempts = '6'\tQuestions=\"4\" ></LIRNPLUGINSETTINGS>", 6, 4, 0.0f },
        { "<LIRNPLUGINSETTINGS Attempts=\"99999999999999999999\" Questions=\"-99999999999999\"/>", 2147483647, -2147483647 - 1, 0.0f },
        { "<LIRNPLUGINSETTINGS Slaves=\"-111\"/>", 0, 10, 0.0f },
        { "<LIRNPLUGINSETTINGS Slaves=\"0.333333\"/>", 0, 10, 0.333333f },
        { "<LIRNPLUGINSETTINGS Slaves=\"7\"/>", 0, 10, 1.0f },
        { "<LIRNPLUGINSETTINGS Slaves=\"nan\"/>", 0, 10, 0.0f },
        { "<LIRNPLUGINSETTINGS Slaves=\"-inf\"/>", 0, 10, 0.0f },
        { "<LIRNPLUGINSETTINGS Slaves=\"x\"/>", 0, 10, 0.0f },
    };

    for (const auto& c : cases)
    {
        PluginStateData s;
        ASSERT_TRUE (read (wrap (c.text), s)) << c.text;
        EXPECT_EQ (s.quiz.Attempts, c.attempts) << c.text;
        EXPECT_EQ (s.quiz.Questions, c.questions) << c.text;
        EXPECT_FLOAT_EQ (s.parameters.numslaves, c.slaves) << c.text;
    }

    PluginStateData s;
    // Non-finite floats take the attribute's default rather than being clamped: inf for Difficulty
    // gives 1/9, not 1.
    ASSERT_TRUE (read (wrap ("<LIRNPLUGINSETTINGS ChannelID=\"nan\" Difficulty=\"inf\"/>"), s));
    EXPECT_FLOAT_EQ (s.parameters.channelid, 1.0f / 9.0f); // not a number: the default
    EXPECT_FLOAT_EQ (s.parameters.difficulty, 1.0f / 9.0f);
}

TEST (StateBlob, DamagedBlobsChangeNothing)
{
    const auto good = blobOf (busyState());
    const auto* goodBytes = static_cast<const char*> (good.getData());

    // Copies the good blob and overwrites its 8 header bytes, little-endian, with the given magic
    // and length, keeping the text untouched.
    auto withHeader = [&good] (juce::uint32 magic, juce::int32 length)
    {
        juce::MemoryBlock b (good);
        auto* bytes = static_cast<unsigned char*> (b.getData());
        for (int i = 0; i < 4; ++i)
        {
            bytes[i] = (unsigned char) (magic >> (8 * i));
            bytes[4 + i] = (unsigned char) ((juce::uint32) length >> (8 * i));
        }
        return b;
    };

    // 100000 opening tags with no closing ones, used as a child element under the root.
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";

    struct Case
    {
        const char* what;
        juce::MemoryBlock blob;
    };
    // Each blob breaks one rule: its size, its header, its encoding, its XML syntax, or the
    // one-element shape with no children, text or comments. The reader must reject each of them
    // whole.
    const std::vector<Case> cases = {
        { "empty", juce::MemoryBlock() },
        { "header only", juce::MemoryBlock (goodBytes, 8) },
        { "header and one byte of text", juce::MemoryBlock (goodBytes, 9) },
        { "cut in the middle", juce::MemoryBlock (goodBytes, good.getSize() / 2) },
        { "cut before the element closes", juce::MemoryBlock (goodBytes, good.getSize() - 4) },
        { "wrong magic", withHeader (0x21324357, (juce::int32) good.getSize() - 9) },
        { "magic in the wrong byte order", withHeader (0x56433221, (juce::int32) good.getSize() - 9) },
        { "length 0", withHeader (0x21324356, 0) },
        { "negative length", withHeader (0x21324356, -5) },
        { "length cuts the text", withHeader (0x21324356, 40) },
        { "not XML", wrap ("uiWidth=452 uiHeight=62") },
        { "unclosed quote", wrap ("<LIRNPLUGINSETTINGS Attempts=\"3/>") },
        { "other element", wrap ("<LIRNPLUGINSETTING Attempts=\"3\"/>") },
        { "element inside another", wrap ("<STATE><LIRNPLUGINSETTINGS Attempts=\"3\"/></STATE>") },
        { "invalid UTF-8", wrap ("<LIRNPLUGINSETTINGS Attempts=\"\xC3\x28\"/>") },
        { "overlong UTF-8 form", wrap ("<LIRNPLUGINSETTINGS Attempts=\"\xC0\xAD"
                                       "3\"/>") },
        { "overlong UTF-8 form in the declaration", wrap ("<?xml version=\"1.0\" encoding=\"UTF-8\xC0\xAD\"?><LIRNPLUGINSETTINGS/>") },
        { "UTF-8 surrogate", wrap ("<LIRNPLUGINSETTINGS Attempts=\"3\" x=\"\xED\xA0\x80\"/>") },
        { "UTF-8 beyond U+10FFFF", wrap ("<LIRNPLUGINSETTINGS Attempts=\"3\" x=\"\xF4\x90\x80\x80\"/>") },
        { "foreign encoding", wrap ("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><LIRNPLUGINSETTINGS/>") },
        { "nested a hundred thousand deep", wrap ("<LIRNPLUGINSETTINGS>" + deep) },
        { "attribute name starting with a digit", wrap ("<LIRNPLUGINSETTINGS 9Attempts=\"3\"/>") },
        { "name right after a value", wrap ("<LIRNPLUGINSETTINGS Cookie=\"1\"9Attempts=\"3\"/>") },
        { "element name starting with a dot", wrap ("<.LIRNPLUGINSETTINGS Attempts=\"3\"/>") },
        { "non-ASCII attribute name", wrap ("<LIRNPLUGINSETTINGS Att\xC3\xA9mpts=\"3\"/>") },
        { "child element", wrap ("<LIRNPLUGINSETTINGS Attempts=\"3\"><a/></LIRNPLUGINSETTINGS>") },
        { "text inside", wrap ("<LIRNPLUGINSETTINGS Attempts=\"3\">x</LIRNPLUGINSETTINGS>") },
        { "closed by another name", wrap ("<LIRNPLUGINSETTINGS Attempts=\"3\"></LIRNPLUGINSETTING>") },
        { "comment", wrap ("<!-- x --><LIRNPLUGINSETTINGS Attempts=\"3\"/>") },
        { "second element after", wrap ("<LIRNPLUGINSETTINGS Attempts=\"3\"/><LIRNPLUGINSETTINGS/>") },
        { "entity in a value", wrap ("<LIRNPLUGINSETTINGS Attempts=\"&#51;\"/>") },
        { "unquoted value", wrap ("<LIRNPLUGINSETTINGS Attempts=3/>") },
        { "attributes run together", wrap ("<LIRNPLUGINSETTINGS Cookie=\"1\"Attempts=\"3\"/>") },
        { "encoding after a single quote", wrap ("<?xml version=\"1.0\" encoding='latin1' standalone=\"no\"?><LIRNPLUGINSETTINGS/>") },
        { "unfinished declaration", wrap ("<?xml version=\"1.0\" <LIRNPLUGINSETTINGS/>") },
        { "zero byte first", wrap (std::string (1, '\0') + "<LIRNPLUGINSETTINGS/>") },
    };

    // Every case starts from busyState and must return false with describe unchanged, so nothing
    // is half restored.
    for (const auto& c : cases)
    {
        auto s = busyState();
        const auto before = describe (s);
        EXPECT_FALSE (read (c.blob, s)) << c.what;
        EXPECT_EQ (describe (s), before) << c.what;
        // Checked apart from describe because the 1001 reset happens only on a successful read.
        EXPECT_EQ (s.quiz.choicesOf (ExerciseSchema::whichEffect).scheme, 1005) << c.what;
    }

    auto s = busyState();
    // A null pointer with a nonzero size is rejected rather than read.
    EXPECT_FALSE (readPluginState (nullptr, 100, s));
}

TEST (StateBlob, EveryCutOfAGoodBlobIsRejected)
{
    // Wherever a blob is cut, even right after a complete attribute, nothing is restored.
    const auto good = blobOf (busyState());
    // Starting from defaults, any field that a failed read wrote would change describe.
    PluginStateData fresh;
    const auto before = describe (fresh);

    // Every length from 0 up to one byte short of the complete text, cuts inside the header
    // included.
    for (size_t n = 0; n < good.getSize() - 1; ++n)
    {
        auto s = fresh;
        // ASSERT stops at the first failure, so one bad cut does not flood the log with thousands
        // of errors.
        ASSERT_FALSE (readPluginState (good.getData(), (int) n, s)) << "cut to " << n << " bytes";
        ASSERT_EQ (describe (s), before);
    }

    auto s = fresh; // without the final zero byte the whole text is still there
    EXPECT_TRUE (readPluginState (good.getData(), (int) good.getSize() - 1, s));
}

TEST (StateBlob, EngineLoadPrefersExactValues)
{
    struct Case
    {
        const char* what;
        float abInterval;
        std::optional<int> exactABMode;
        int expectedABMode;
    };
    // Without an exact mode, abInterval is read as a code (0.4004 gives 4004). A code that is no
    // mode, such as 4000 from 0.40, or anything out of range gives 4001. An exact mode always
    // wins.
    const Case cases[] = {
        { "default, never changed", 0.4001f, std::nullopt, 4001 },
        { "snapped by the parameter", 0.40f, std::nullopt, 4001 }, // 4000 is no mode
        { "snapped, exact saved", 0.40f, 4003, 4003 },
        { "exact dynamic", 0.40f, 4005, 4005 },
        { "raw code from an old blob", 0.4004f, std::nullopt, 4004 },
        { "out of range", 1.0f, std::nullopt, 4001 },
    };

    for (const auto& c : cases)
    {
        PluginStateData s;
        s.parameters.abInterval = c.abInterval;
        s.exact.abMode = c.exactABMode;
        EXPECT_EQ (engineLoadFor (s).abMode, c.expectedABMode) << c.what;
    }

    PluginStateData s;
    // 10/16 selects coreOperation and 2/9 gives difficulty 2.
    s.parameters.filter = 10.0f / 16.0f;
    s.parameters.difficulty = 2.0f / 9.0f;
    s.parameters.option[0] = 1.0f;       // code 34 saturates the parameter at 16
    s.parameters.optionValue[0] = 0.0f;  // 11 / 100000 snaps to 0
    s.parameters.option[1] = 0.31f;      // 5 / 16 snapped: still 5
    s.parameters.optionValue[1] = 0.02f; // 2000
    // The exact code and value replace option 1's saturated parameter; option 2 has no exact value
    // and still comes from its parameters.
    s.exact.optionCode[0] = 34;
    s.exact.optionValue[0] = 11.0f;

    const auto load = engineLoadFor (s);
    EXPECT_EQ (load.filterType, FilterType::coreOperation);
    EXPECT_EQ (load.difficulty, 2);
    EXPECT_EQ (load.optionCode[0], 34);
    EXPECT_EQ (load.optionValue[0], 11.0f);
    EXPECT_EQ (load.optionCode[1], 5);
    EXPECT_FLOAT_EQ (load.optionValue[1], 2000.0f);

    // Without exact values the parameters decide, as in the plain format.
    s.exact = {};
    // With the exact values gone, option 1 falls back to the saturated parameter code 16 and the
    // snapped value 0.
    EXPECT_EQ (engineLoadFor (s).optionCode[0], 16);
    EXPECT_EQ (engineLoadFor (s).optionValue[0], 0.0f);

    MirovaneFilter engine (1, 44100.0);
    // loadEngine applies the load unchanged, so the engine's setup reports the same exact code and
    // value.
    loadEngine (engine, load);
    const auto setup = engine.getSetup();
    EXPECT_EQ (setup.filterType, FilterType::coreOperation);
    EXPECT_EQ (setup.difficulty, 2);
    EXPECT_EQ (setup.optionCode[0], 34);
    EXPECT_EQ (setup.optionValue[0], 11.0f);
    EXPECT_EQ (setup.optionCode[1], 5);

    // The solo's restore value is the loaded option 1.
    engine.setFilterOption1ForSolo (3.0f);
    engine.restoreFilterOption1AfterSolo();
    EXPECT_EQ (engine.getSetup().optionValue[0], 11.0f);
}

TEST (StateBlob, ExactValuesSurviveASaveAndRestore)
{
    auto saved = busyState();
    // With abInterval at 0.40, mode 4003 can only come from the exact value stored in the blob.
    saved.parameters.abInterval = 0.40f; // what the parameter holds after any change

    PluginStateData restored;
    ASSERT_TRUE (read (blobOf (saved), restored));
    const auto load = engineLoadFor (restored);
    EXPECT_EQ (load.abMode, 4003);
    EXPECT_EQ (load.optionCode[0], 34);
    EXPECT_EQ (load.optionValue[0], 11.0f);
    EXPECT_EQ (load.optionValue[1], -10.0f);
    EXPECT_EQ (load.optionValue[3], 2.5f);

    // A damaged exact attribute falls back to the parameter, not to garbage.
    PluginStateData s;
    // ExactABMode 17 is not a mode and NaN is not a value, so both are dropped and the mode comes
    // from 0.4002.
    ASSERT_TRUE (read (wrap ("<LIRNPLUGINSETTINGS ABInterval=\"0.4002\" ExactABMode=\"17\" ExactOption1Value=\"nan\"/>"), s));
    EXPECT_FALSE (s.exact.abMode.has_value());
    EXPECT_FALSE (s.exact.optionValue[0].has_value());
    EXPECT_EQ (engineLoadFor (s).abMode, 4002);

    // A number beyond the float range is dropped too, so the next save writes no "inf".
    ASSERT_TRUE (read (wrap ("<LIRNPLUGINSETTINGS ExactOption2Value=\"1e48\" ExactOption3Value=\"-3.5e38\"/>"), s));
    // 1e48 and -3.5e38 do not fit in a float, so they are dropped rather than stored as
    // infinities.
    EXPECT_FALSE (s.exact.optionValue[1].has_value());
    EXPECT_FALSE (s.exact.optionValue[2].has_value());
    PluginStateData again;
    ASSERT_TRUE (read (blobOf (s), again));
    // After a second round trip the XML is unchanged, so the dropped values stay absent.
    EXPECT_EQ (createStateXml (again)->toString(), createStateXml (s)->toString());
}

TEST (StateBlob, SchemeAndOptionIdsStayInTheirBlocks)
{
    // Ids that no table has but that lie in their block pass as they are; ids beyond it read
    // as the block's nearer end, so that no position counted from a block's first id overflows.
    struct Case
    {
        const char* attribute;
        const char* text;
        int exercise;
        int lirn::ExerciseChoices::*field;
        int expected;
    };

    // Blocks run from 1000 to 1999 for schemes and likewise for each option's thousand. Any id
    // inside its block is kept as it is (1009, 1500), one below it reads as the block's first id
    // and one above it as the block's last. '1001' given as an option2 lies in the scheme block,
    // so it reads as 2000.
    const Case cases[] = {
        { "delayScheme", "-99999999999", ExerciseSchema::delayTime, &lirn::ExerciseChoices::scheme, 1000 },
        { "gainScheme", "99999999999", ExerciseSchema::gain, &lirn::ExerciseChoices::scheme, 1999 },
        { "bitScheme", "-2147483648", ExerciseSchema::bitDepth, &lirn::ExerciseChoices::scheme, 1000 },
        { "coreScheme", "0", ExerciseSchema::coreProperties, &lirn::ExerciseChoices::scheme, 1000 },
        { "eqScheme", "1009", ExerciseSchema::equaliserFrequency, &lirn::ExerciseChoices::scheme, 1009 },
        { "distortionScheme", "1500", ExerciseSchema::distortion, &lirn::ExerciseChoices::scheme, 1500 },
        { "dynamicsScheme", "1003", ExerciseSchema::compressionRatio, &lirn::ExerciseChoices::scheme, 1003 },
        { "delayOption2", "1001", ExerciseSchema::delayTime, &lirn::ExerciseChoices::option2, 2000 },
        { "eqOption2", "2147483647", ExerciseSchema::equaliserFrequency, &lirn::ExerciseChoices::option2, 2999 },
        { "eqOption3", "-5", ExerciseSchema::equaliserFrequency, &lirn::ExerciseChoices::option3, 3000 },
        { "eqOption4", "99999999999", ExerciseSchema::equaliserFrequency, &lirn::ExerciseChoices::option4, 4999 },
        { "dynamicsOption3", "3004", ExerciseSchema::compressionRatio, &lirn::ExerciseChoices::option3, 3004 },
        { "dynamicsOption4", "-99999999999", ExerciseSchema::compressionRatio, &lirn::ExerciseChoices::option4, 4000 },
        { "fxOption2", "-1", ExerciseSchema::whichEffect, &lirn::ExerciseChoices::option2, 2000 },
        { "bitOption2", "abc", ExerciseSchema::bitDepth, &lirn::ExerciseChoices::option2, 2000 }, // no number reads 0
    };

    for (const auto& c : cases)
    {
        const auto text = std::string ("<LIRNPLUGINSETTINGS ") + c.attribute + "=\"" + c.text + "\"/>";
        PluginStateData s;
        ASSERT_TRUE (read (wrap (text), s)) << text;
        // The member pointer picks which id of that exercise's choices is checked.
        EXPECT_EQ (s.quiz.choicesOf (c.exercise).*(c.field), c.expected) << text;
    }

    // fxScheme is never read, whatever the blob holds.
    PluginStateData s;
    // Even a far out-of-range fxScheme leaves the fixed 1001.
    ASSERT_TRUE (read (wrap ("<LIRNPLUGINSETTINGS fxScheme=\"-99999999999\"/>"), s));
    EXPECT_EQ (s.quiz.choicesOf (ExerciseSchema::whichEffect).scheme, 1001);
}

TEST (StateBlob, IdsFromAHostileStateAreCountedWithoutOverflow)
{
    // Every block at the ends of int, as a hostile or damaged state may hold them. The labels,
    // menus, texts and the question draw count positions from each block's first id; under the
    // undefined-behaviour sanitizer any overflow there stops the test.
    for (const char* extreme : { "-99999999999", "99999999999" })
    {
        std::string text = "<LIRNPLUGINSETTINGS";
        // Every block the reader accepts is pushed to one end of int; it clamps each to its
        // block's first or last id. fxScheme and the mixer pair are left out because they are not
        // read.
        for (const char* name : { "bitScheme", "bitOption2", "coreScheme", "coreOption2", "delayScheme", "delayOption2", "distortionScheme", "distortionOption2", "dynamicsScheme", "dynamicsOption2", "dynamicsOption3", "dynamicsOption4", "fxOption2", "eqScheme", "eqOption2", "eqOption3", "eqOption4", "gainScheme", "gainOption2" })
            text += std::string (" ") + name + "=\"" + extreme + "\"";
        text += "/>";

        PluginStateData s;
        ASSERT_TRUE (read (wrap (text), s));
        // Tabs are built from the clamped choices, the same way the interface builds them.
        const auto tabs = lirn::ExerciseTabChoices::fromChoices (s.quiz.exerciseChoices);

        for (int exercise = ExerciseSchema::whichChannel; exercise <= ExerciseSchema::bitDepth; ++exercise)
        {
            SCOPED_TRACE (std::string (extreme) + ", exercise " + std::to_string (exercise));
            for (int i = 0; i < 16; ++i)
                EXPECT_FALSE (lirn::getButtonName (exercise, tabs, i).empty());

            lirn::QuestionInputs inputs;
            inputs.exercise = exercise;
            inputs.tabs = tabs;
            auto channelPicker = lirn::NoRepeatPicker::make (8, 2), answerPicker = lirn::NoRepeatPicker::make (16, 3);
            const auto question = lirn::drawQuestion (inputs, channelPicker, answerPicker);
            EXPECT_EQ (question.targetChannel, 9);
        }

        for (int answerSet : { AnswerSet::effects, AnswerSet::delay, AnswerSet::gain, AnswerSet::distortion, AnswerSet::dynamics, AnswerSet::bitDepth, AnswerSet::equaliser, AnswerSet::core })
        {
            const auto& choices = tabs.forAnswerSet (answerSet);
            // The menu, label and option-table results are thrown away; these calls only run their
            // position arithmetic on ids at the ends of their blocks.
            lirn::getTabMenu (answerSet, choices);
            // The main message must also be non-empty for every answer set.
            EXPECT_FALSE (lirn::getMainMsg (answerSet, choices).empty()) << answerSet;
            for (int i = 0; i < 16; ++i)
                lirn::getAnswerLabel (answerSet, choices.scheme, i);
            for (int option : { choices.option2, choices.option3, choices.option4 })
                lirn::getOptionTable (answerSet, option);
        }
    }
}
