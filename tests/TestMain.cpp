#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// Brings the framework up once, so views, sliders and timers can be built headless.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI framework;
    return RUN_ALL_TESTS();
}
