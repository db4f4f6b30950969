/*
 * Tests the editor's drawer: its starting texts and button images, its layout at 280 by 144, its
 * painted look, what play and stop do to the processor's play flag, its fades, and how button
 * images are decoded, shrunk and shared. Most tests build a prepared processor and a DrawerHost
 * that owns the drawer, then work on the drawer's public children. Fade tests put the drawer in a
 * window on the desktop, because a drawer that is not showing hides without fading. They then pump
 * the message loop until the fade's timer has finished.
 */
#include "editor/drawer/DrawerTestSupport.h"

#include "editor/drawer/ButtonImages.h"
#include "engine/ProcessorTestSupport.h"
#include "engine/link/LinkTestSupport.h"

namespace
{
/** A window on the screen with the drawer in it where the editor puts it. */
struct DrawerWindow
{
    // The window must be on the desktop so that the drawer counts as showing. The drawer's x of
    // 165 is 452 - 287, which is the position checked once a fade has ended.
    explicit DrawerWindow (drawerComponent& drawer)
    {
        window.setBounds (40, 40, 452, 590);
        window.addToDesktop (0);
        window.setVisible (true);
        window.addAndMakeVisible (drawer);
        drawer.setBounds (452 - 287, 354, 280, 144);
    }

    // The host owns the drawer, so the window only detaches it here and does not delete it.
    ~DrawerWindow() { window.removeAllChildren(); }

    juce::Component window;
};

// Brightness must beat darkgrey's by more than 0.2, so the fill's own pixels and slight shading of
// them never count as drawn content.
bool isBrighterThanTheFill (juce::Colour c)
{
    return c.getBrightness() > juce::Colours::darkgrey.getBrightness() + 0.2f;
}
} // namespace

TEST (DrawerComponent, StartsWithItsTextsAndImages)
{
    lirntest::PreparedProcessor processor (2, 2, 48000.0, 512);
    lirntest::DrawerHost host (*processor);
    auto& drawer = *host.drawer;

    EXPECT_EQ (drawer.fileNameLabel.getText(), "No File Selected");
    EXPECT_EQ (drawer.fileNameLabel.getFont().getHeight(), 20.0f);
    EXPECT_EQ (drawer.fileInfoLabel.getText(), "No Info to Display");
    EXPECT_EQ (drawer.fileInfoLabel.getFont().getHeight(), 14.0f);
    EXPECT_EQ (drawer.openFileButton.getButtonText(), "Open an Audio File...");

    const std::pair<juce::DrawableButton*, const char*> buttons[] {
        { &drawer.playButton, "Play" },
        { &drawer.stopButton, "Stop" },
        { &drawer.hideButton, "Hide" },
    };

    for (const auto& [button, name] : buttons)
    {
        SCOPED_TRACE (name);
        EXPECT_EQ (button->getName(), name);
        EXPECT_EQ (button->getStyle(), juce::DrawableButton::ImageFitted);

        // The normal face must be a DrawableImage that holds a valid image, which shows the png
        // was found and decoded. The over and down faces only have to exist.
        auto* face = dynamic_cast<juce::DrawableImage*> (button->getNormalImage());
        ASSERT_NE (face, nullptr);
        EXPECT_TRUE (face->getImage().isValid());
        EXPECT_NE (button->getOverImage(), nullptr);
        EXPECT_NE (button->getDownImage(), nullptr);
    }

    // Both labels and the open button count here as well as the three image buttons.
    for (auto* child : drawer.getChildren())
        EXPECT_TRUE (child->isVisible()) << child->getName();
}

TEST (DrawerComponent, ButtonImagesComeFromTheProgramOrAreEmpty)
{
    for (const auto* name : { "play.png", "stop.png", "hide.png" })
    {
        // A known name gives the png at its full 300 by 300 size. An unknown name gives an invalid
        // image instead of failing.
        const auto image = loadButtonImage (name);
        EXPECT_EQ (image.getWidth(), 300) << name;
        EXPECT_EQ (image.getHeight(), 300) << name;
    }

    EXPECT_FALSE (loadButtonImage ("no-such-image.png").isValid());
}

TEST (DrawerComponent, LaysOutItsChildrenAt280By144)
{
    lirntest::PreparedProcessor processor (2, 2, 48000.0, 512);
    lirntest::DrawerHost host (*processor);
    auto& drawer = *host.drawer;
    drawer.setSize (280, 144);

    // t = 280 / 3 = 93.
    const std::pair<juce::Component*, juce::Rectangle<int>> expected[] {
        { &drawer.fileNameLabel, { 15, 20, 250, 20 } },
        { &drawer.fileInfoLabel, { 30, 40, 220, 20 } },
        { &drawer.openFileButton, { 20, 64, 240, 28 } },
        { &drawer.playButton, { 20, 94, 73, 48 } },
        { &drawer.stopButton, { 103, 94, 73, 48 } },
        { &drawer.hideButton, { 186, 94, 73, 48 } },
    };

    // The three image buttons start 83 pixels apart (20, 103, 186) and are each 73 wide, which
    // leaves gaps of 10. Each child is checked on its own, so a failure names the child that is
    // wrong.
    for (const auto& [child, bounds] : expected)
        EXPECT_EQ (child->getBounds(), bounds) << child->getName();
}

TEST (DrawerComponent, DrawsADarkGreyPanelWithAWhiteFrame)
{
    lirntest::PreparedProcessor processor (2, 2, 48000.0, 512);
    lirntest::DrawerHost host (*processor);
    auto& drawer = *host.drawer;
    drawer.setSize (280, 144);
    drawer.setVisible (true);

    // The snapshot paints the drawer and its children off screen, so this test needs no window.
    const auto image = drawer.createComponentSnapshot (drawer.getLocalBounds());
    ASSERT_EQ (image.getWidth(), 280);

    // These are the middle of the left, right, top and bottom edges, where the frame must be
    // opaque white.
    for (const auto& p : { juce::Point<int> (0, 72), juce::Point<int> (279, 72), juce::Point<int> (140, 0), juce::Point<int> (140, 143) })
        EXPECT_EQ (image.getPixelAt (p.x, p.y).getARGB(), juce::Colours::white.getARGB()) << p.toString();

    // Each point lies outside every child. For example, y = 93 falls in the gap between the open
    // button's bottom (64 + 28 = 92) and the image buttons' top at 94.
    for (const auto& p : { juce::Point<int> (5, 70), juce::Point<int> (270, 10), juce::Point<int> (140, 93) })
        EXPECT_EQ (image.getPixelAt (p.x, p.y).getARGB(), juce::Colours::darkgrey.getARGB()) << p.toString();

    // The name is written and the button images are drawn over the fill.
    auto countBright = [&image] (juce::Rectangle<int> area)
    {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += isBrighterThanTheFill (image.getPixelAt (x, y)) ? 1 : 0;
        return n;
    };

    // More than 20 bright pixels in the name label's area shows that its text was drawn. Each
    // button area is 73 by 48, or 3504 pixels, so its image must light up more than 100 of them.
    EXPECT_GT (countBright (drawer.fileNameLabel.getBounds()), 20);

    for (auto* button : { &drawer.playButton, &drawer.stopButton, &drawer.hideButton })
        EXPECT_GT (countBright (button->getBounds()), 100) << button->getName();
}

TEST (DrawerComponent, PlayAndStopSetAndClearThePlayFlag)
{
    lirntest::PreparedProcessor processor (2, 2, 48000.0, 512);
    lirntest::DrawerHost host (*processor);
    auto& drawer = *host.drawer;

    struct Step
    {
        juce::Button* button;
        bool playingAfter;
    };

    // Stopping twice checks that stop keeps the flag false when it is already false. The last play
    // checks that the flag can be set again after a stop.
    const Step steps[] {
        { &drawer.playButton, true },
        { &drawer.stopButton, false },
        { &drawer.stopButton, false },
        { &drawer.playButton, true },
    };

    for (const auto& step : steps)
    {
        // triggerClick acts asynchronously, so the flag is only polled while the message loop is
        // pumped.
        step.button->triggerClick();
        EXPECT_TRUE (lirntest::pumpUntil ([&]
                                          { return processor->resourcePlaying.load() == step.playingAfter; }))
            << step.button->getName();
    }

    // Neither touches the loop.
    EXPECT_EQ (processor->getLoopLength(), 0u);
}

TEST (DrawerComponent, ButtonsDoNothingOnceTheOwnerHasGone)
{
    lirntest::PreparedProcessor processor (2, 2, 48000.0, 512);
    std::unique_ptr<drawerComponent> drawer;
    {
        lirntest::DrawerHost host (*processor);
        // The drawer is moved out before the host is destroyed at the end of this block, so the
        // drawer outlives the host it was built for.
        drawer = std::move (host.drawer);
    }

    // The flag is forced false first, so any play click that still reached the processor would
    // show up in the check below.
    processor->resourcePlaying = false;
    drawer->openFileButton.triggerClick();
    drawer->playButton.triggerClick();
    // This gives the asynchronous clicks time to be delivered before the flag is read.
    lirntest::pumpFor (50);

    EXPECT_FALSE (processor->resourcePlaying.load());
}

TEST (DrawerComponent, HideFadesOutAndShowFadesIn)
{
    lirntest::PreparedProcessor processor (2, 2, 48000.0, 512);
    lirntest::DrawerHost host (*processor);
    auto& drawer = *host.drawer;
    DrawerWindow window (drawer);
    ASSERT_TRUE (drawer.isShowing());

    // Hide: the drawer goes at once and a picture of it fades in its place. (Checked before the
    // message loop runs again: on a busy machine one late timer tick finishes the whole fade.)
    drawer.fadeOut();
    EXPECT_FALSE (drawer.isVisible());
    EXPECT_TRUE (drawer.isFading());
    EXPECT_EQ (window.window.getNumChildComponents(), 2); // the drawer and its fading picture
    EXPECT_TRUE (lirntest::pumpUntil ([&]
                                      { return ! drawer.isFading(); }));
    EXPECT_FALSE (drawer.isVisible());
    // Once the fade ends, its picture is removed and only the hidden drawer is left in the window.
    EXPECT_EQ (window.window.getNumChildComponents(), 1);

    // Show: visible at once, from transparent to opaque.
    drawer.fadeIn();
    EXPECT_TRUE (drawer.isVisible());
    // An alpha below 1 right after fadeIn shows that the fade starts from transparent and does not
    // jump straight to opaque.
    EXPECT_LT (drawer.getAlpha(), 1.0f);
    EXPECT_TRUE (drawer.isFading());
    EXPECT_TRUE (lirntest::pumpUntil ([&]
                                      { return ! drawer.isFading(); }));
    EXPECT_TRUE (drawer.isVisible());
    EXPECT_EQ (drawer.getAlpha(), 1.0f);
    // Fading must not move the drawer away from where DrawerWindow placed it.
    EXPECT_EQ (drawer.getBounds(), juce::Rectangle<int> (165, 354, 280, 144));

    // Show again when already there: no new fade.
    drawer.fadeIn();
    EXPECT_FALSE (drawer.isFading());
    EXPECT_EQ (drawer.getAlpha(), 1.0f);

    // The hide button fades it out the same way.
    drawer.hideButton.triggerClick();
    // This is an assertion because the child count below means nothing unless the fade has
    // finished.
    ASSERT_TRUE (lirntest::pumpUntil ([&]
                                      { return ! drawer.isVisible() && ! drawer.isFading(); }));
    EXPECT_EQ (window.window.getNumChildComponents(), 1);
}

TEST (DrawerComponent, HidingADrawerThatIsNotShowingNeedsNoFade)
{
    lirntest::PreparedProcessor processor (2, 2, 48000.0, 512);
    lirntest::DrawerHost host (*processor);
    auto& drawer = *host.drawer;
    // The drawer is visible but has no parent, so isShowing is false. fadeOut should then just
    // hide it.
    drawer.setVisible (true);
    ASSERT_FALSE (drawer.isShowing()); // in no window

    drawer.fadeOut();

    EXPECT_FALSE (drawer.isVisible());
    EXPECT_FALSE (drawer.isFading());
}

TEST (DrawerComponent, ShowDuringAHideEndsVisibleAndOpaque)
{
    lirntest::PreparedProcessor processor (2, 2, 48000.0, 512);
    lirntest::DrawerHost host (*processor);
    auto& drawer = *host.drawer;
    DrawerWindow window (drawer);

    drawer.fadeOut();
    ASSERT_TRUE (drawer.isFading());
    drawer.fadeIn();

    EXPECT_TRUE (lirntest::pumpUntil ([&]
                                      { return ! drawer.isFading(); }));
    EXPECT_TRUE (drawer.isVisible());
    EXPECT_EQ (drawer.getAlpha(), 1.0f);
    // A single child means the fading picture from the interrupted hide was removed and not left
    // behind.
    EXPECT_EQ (window.window.getNumChildComponents(), 1);
}

namespace
{
juce::Image faceOf (juce::DrawableButton& button)
{
    auto* face = dynamic_cast<juce::DrawableImage*> (button.getNormalImage());
    // A face that is not a DrawableImage gives an empty image, so the validity assertion in the
    // caller catches it.
    return face != nullptr ? face->getImage() : juce::Image();
}
} // namespace

// Two open drawers draw from the same decoded pixels, kept at the size the buttons draw them
// (twice over, for scaled displays), and the pixels go with the last drawer to close.
TEST (DrawerComponent, DrawersShareTheirButtonImagesAndTheLastToCloseFreesThem)
{
    lirntest::PreparedProcessor processor (2, 2, 48000.0, 512);
    auto first = std::make_unique<lirntest::DrawerHost> (*processor);
    auto second = std::make_unique<lirntest::DrawerHost> (*processor);

    juce::Image kept;
    // Pointers to members let the loop read the same button from both drawers.
    for (auto button : { &drawerComponent::playButton, &drawerComponent::stopButton, &drawerComponent::hideButton })
    {
        const auto a = faceOf (first->drawer.get()->*button);
        const auto b = faceOf (second->drawer.get()->*button);
        ASSERT_TRUE (a.isValid());
        // Equal pixel-data pointers prove that both drawers use one decoded image and not separate
        // copies.
        EXPECT_EQ (a.getPixelData(), b.getPixelData());
        EXPECT_LE (a.getWidth(), ButtonImageSet::pixelsPerPoint * drawerComponent::imageEdge);
        EXPECT_LE (a.getHeight(), ButtonImageSet::pixelsPerPoint * drawerComponent::imageEdge);
        EXPECT_GE (a.getWidth(), drawerComponent::imageEdge);
        // Holding this reference keeps the pixels alive, so their reference count can be read
        // after both drawers are gone.
        kept = a;
    }

    first.reset();
    // With one drawer still open, something besides kept still refers to the pixels. Once both
    // drawers close, kept is the only reference left.
    EXPECT_GT (kept.getPixelData()->getReferenceCount(), 1);
    second.reset();
    EXPECT_EQ (kept.getPixelData()->getReferenceCount(), 1);
}

TEST (ButtonImages, ReduceToFitShrinksLargeImagesAndKeepsSmallOnes)
{
    struct Case
    {
        int width, height, maxEdge, expectedWidth, expectedHeight;
    };

    const Case cases[] {
        { 512, 512, 28, 28, 28 }, // several halvings, then a last step
        { 300, 300, 84, 84, 84 },
        { 300, 150, 40, 40, 20 }, // the aspect ratio stays
        { 150, 300, 40, 20, 40 },
        { 46, 46, 60, 46, 46 }, // already small enough
        { 46, 46, 46, 46, 46 },
    };

    // The longer edge is brought down to maxEdge and the other edge shrinks by the same factor.
    // For example, 300 by 150 into 40 gives 40 by 150 * 40 / 300 = 20.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height) + " into " + juce::String (c.maxEdge));
        juce::Image source (juce::Image::ARGB, c.width, c.height, true);
        source.clear (source.getBounds(), juce::Colours::red);

        const auto reduced = reduceToFit (source, c.maxEdge);
        EXPECT_EQ (reduced.getWidth(), c.expectedWidth);
        EXPECT_EQ (reduced.getHeight(), c.expectedHeight);
        // A plain colour stays that colour in the middle, whatever the steps.
        EXPECT_EQ (reduced.getPixelAt (reduced.getWidth() / 2, reduced.getHeight() / 2), juce::Colours::red);
    }

    // An empty source stays empty instead of producing a sized image.
    EXPECT_FALSE (reduceToFit ({}, 28).isValid());
}

TEST (ButtonImages, AnImageIsDecodedOncePerSizeAndUnknownNamesStayEmpty)
{
    SharedButtonImages images;
    const auto a = images->get ("abphase.png", 14);
    // A request for 14 points gives an image 28 pixels wide, twice the size, for scaled displays.
    EXPECT_EQ (a.getWidth(), 28);
    // Asking again for the same name and size returns the cached pixels and does not decode the
    // file again.
    EXPECT_EQ (a.getPixelData(), images->get ("abphase.png", 14).getPixelData());
    // Each size is decoded and stored on its own, so 20 points does not reuse the 14-point pixels.
    EXPECT_NE (a.getPixelData(), images->get ("abphase.png", 20).getPixelData());
    EXPECT_FALSE (images->get ("no-such-image.png", 14).isValid());
}
