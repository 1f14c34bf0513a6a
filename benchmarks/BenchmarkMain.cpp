/*
 * Runs every registered benchmark with JUCE initialised, through a reporter that prints the usual
 * table and then one row per channel/frame shape comparing processBlock with copyBlock. ReportRuns
 * gathers each run's per-frame figure as runs finish; Finalize reads them back once all are in and
 * prints a row only for shapes that have both.
 */
#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <map>
#include <string>

namespace
{
/** Prints the usual table, then block processing next to memcpy of the same frames. */
class RatioReporter final : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);

        for (const auto& run : runs)
        {
            const auto name = run.benchmark_name();
            // A name such as processBlock/2/256 splits at the first slash into the function and
            // the shape key /2/256; the figure is stored in nanoseconds, and a later run with the
            // same name overwrites it.
            const auto slash = name.find ('/');
            const auto counter = run.counters.find ("per_frame");

            if (slash != std::string::npos && counter != run.counters.end())
                perFrame[name.substr (slash)][name.substr (0, slash)] = counter->second.value * 1.0e9;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf ("\n%-14s %18s %14s %8s\n", "channels/frames", "processBlock ns/frame", "memcpy ns/frame", "ratio");

        for (const auto& [shape, figures] : perFrame)
        {
            const auto process = figures.find ("processBlock");
            const auto copy = figures.find ("copyBlock");

            // Skipping the key's leading slash prints 2/256; keys sort as strings, so /1/256 comes
            // before /1/32.
            if (process != figures.end() && copy != figures.end())
                std::printf ("%-14s %18.3f %14.3f %8.2f\n", shape.c_str() + 1, process->second,
                             copy->second, process->second / copy->second);
        }
    }

private:
    std::map<std::string, std::map<std::string, double>> perFrame;
};
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;
    benchmark::Initialize (&argc, argv);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
