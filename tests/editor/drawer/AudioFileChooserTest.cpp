/*
 * Tests the drawer's audio file chooser by handing a chosen URL to fileChosen. It then checks the
 * processor's loop length, its playing flag, the drawer's name and info labels, and the audio the
 * processor plays. Files are written into a temporary folder at chosen rates and bit depths. This
 * covers conversion to the host rate, bit-exact loading, unreadable or damaged files, and loop
 * hand-over while an audio thread plays. Further tests follow the chooser's open and pending state
 * through the host's launcher and the framework's own dialog, and a completion that outlives its
 * owner.
 */
#include "editor/drawer/DrawerTestSupport.h"

#include "editor/drawer/AudioFileLoader.h"
#include "engine/ProcessorTestSupport.h"
#include "engine/link/LinkTestSupport.h"

#include <atomic>
#include <cmath>
#include <iterator>
#include <limits>
#include <thread>

using lirntest::Codec;

namespace
{
/** The first n samples a loop of these samples plays from the given index on. */
void expectLoopFrom (const std::vector<float>& played, const float* loop, int length, int start, const char* side)
{
    for (size_t i = 0; i < played.size(); ++i)
    {
        // Sample i is compared with loop index (start + i) % length, so a start of 601 in a
        // 700-sample loop wraps to index 0 at i = 99.
        const auto expected = loop[(start + (int) i) % length];

        if (played[i] != expected)
        {
            ADD_FAILURE() << side << " sample " << i << " is " << played[i] << ", not loop sample "
                          << (start + (int) i) % length << " = " << expected;
            // Only the first mismatch is reported, so a wrong loop does not flood the output.
            return;
        }
    }
}
} // namespace

TEST (AudioFileChooser, AFileAtAnotherRatePlaysAtItsTruePitch)
{
    lirntest::PreparedProcessor processor (2, 2, 48000.0, 512);
    lirntest::DrawerHost host (*processor);
    lirntest::ScopedAudioFolder folder;
    const auto file = folder.file ("sine.wav");
    ASSERT_TRUE (lirntest::writeAudioFile (file, Codec::wav, lirntest::sines (44100, 1000.0, 44100.0, { 0.5f, 0.5f }), 44100.0, 24));

    host.chooser.fileChosen ({ juce::URL (file) });

    // Converting 44100 frames from 44.1 kHz to 48 kHz gives about 48000 samples, and the loop
    // holds 48001. The info line still reports the file's own 44100 frames.
    EXPECT_EQ (processor->getLoopLength(), 48001u);
    EXPECT_TRUE (processor->resourcePlaying.load());
    EXPECT_EQ (host.drawer->fileNameLabel.getText(), "sine.wav");
    EXPECT_EQ (host.drawer->fileInfoLabel.getText(), "Length: 44100; Ch: 2");

    // One second of output with nothing at the input: the loop, at 1 kHz, not at the
    // 1088 Hz that the unconverted file would give at this rate.
    const auto played = lirntest::play (*processor, 48000);

    for (const auto* side : { &played.left, &played.right })
    {
        // A 1 kHz tone crosses zero twice per cycle, so one second gives 2000 crossings, give or
        // take 3. Unconverted playback would run at 1000 × 48000 / 44100 ≈ 1088 Hz, or about 2177
        // crossings.
        EXPECT_NEAR (lirntest::zeroCrossings (side->data(), 48000), 2000, 3);
        // The amplitude is measured over 24000 samples starting at 12000, away from both ends of
        // the output.
        EXPECT_NEAR (lirntest::amplitudeAt (side->data() + 12000, 24000, 1000.0, 48000.0), 0.5, 0.001);
    }
}

TEST (AudioFileChooser, AFileAtTheHostRatePlaysBitForBit)
{
    struct Case
    {
        const char* what;
        int channels;
    };

    // Mono must reach both outputs; with four channels, only the first two are expected to play.
    const Case cases[] { { "stereo", 2 }, { "mono", 1 }, { "four channels", 4 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        lirntest::PreparedProcessor processor (2, 2, 48000.0, 512);
        lirntest::DrawerHost host (*processor);
        lirntest::ScopedAudioFolder folder;
        const auto file = folder.file ("noise.flac");
        const auto source = lirntest::sixteenBitNoise (c.channels, 1500, c.channels);
        ASSERT_TRUE (lirntest::writeAudioFile (file, Codec::flac, source, 48000.0, 16));

        host.chooser.fileChosen ({ juce::URL (file) });

        ASSERT_EQ (processor->getLoopLength(), 1500u);
        EXPECT_EQ (host.drawer->fileInfoLabel.getText(), "Length: 1500; Ch: " + juce::String (c.channels));

        // Twice round the loop, starting with its second sample.
        const auto played = lirntest::play (*processor, 3000);
        expectLoopFrom (played.left, source.getReadPointer (0), 1500, 1, "left");
        // A mono file's single channel also feeds the right side.
        expectLoopFrom (played.right, source.getReadPointer (c.channels > 1 ? 1 : 0), 1500, 1, "right");
    }
}

TEST (AudioFileChooser, NothingReadableOrNothingChosenChangesNothing)
{
    lirntest::PreparedProcessor processor (2, 2, 48000.0, 512);
    lirntest::DrawerHost host (*processor);
    lirntest::ScopedAudioFolder folder;

    // A good 700-frame loop is loaded first, so every case can show that it survives.
    const auto loop = lirntest::sixteenBitNoise (2, 700, 21);
    const auto good = folder.file ("good.wav");
    ASSERT_TRUE (lirntest::writeAudioFile (good, Codec::wav, loop, 48000.0, 16));
    host.chooser.fileChosen ({ juce::URL (good) });
    ASSERT_EQ (processor->getLoopLength(), 700u);

    const auto garbage = folder.file ("garbage.aiff");
    // Text under an audio extension, then real WAV bytes under an extension that no format claims.
    ASSERT_TRUE (garbage.replaceWithText ("not audio at all"));
    const auto misnamed = folder.file ("good.bin");
    ASSERT_TRUE (good.copyFileTo (misnamed));

    struct Case
    {
        const char* what;
        juce::Array<juce::URL> results;
    };

    const Case cases[] {
        { "cancelled", {} },
        { "empty address", { juce::URL() } },
        { "garbage", { juce::URL (garbage) } },
        { "no format claims the extension", { juce::URL (misnamed) } },
        { "missing file", { juce::URL (folder.file ("missing.wav")) } },
    };

    // Counts the samples played so far; each case continues from there. After two cases of 300,
    // the next starts at loop index 601 and wraps past 699.
    int playedSoFar = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // Stopped, so that a hand-over (which starts the loop) would show.
        processor->resourcePlaying = false;
        // The chooser is opened first, so fileChosen answers a pending request, and isPending must
        // clear even when nothing loads.
        ASSERT_TRUE (host.chooser.open());

        host.chooser.fileChosen (c.results);

        EXPECT_FALSE (host.chooser.isPending());
        EXPECT_FALSE (processor->resourcePlaying.load());
        EXPECT_EQ (processor->getLoopLength(), 700u);
        EXPECT_EQ (host.drawer->fileNameLabel.getText(), "good.wav");
        EXPECT_EQ (host.drawer->fileInfoLabel.getText(), "Length: 700; Ch: 2");

        // The same loop goes on where it was: a new one would start again from its beginning.
        processor->resourcePlaying = true;
        const auto played = lirntest::play (*processor, 300);
        // The + 1 matches the bit-for-bit test, where playback starts at the loop's second sample.
        expectLoopFrom (played.left, loop.getReadPointer (0), 700, playedSoFar + 1, "left");
        expectLoopFrom (played.right, loop.getReadPointer (1), 700, playedSoFar + 1, "right");
        playedSoFar += 300;
    }
}

TEST (AudioFileChooser, AFileThatCannotBeConvertedKeepsTheLoopAndSaysSo)
{
    lirntest::ScopedAudioFolder folder;
    const auto file = folder.file ("tone.wav");
    ASSERT_TRUE (lirntest::writeAudioFile (file, Codec::wav, lirntest::sixteenBitNoise (2, 800, 2), 44100.0, 16));

    // Never prepared: the host has given no rate yet.
    {
        lirntest::ScopedPreferencesFolder prefs;
        LirnAudioProcessor processor;
        // A processor that was never prepared reports rate 0, so the file has no rate to be
        // converted to. Its name still shows, but nothing loads or plays.
        ASSERT_EQ (processor.getSampleRate(), 0.0);
        lirntest::DrawerHost host (processor);

        host.chooser.fileChosen ({ juce::URL (file) });

        EXPECT_EQ (processor.getLoopLength(), 0u);
        EXPECT_FALSE (processor.resourcePlaying.load());
        EXPECT_EQ (host.drawer->fileNameLabel.getText(), "tone.wav");
        EXPECT_EQ (host.drawer->fileInfoLabel.getText(), AudioFileLoader::getConversionFailedText());
    }

    // A rate the converter cannot reach from the host's: the loop already loaded stays.
    {
        lirntest::PreparedProcessor processor (2, 2, 48000.0, 512);
        lirntest::DrawerHost host (*processor);
        const auto good = folder.file ("good.wav");
        ASSERT_TRUE (lirntest::writeAudioFile (good, Codec::wav, lirntest::sixteenBitNoise (2, 600, 4), 48000.0, 16));
        host.chooser.fileChosen ({ juce::URL (good) });
        ASSERT_EQ (processor->getLoopLength(), 600u);

        const auto slow = folder.file ("slow.wav");
        ASSERT_TRUE (lirntest::writeAudioFile (slow, Codec::wav, lirntest::sixteenBitNoise (2, 100, 5), 150.0, 16));
        // The 150 Hz file fails to load. The earlier 600 frames stay, while the labels name the
        // new file and report the failed conversion.
        host.chooser.fileChosen ({ juce::URL (slow) });

        EXPECT_EQ (processor->getLoopLength(), 600u);
        EXPECT_EQ (host.drawer->fileNameLabel.getText(), "slow.wav");
        EXPECT_EQ (host.drawer->fileInfoLabel.getText(), AudioFileLoader::getConversionFailedText());
    }
}

TEST (AudioFileChooser, LoadsWhileTheAudioThreadPlaysHandOverWholeLoops)
{
    lirntest::PreparedProcessor processor (2, 2, 48000.0, 512);
    lirntest::DrawerHost host (*processor);
    lirntest::ScopedAudioFolder folder;

    // Two loops of one value each: every sample played must be one of the two values (or
    // silence before the first loop), never a torn or freed loop.
    const auto a = folder.file ("a.wav");
    const auto b = folder.file ("b.wav");
    // 0.25 and -0.5 are exact in 16 bits, so the loops read back as exactly these values, and
    // anything else counts as strange.
    juce::AudioBuffer<float> constant (2, 4000);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (constant.getWritePointer (ch), 0.25f, 4000);
    ASSERT_TRUE (lirntest::writeAudioFile (a, Codec::wav, constant, 48000.0, 16));
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (constant.getWritePointer (ch), -0.5f, 4000);
    ASSERT_TRUE (lirntest::writeAudioFile (b, Codec::wav, constant, 48000.0, 16));

    std::atomic<bool> stop { false };
    std::atomic<int> strangeSamples { 0 };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&]
                       {
                           // The audio thread plays 64-sample blocks as fast as it can. It counts
                           // samples that are neither silence nor one of the two values, and it
                           // counts blocks so that the main thread can tell playback is running.
                           juce::AudioBuffer<float> block (2, 64);
                           juce::MidiBuffer midi;

                           while (! stop.load())
                           {
                               block.clear();
                               processor->processBlock (block, midi);

                               for (int ch = 0; ch < 2; ++ch)
                                   for (int i = 0; i < 64; ++i)
                                   {
                                       const auto v = block.getSample (ch, i);
                                       if (v != 0.0f && v != 0.25f && v != -0.5f)
                                           ++strangeSamples;
                                   }

                               ++blocks;
                           } });

    // The thread is joined below whatever happens, so no early return here.
    EXPECT_TRUE (lirntest::pumpUntil ([&]
                                      { return blocks.load() > 10; }));

    // Loading starts only after ten blocks have played, so the loads overlap playback.
    for (int i = 0; i < 40; ++i)
    {
        host.chooser.fileChosen ({ juce::URL (i % 2 == 0 ? a : b) });
        // Each load alternates between a and b, and replaced loops are released right away while
        // the thread keeps playing.
        processor->releaseRetiredLoops();
    }

    // The result is ignored here, because the thread must be stopped and joined even if the count
    // is never reached.
    lirntest::pumpUntil ([&]
                         { return blocks.load() > 100; });
    stop = true;
    audio.join();

    EXPECT_EQ (strangeSamples.load(), 0);
    // Both files have 4000 frames, so the last load leaves that length whichever file it was.
    EXPECT_EQ (processor->getLoopLength(), 4000u);
}

TEST (AudioFileChooser, TwoClicksOpenOneChooser)
{
    lirntest::PreparedProcessor processor (2, 2, 48000.0, 512);
    lirntest::DrawerHost host (*processor);
    auto& open = host.drawer->openFileButton;

    // Two clicks in a row must launch a single chooser; pumpFor(50) leaves time for a second
    // launch to appear.
    open.triggerClick();
    open.triggerClick();
    ASSERT_TRUE (lirntest::pumpUntil ([&]
                                      { return host.launcher.launches > 0; }));
    lirntest::pumpFor (50);

    EXPECT_EQ (host.launcher.launches, 1);
    EXPECT_TRUE (host.chooser.isPending());
    EXPECT_EQ (host.launcher.title, "Select an audio file...");
    // The launcher receives the chooser's title and the loader's file patterns.
    EXPECT_EQ (host.launcher.patterns, AudioFileLoader::getFilePatterns());

    // Once it has closed, the next click opens a new one.
    host.launcher.cancel();
    EXPECT_FALSE (host.chooser.isPending());

    open.triggerClick();
    ASSERT_TRUE (lirntest::pumpUntil ([&]
                                      { return host.launcher.launches == 2; }));
    EXPECT_TRUE (host.chooser.isPending());
}

TEST (AudioFileChooser, AChooserThatClosesAfterItsOwnerHasGoneDoesNothing)
{
    lirntest::PreparedProcessor processor (2, 2, 48000.0, 512);
    lirntest::ScopedAudioFolder folder;
    const auto file = folder.file ("late.wav");
    ASSERT_TRUE (lirntest::writeAudioFile (file, Codec::wav, lirntest::sixteenBitNoise (2, 100, 6), 48000.0, 16));

    AudioFileChooser::Completion completion;
    auto stillOpen = std::make_unique<juce::FileChooser> ("", juce::File(), "*.wav", false);
    {
        lirntest::DrawerHost host (*processor);
        host.chooser.open();
        // The completion is copied out of the launcher, and then the host and its chooser are
        // destroyed.
        completion = host.launcher.completion;
    }

    ASSERT_TRUE (completion != nullptr);
    // The chooser passed here was never shown, so it holds no results. The late completion must
    // change nothing, and the loop stays at 0.
    completion (*stillOpen);
    EXPECT_EQ (processor->getLoopLength(), 0u);
}

TEST (AudioFileChooser, TheFrameworksChooserStaysPendingUntilItCloses)
{
    // Without a desktop chooser program the framework shows its own dialog, which a test can
    // close; the platform's dialog is another process.
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the platform's own file dialog is in use";

    lirntest::PreparedProcessor processor (2, 2, 48000.0, 512);
    lirntest::DrawerHost host (*processor);
    AudioFileChooser real (host);

    ASSERT_TRUE (real.open());
    EXPECT_TRUE (real.isPending());
    // Opening again while a chooser is pending returns false.
    EXPECT_FALSE (real.open());

    juce::FileChooserDialogBox* dialog = nullptr;
    // The dialog appears asynchronously, so it is found by scanning the top-level windows for a
    // FileChooserDialogBox.
    ASSERT_TRUE (lirntest::pumpUntil ([&]
                                      {
                                          for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
                                              if (auto* d = dynamic_cast<juce::FileChooserDialogBox*> (juce::TopLevelWindow::getTopLevelWindow (i)))
                                                  dialog = d;
                                          return dialog != nullptr; }));

    EXPECT_EQ (dialog->getName(), "Select an audio file...");
    EXPECT_TRUE (real.isPending());

    // Closing the dialog with result 0 cancels it. Pending then clears as the loop is pumped,
    // nothing loads, and the chooser can open again.
    dialog->exitModalState (0);

    EXPECT_TRUE (lirntest::pumpUntil ([&]
                                      { return ! real.isPending(); }));
    EXPECT_EQ (processor->getLoopLength(), 0u);
    EXPECT_TRUE (real.open());
}

TEST (AudioFileChooser, NonFiniteAndHugeSamplesPlayFiniteAndWithinFullScale)
{
    const auto inf = std::numeric_limits<float>::infinity();
    // Eight values: NaN, both infinities, huge numbers of either sign and over-range 1.5, along
    // with two values in range. Repeated to 1000 floats, they make 500 stereo frames.
    const float pattern[] { std::nanf (""), 0.5f, 1.0e30f, -1.0e30f, inf, -inf, -0.25f, 1.5f };
    std::vector<float> frames;

    for (int i = 0; i < 1000; ++i)
        frames.push_back (pattern[(size_t) i % std::size (pattern)]);

    for (const auto fileRate : { 48000.0, 44100.0 })
    {
        SCOPED_TRACE (fileRate);
        lirntest::PreparedProcessor processor (2, 2, 48000.0, 512);
        lirntest::DrawerHost host (*processor);
        lirntest::ScopedAudioFolder folder;
        const auto file = folder.file ("wild.wav");
        // The bytes are built by hand and written as they are, so the loader sees the raw values;
        // there are 1000 × 4 = 4000 data bytes.
        const auto bytes = lirntest::rawWav (3, 2, 32, fileRate, (juce::uint32) (frames.size() * 4), frames.data(), frames.size() * 4);
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

        host.chooser.fileChosen ({ juce::URL (file) });
        ASSERT_GT (processor->getLoopLength(), 0u);

        const auto played = lirntest::play (*processor, 4096);
        float peak = 0.0f;
        int nonFinite = 0;

        for (const auto* side : { &played.left, &played.right })
        {
            for (auto x : *side)
            {
                nonFinite += std::isfinite (x) ? 0 : 1;
                peak = std::isfinite (x) ? std::max (peak, std::abs (x)) : peak;
            }
        }

        EXPECT_EQ (nonFinite, 0);
        // Full scale, with a little room for the converter's ringing between clipped samples.
        EXPECT_LE (peak, fileRate == 48000.0 ? 1.0f : 1.25f);
        // A peak above 0.2 shows that the in-range samples still play, rather than the whole loop
        // being silenced.
        EXPECT_GT (peak, 0.2f);
    }
}

TEST (AudioFileChooser, ADamagedFileSaysSoInTheInfoLine)
{
    lirntest::ScopedAudioFolder folder;
    const auto source = lirntest::sixteenBitNoise (2, 20000, 4);
    const auto whole = folder.file ("whole.flac");
    ASSERT_TRUE (lirntest::writeAudioFile (whole, Codec::flac, source, 48000.0, 16));

    juce::MemoryBlock flac;
    ASSERT_TRUE (whole.loadFileAsData (flac));
    // Flips one bit in the middle of the FLAC data.
    static_cast<juce::uint8*> (flac.getData())[flac.getSize() / 2] ^= 0x10;

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        juce::String info;
        std::uint64_t loopLength; // 0: the loop before stays
    };

    // The cut WAV's header announces 80000 data bytes, which is 20000 frames of 4 bytes, but the
    // file holds only 2000 bytes, or 500 frames. Those frames load and the info line says the file
    // ended early. The damaged FLAC loads nothing.
    const Case cases[] {
        // 500 of the 20 000 16-bit stereo frames its header announces.
        { "cut.wav", lirntest::rawWav (1, 2, 16, 48000.0, 80000, std::vector<char> (2000, 9).data(), 2000), AudioFileLoader::getEndedEarlyText(), 500 },
        { "flipped.flac", flac, AudioFileLoader::getUndecodableText(), 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        lirntest::PreparedProcessor processor (2, 2, 48000.0, 512);
        lirntest::DrawerHost host (*processor);
        auto before = lirntest::sixteenBitNoise (2, 300, 1);
        // A 300-frame loop is in place before each case, so a case that loads nothing leaves the
        // length at 300.
        processor->loadAudioResource (&before, 300);

        const auto file = folder.file (c.name);
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));
        host.chooser.fileChosen ({ juce::URL (file) });

        EXPECT_EQ (host.drawer->fileNameLabel.getText(), c.name);
        EXPECT_EQ (host.drawer->fileInfoLabel.getText(), c.info);
        EXPECT_EQ (processor->getLoopLength(), c.loopLength > 0 ? c.loopLength : 300u);
    }
}
