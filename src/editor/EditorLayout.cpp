/*
 * Lays out and paints the plug-in window and switches it between its master and slave roles.
 * resized places every control from fractions of the current width and height. paint draws the
 * background, and at each repaint it shows or hides the quiz controls through
 * setAuv3ElementsVisibile according to the channel parameter. handleChannelMenu runs after the
 * channel menu has stored a new channel: it resizes the window and reapplies the master-only
 * state.
 */
#include "editor/PluginEditor.h"

#include "editor/dialog/MyComponent.h"
#include "editor/drawer/DrawerComponent.h"
#include "engine/PluginProcessor.h"

void LirnAudioProcessorEditor::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    // Nothing is placed until the window has a width.
    if (w <= 0)
        return;

    // Cells scale with the window. At 456 × 590, c is 24, d is 114 and e is (int) (590 / 29.5) =
    // 20, so the tabs start at y = 3 × 20 + 60 = 120 and the message row at 295 + 60 + 112 = 467.
    const int c = w / 19;
    const int d = w / 4;
    const int e = (int) (h / 29.5);
    const int half = h / 2;
    const int w25 = (int) (w / 2.5);
    const int w25plus6 = (int) (w / 2.5 + 6);
    const int w17 = (int) (w / 1.7);

    if (dialogPanel != nullptr)
        dialogPanel->setBounds (6, 6, w - 12, h - 12);

    if (playerDrawer != nullptr)
        playerDrawer->setBounds (w - 287, 354, 280, 144);

    channelButton.setBounds (c, 26, d, e);
    slavesButton.setBounds (w - c - d, e + 58, d, e);
    difficultyButton.setBounds (w - c - d, 26, d, e);
    versionLabel.setBounds (w25, 26, d - 4, e);
    abPhaseButton.setBounds (w25plus6, 26, 20, 20);
    schemeButton.setBounds (c, e + 58, 2 * d, e);
    tabbedComponent.setBounds (24, 3 * e + 60, w - 48, half + 45);
    startTimeLabel.setBounds (w17, 3 * e + 65, w / 3, 24);
    pankButton.setBounds (w + 4 - 3 * e, half + 3 * e + 112, e + 12, e + 12);
    showDrawerButton.setBounds (w + 4 - 5 * e, half + 3 * e + 112, e + 12, e + 12);
    messageBox.setBounds (c + 2, half + 3 * e + 112, w - 50, 32);

    // These settings are reapplied at every layout: the box only displays messages, with no caret
    // and a fully transparent outline.
    messageBox.setReadOnly (true);
    messageBox.setCaretVisible (false);
    messageBox.setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000));

    optionsButton.setBounds (w - e - 10, h - 27, e, e);
    attemptsLabel.setBounds (w / 2 - 60, h - 70, 120, e);
    correctLabel.setBounds (w / 2 - 150, h - 70, 120, e);
    // Below 452 pixels of width, the score sits 18 instead of 30 pixels right of the centre.
    scoreLabel.setBounds (w < 452 ? w / 2 + 18 : w / 2 + 30, h - 70, 120, e);
    resetButton.setBounds (w - 80, h - 78, 36, 36);
}

void LirnAudioProcessorEditor::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF000000), 0.0f, 0.0f, juce::Colour (0xFF555555), (float) (w + 1), (float) h, false));

    // A window of at least 1024 × 701 gets the gradient only on its top 335 pixels, while smaller
    // ones are filled whole. The gradient runs from black at the top left to grey at the bottom
    // right.
    if (w >= 1024 && h >= 701)
        g.fillRect (0, 0, w + 1, 335);
    else
        g.fillAll();

    g.setColour (juce::Colour (0xFFD3D3D3));

    // The role follows the channel parameter at every repaint.
    if (audioProcessor->getParameterValue (LirnParameter::channelid) * 9.0f != 9.0f)
    {
        // Only a parameter value of exactly 1.0 passes (1.0 × 9 = 9). Any other value hides the
        // quiz controls and skips the score frame.
        setAuv3ElementsVisibile (false);
        return;
    }

    setAuv3ElementsVisibile (true);
    g.drawRect (juce::Rectangle<float> (42.0f, (float) (h - 83), (float) (w - 84), 48.0f), 1.0f);
}

void LirnAudioProcessorEditor::handleChannelMenu (int channel)
{
    if (getWidth() <= 0)
        return;

    const bool standalone = audioProcessor->wrapperType == juce::AudioProcessor::wrapperType_Standalone;

    // Channel 9 is the menu's Master item. The standalone program always takes the master layout,
    // with the slaves button shown but disabled.
    if (channel == 9 || standalone)
    {
        channelsChanged = true;
        setSize (getWidth(), 590);
        audioProcessor->uiHeight = 590;
        slavesButton.setVisible (true);
        slavesButton.setEnabled (! standalone);
        fixOptionsMenu (true);

        if (dialogPanel != nullptr)
            dialogPanel->setBounds (6, 6, getWidth() - 12, getHeight() - 12);

        // A master cannot follow itself, so a stored follow-master difficulty falls back to easy.
        if (audioProcessor->getDifficultyCode() == DifficultyCode::followMaster)
            audioProcessor->setParameterCode (LirnParameter::difficulty, DifficultyCode::easy);

        setAuv3ElementsVisibile (true);
        return;
    }

    // Other channels keep the window at 590 but record 62 as the processor's uiHeight, and they
    // hide the master's controls.
    setSize (getWidth(), 590);
    audioProcessor->uiHeight = 62;
    slavesButton.setVisible (false);
    setAuv3ElementsVisibile (false);
}

void LirnAudioProcessorEditor::setAuv3ElementsVisibile (bool visible)
{
    // The same eleven controls are switched here for paint and for handleChannelMenu.
    // channelButton, difficultyButton, versionLabel, abPhaseButton and showDrawerButton stay as
    // they are.
    for (auto* c : std::initializer_list<juce::Component*> { &tabbedComponent, &messageBox, &slavesButton, &schemeButton, &optionsButton, &attemptsLabel, &correctLabel, &scoreLabel, &resetButton, &pankButton, &startTimeLabel })
        c->setVisible (visible);
}
