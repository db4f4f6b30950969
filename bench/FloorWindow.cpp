// The floor for the window's cost: a JUCE program that shows a window with one label, as large
// as the window it stands beside, title bar included. Usage: LirnFloorWindow [width height]

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// A black component whose label covers all of it; the size given here is only the content's
// starting size, as the window's own bounds set the final one.
class HelloComponent final : public juce::Component
{
public:
    HelloComponent (int width, int height)
    {
        label.setText ("Hello, world", juce::dontSendNotification);
        label.setJustificationType (juce::Justification::centred);
        addAndMakeVisible (label);
        setSize (width, height);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    void resized() override { label.setBounds (getLocalBounds()); }

private:
    juce::Label label;
};

class FloorWindow final : public juce::DocumentWindow
{
public:
    FloorWindow (int width, int height)
        : DocumentWindow ("Lirn Floor Window", juce::Colours::black, DocumentWindow::minimiseButton | DocumentWindow::closeButton)
    {
        // Passing false keeps the window from following the content's size, so the setBounds below
        // sizes the whole window, title bar included, and the content gets what is left.
        setContentOwned (new HelloComponent (width, height), false);
        setBounds (40, 40, width, height);
        setVisible (true);
    }

    // Quitting ends the message loop, and the framework then calls shutdown, which deletes the
    // window.
    void closeButtonPressed() override { juce::JUCEApplication::quit(); }
};

class FloorApplication final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Lirn Floor Window"; }
    const juce::String getApplicationVersion() override { return "1.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override
    {
        const auto args = juce::StringArray::fromTokens (commandLine, true);
        // Both sizes come only from two or more arguments, each held to 100 to 4000: "800 50"
        // gives 800 by 100, and a single argument gives the default 452 by 590.
        const int width = args.size() >= 2 ? juce::jlimit (100, 4000, args[0].getIntValue()) : 452;
        const int height = args.size() >= 2 ? juce::jlimit (100, 4000, args[1].getIntValue()) : 590;
        window = std::make_unique<FloorWindow> (width, height);
    }

    void shutdown() override { window.reset(); }

private:
    std::unique_ptr<FloorWindow> window;
};
} // namespace

START_JUCE_APPLICATION (FloorApplication)
