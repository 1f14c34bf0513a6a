// Loads the built Vemorin.vst3 the way a host does, plays a sine through it, opens its editor
// in a window on a real X server, and checks a screen capture of that window: the trace over
// the grid, and both sliders. The capture is kept as a PNG for people to look at.
//
//   VemorinEditorHost BUNDLE OUTPUT.png stereo|mono
//
// Needs DISPLAY (run.sh starts a private Xvfb with a window manager) and ImageMagick's
// `import` for the capture: the editor draws in the plug-in's own copy of JUCE, inside a
// child window, so only the X server holds its pixels.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// Where the editor's parts lie in its 600 by 400 window.
const juce::Rectangle<int> viewArea { 50, 0, 550, 350 };
const juce::Rectangle<int> gainSliderArea { 0, 0, 50, 400 };
const juce::Rectangle<int> timeSliderArea { 50, 350, 550, 50 };

int failures = 0;

void check (bool ok, const juce::String& what)
{
    std::printf ("%s: %s\n", ok ? "ok  " : "FAIL", what.toRawUTF8());
    failures += ok ? 0 : 1;
}

/** Plays blocks at the pace of real time on a thread of its own, as a host's audio thread
    does, and checks that every block comes back as it went in.
*/
class AudioThread
{
public:
    AudioThread (juce::AudioPluginInstance& p, int channels)
        : plugin (p), numChannels (channels), thread ([this] { run(); }) {}

    ~AudioThread()
    {
        running = false;
        thread.join();
    }

    int blocksPlayed() const      { return played; }
    int blocksAltered() const     { return altered; }

private:
    float sampleAt (int channel, int64_t frame) const
    {
        // 440 Hz on the first channel, 1250 Hz at a lower level on the second.
        const auto frequency = channel == 0 ? 440.0 : 1250.0;
        const auto level = channel == 0 ? 0.8 : 0.5;
        return (float) (level * std::sin (juce::MathConstants<double>::twoPi * frequency * (double) frame / sampleRate));
    }

    void run()
    {
        juce::AudioBuffer<float> block (numChannels, blockSize), sent (numChannels, blockSize);
        juce::MidiBuffer midi;
        auto next = std::chrono::steady_clock::now();
        int64_t frame = 0;

        while (running)
        {
            for (int c = 0; c < numChannels; ++c)
                for (int i = 0; i < blockSize; ++i)
                    sent.setSample (c, i, sampleAt (c, frame + i));

            block.makeCopyOf (sent);
            midi.clear();
            plugin.processBlock (block, midi);
            frame += blockSize;

            auto same = true;

            for (int c = 0; c < numChannels; ++c)
                same = same && std::memcmp (block.getReadPointer (c), sent.getReadPointer (c), sizeof (float) * blockSize) == 0;

            altered += same ? 0 : 1;
            ++played;

            next += std::chrono::microseconds ((int64_t) (1.0e6 * blockSize / sampleRate));
            std::this_thread::sleep_until (next);
        }
    }

    juce::AudioPluginInstance& plugin;
    const int numChannels;
    std::atomic<bool> running { true };
    std::atomic<int> played { 0 }, altered { 0 };
    std::thread thread;
};

void runMessageLoopFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

bool near (juce::Colour c, juce::uint32 argb, int tolerance)
{
    const juce::Colour target (argb);
    return std::abs (c.getRed() - target.getRed()) <= tolerance
        && std::abs (c.getGreen() - target.getGreen()) <= tolerance
        && std::abs (c.getBlue() - target.getBlue()) <= tolerance;
}

bool isTraceGreen (juce::Colour c)  { return near (c, 0xff008000, 0x30); }
bool isTraceYellow (juce::Colour c) { return c.getRed() > 0xc0 && c.getGreen() > 0xc0 && c.getBlue() < 0x40; }
bool isGrid (juce::Colour c)        { return c.getRed() == c.getGreen() && c.getGreen() == c.getBlue() && c.getRed() >= 0x20 && c.getRed() <= 0xa0; }
bool isSliderThumb (juce::Colour c) { return near (c, 0xff42a2c8, 0x10); }

/** Checks the captured editor: `image` holds exactly the editor's 600 by 400 pixels. */
void checkEditorPixels (const juce::Image& image, bool stereo)
{
    const auto view = image.getClippedImage (viewArea);
    auto black = 0, greenColumns = 0, yellowColumns = 0, greenOutside = 0, yellowOutside = 0;

    // Half-scale and 0.8 sines keep the traces well inside their bands.
    const auto greenRows = stereo ? juce::Range<int> (10, 165) : juce::Range<int> (25, 325);
    const juce::Range<int> yellowRows { 210, 315 };

    for (int x = 0; x < view.getWidth(); ++x)
    {
        auto green = false, yellow = false;

        for (int y = 0; y < view.getHeight(); ++y)
        {
            const auto c = view.getPixelAt (x, y);
            black += c.getARGB() == 0xff000000 ? 1 : 0;

            if (isTraceGreen (c))
            {
                green = true;
                greenOutside += greenRows.contains (y) ? 0 : 1;
            }

            if (isTraceYellow (c))
            {
                yellow = true;
                yellowOutside += yellowRows.contains (y) ? 0 : 1;
            }
        }

        greenColumns += green ? 1 : 0;
        yellowColumns += yellow ? 1 : 0;
    }

    const auto area = view.getWidth() * view.getHeight();
    check (black > area / 2, juce::String::formatted ("the view is black behind its drawing (%d of %d pixels)", black, area));
    check (greenColumns > view.getWidth() * 9 / 10,
           juce::String::formatted ("the green trace crosses the view (%d of %d columns)", greenColumns, view.getWidth()));
    check (greenOutside == 0, juce::String::formatted ("the green trace stays in its band (%d pixels outside)", greenOutside));

    if (stereo)
    {
        check (yellowColumns > view.getWidth() * 9 / 10,
               juce::String::formatted ("the yellow trace crosses the view (%d of %d columns)", yellowColumns, view.getWidth()));
        check (yellowOutside == 0, juce::String::formatted ("the yellow trace stays in the lower band (%d pixels outside)", yellowOutside));
    }
    else
    {
        check (yellowColumns == 0, "a mono view shows no yellow trace");
    }

    // Every vertical grid line at x = 55 i covers the two columns around it, and the lines at
    // y = 87.5 and 262.5 (in both layouts) fill rows 87 and 262; traces cross them only here
    // and there.
    const auto greyIn = [&view] (juce::Rectangle<int> line)
    {
        auto grey = 0;

        for (int y = line.getY(); y < line.getBottom(); ++y)
            for (int x = line.getX(); x < line.getRight(); ++x)
                grey += isGrid (view.getPixelAt (x, y)) ? 1 : 0;

        return grey;
    };

    for (int i = 1; i < 10; ++i)
    {
        const auto grey = greyIn ({ 55 * i, 0, 1, view.getHeight() });
        check (grey > view.getHeight() / 2, juce::String::formatted ("vertical grid line %d (%d of %d pixels grey)", i, grey, view.getHeight()));
    }

    for (const auto row : { 87, 262 })
    {
        const auto grey = greyIn ({ 0, row, view.getWidth(), 1 });
        check (grey > view.getWidth() / 2, juce::String::formatted ("horizontal grid line at row %d (%d of %d pixels grey)", row, grey, view.getWidth()));
    }

    // Only the stereo grid splits each band in quarters, with lines at 43.75 and 131.25 that
    // mostly ink rows 43 and 131; in mono those rows hold nothing grey but the vertical lines.
    for (const auto row : { 43, 131 })
    {
        const auto grey = greyIn ({ 0, row, view.getWidth(), 1 });

        if (stereo)
            check (grey > view.getWidth() / 2, juce::String::formatted ("stereo grid line at row %d (%d of %d pixels grey)", row, grey, view.getWidth()));
        else
            check (grey < view.getWidth() / 10, juce::String::formatted ("no mono grid line at row %d (%d of %d pixels grey)", row, grey, view.getWidth()));
    }

    for (const auto& [name, sliderArea] : { std::pair { "gain", gainSliderArea }, std::pair { "time", timeSliderArea } })
    {
        auto thumb = 0;
        const auto slider = image.getClippedImage (sliderArea);

        for (int y = 0; y < slider.getHeight(); ++y)
            for (int x = 0; x < slider.getWidth(); ++x)
                thumb += isSliderThumb (slider.getPixelAt (x, y)) ? 1 : 0;

        check (thumb > 30, juce::String::formatted ("the %s slider shows its thumb (%d pixels)", name, thumb));
    }
}

/** The whole screen as the X server holds it, through ImageMagick. */
juce::Image captureScreen (const juce::File& file)
{
    file.deleteFile();
    juce::ChildProcess import;

    if (! import.start (juce::StringArray { "import", "-window", "root", file.getFullPathName() })
        || ! import.waitForProcessToFinish (30000) || import.getExitCode() != 0)
        return {};

    return juce::ImageFileFormat::loadFrom (file);
}

int run (const juce::String& bundlePath, const juce::File& output, bool stereo)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundlePath);

    if (types.size() != 1)
    {
        std::printf ("FAIL: %s holds %d plug-in classes, not one\n", bundlePath.toRawUTF8(), types.size());
        return 1;
    }

    juce::String error;
    auto plugin = format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);

    if (plugin == nullptr)
    {
        std::printf ("FAIL: could not create the plug-in: %s\n", error.toRawUTF8());
        return 1;
    }

    const auto channels = stereo ? 2 : 1;
    const auto layout = stereo ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::mono();
    check (plugin->setBusesLayout ({ { layout }, { layout } }),
           juce::String ("the plug-in accepts ") + (stereo ? "stereo" : "mono"));
    plugin->prepareToPlay (sampleRate, blockSize);

    {
        // Half a second of sound before the editor opens, as when a host plays with it closed.
        AudioThread audio (*plugin, channels);
        std::this_thread::sleep_for (std::chrono::milliseconds (500));

        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());

        if (editor == nullptr)
        {
            std::printf ("FAIL: the plug-in gave no editor\n");
            return 1;
        }

        check (editor->getWidth() == 600 && editor->getHeight() == 400,
               juce::String::formatted ("the editor is 600 by 400 (%d by %d)", editor->getWidth(), editor->getHeight()));

        juce::DocumentWindow window ("Vemorin", juce::Colours::darkgrey, 0);
        window.setUsingNativeTitleBar (true);
        window.setContentNonOwned (editor.get(), true);
        window.setTopLeftPosition (60, 60);
        window.setVisible (true);
        window.toFront (true);

        // A second of ticks every 33 ms, with sound arriving all along.
        runMessageLoopFor (1000);

        const juce::TemporaryFile screenFile (".png");
        const auto screen = captureScreen (screenFile.getFile());
        const auto editorOnScreen = editor->getScreenBounds();

        check (screen.isValid(), "the screen was captured");
        check (audio.blocksPlayed() > 100, juce::String::formatted ("sound played all along (%d blocks)", audio.blocksPlayed()));

        if (screen.isValid())
        {
            const auto capture = screen.getClippedImage (editorOnScreen);
            check (capture.getWidth() == 600 && capture.getHeight() == 400,
                   "the editor lies wholly on the screen at " + editorOnScreen.toString());

            if (capture.getWidth() == 600 && capture.getHeight() == 400)
            {
                checkEditorPixels (capture, stereo);

                output.deleteFile();
                juce::FileOutputStream stream (output);
                check (stream.openedOk() && juce::PNGImageFormat().writeImageToStream (capture, stream),
                       "the editor's picture was written to " + output.getFullPathName());
            }
        }

        // Close as a host does: the editor goes before the sound stops.
        window.clearContentComponent();
        editor.reset();
        runMessageLoopFor (100);

        check (audio.blocksAltered() == 0,
               juce::String::formatted ("every block came back unchanged (%d of %d altered)", audio.blocksAltered(), audio.blocksPlayed()));
    }

    plugin->releaseResources();
    plugin.reset();
    return failures == 0 ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 4 || (juce::String (argv[3]) != "stereo" && juce::String (argv[3]) != "mono"))
    {
        std::fprintf (stderr, "usage: %s BUNDLE OUTPUT.png stereo|mono\n", argv[0]);
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI framework;
    const auto result = run (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]).getFullPathName(),
                             juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]),
                             juce::String (argv[3]) == "stereo");

    std::printf ("%s\n", result == 0 ? "PASSED" : "FAILED");
    return result;
}
