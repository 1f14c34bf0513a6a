#include "support/CaptureFixture.h"
#include "support/ThreadHooks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <thread>
#include <vector>

namespace
{
/** A call made on a thread of its own and stopped at its first heap allocation until
    released: pullCapture, a reshaping block and a reshaping preparation all first allocate
    inside their gate scope, so this holds that scope open. On its own thread, a call that
    wrongly waits fails the test instead of hanging it.
*/
class HeldCall
{
public:
    explicit HeldCall (std::function<void()> callToMake)
        : call (std::move (callToMake)),
          thread ([this] { run(); })
    {
    }

    ~HeldCall()
    {
        release();
        thread.join();
    }

    bool waitUntilHeld() const { return stall.waitUntilReached(); }
    bool isHeld() const { return stall.isReached(); }
    void release() { stall.release(); }

    bool waitUntilFinished() const { return finished.wait(); }
    bool hasFinished() const { return finished.isSet(); }

    long yields() const { return yieldCount.load(); }

private:
    void run()
    {
        ThreadHooks::countYieldsOnThisThread (&yieldCount);
        stall.armThisThread();
        call();
        ThreadHooks::AllocationStall::disarmThisThread();
        ThreadHooks::countYieldsOnThisThread (nullptr);
        finished.set();
    }

    std::function<void()> call;
    ThreadHooks::AllocationStall stall;
    ThreadHooks::Event finished;
    std::atomic<long> yieldCount { 0 };
    std::thread thread;
};

// Spins until the condition holds; false after a deadline that no loaded machine should reach.
bool eventually (const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);

    while (! condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;

        std::this_thread::yield();
    }

    return true;
}

bool sameBits (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;

    return true;
}

class CaptureGateScopes : public ::testing::Test
{
protected:
    CaptureGateScopes()
    {
        f.process (1, 100);
    }

    ~CaptureGateScopes() override
    {
        // Every held call is let go before any is joined: one may be waiting on another.
        for (auto& held : calls)
            held->release();
    }

    HeldCall& start (std::function<void()> call)
    {
        calls.push_back (std::make_unique<HeldCall> (std::move (call)));
        return *calls.back();
    }

    HeldCall& startRead (juce::AudioBuffer<float>& destination, bool& pulled)
    {
        return start ([this, &destination, &pulled] { pulled = f.processor.pullCapture (destination); });
    }

    CaptureFixture f { 1 };   // holds 100 mono frames when each test starts

private:
    std::vector<std::unique_ptr<HeldCall>> calls;
};

TEST_F (CaptureGateScopes, BlockNeedingAReshapeDuringAReadIsDroppedAtOnce)
{
    juce::AudioBuffer<float> pulled;
    bool pulledSomething = false;
    auto& read = startRead (pulled, pulledSomething);
    ASSERT_TRUE (read.waitUntilHeld()) << "the read never allocated";

    auto stereo = CaptureFixture::block (2, 50, 100);
    const juce::AudioBuffer<float> original (stereo);
    auto& audio = start ([this, &stereo] { f.process (stereo); });

    ASSERT_TRUE (audio.waitUntilFinished()) << "the block waited for the read";
    EXPECT_FALSE (read.hasFinished());
    EXPECT_FALSE (audio.isHeld());
    EXPECT_TRUE (sameBits (stereo, original));
    EXPECT_EQ (f.processor.captureBuffer.getNumChannels(), 1);
    EXPECT_EQ (f.processor.captureFifo.getNumReady(), 100);

    // A block of the channel count the storage has needs nothing the read holds.
    f.process (1, 20, 100);
    EXPECT_EQ (f.processor.captureFifo.getNumReady(), 120);

    read.release();
    ASSERT_TRUE (read.waitUntilFinished());
    ASSERT_TRUE (pulledSomething);
    ASSERT_EQ (pulled.getNumChannels(), 1);
    ASSERT_EQ (pulled.getNumSamples(), 100);
    EXPECT_EQ (pulled.getSample (0, 99), CaptureFixture::marker (0, 99));
    EXPECT_EQ (f.processor.captureFifo.getNumReady(), 20);

    f.process (stereo);
    ASSERT_EQ (f.processor.captureBuffer.getNumChannels(), 2);
    EXPECT_EQ (f.processor.captureFifo.getNumReady(), 70);
    EXPECT_EQ (f.slot (1, 169), CaptureFixture::marker (1, 149));
}

// Gets ready on the test thread and returns the call that reshapes the capture, whose
// first allocation is inside its gate scope.
using Reshape = std::function<void()> (*) (CaptureFixture&);

struct ReshapeCase
{
    const char* name;
    Reshape reshape;
    int channelsAfter, readyAfter;
};

void PrintTo (const ReshapeCase& rc, std::ostream* os) { *os << rc.name; }

class ReadDuringAReshape : public CaptureGateScopes,
                           public ::testing::WithParamInterface<ReshapeCase>
{
};

TEST_P (ReadDuringAReshape, ReadsAndChangesNothing)
{
    const auto& rc = GetParam();
    auto& reshape = start (rc.reshape (f));
    ASSERT_TRUE (reshape.waitUntilHeld()) << "the reshape never allocated";

    auto destination = CaptureFixture::block (3, 7);
    const juce::AudioBuffer<float> original (destination);
    EXPECT_FALSE (f.processor.pullCapture (destination));
    EXPECT_TRUE (sameBits (destination, original));
    EXPECT_EQ (f.processor.captureFifo.getNumReady(), 100);
    EXPECT_FALSE (reshape.hasFinished());

    reshape.release();
    ASSERT_TRUE (reshape.waitUntilFinished());
    EXPECT_EQ (f.processor.captureBuffer.getNumChannels(), rc.channelsAfter);
    EXPECT_EQ (f.processor.captureFifo.getNumReady(), rc.readyAfter);

    EXPECT_TRUE (f.processor.pullCapture (destination));
    EXPECT_EQ (destination.getNumSamples(), rc.readyAfter);
}

std::function<void()> stereoBlock (CaptureFixture& f)
{
    return [&f, block = CaptureFixture::block (2, 50, 100)] () mutable { f.process (block); };
}

std::function<void()> stereoPreparation (CaptureFixture& f)
{
    f.processor.setPlayConfigDetails (2, 2, 48000.0, 512);
    return [&f] { f.processor.prepareToPlay (48000.0, 512); };
}

INSTANTIATE_TEST_SUITE_P (CaptureGateScopes, ReadDuringAReshape, ::testing::Values (
    ReshapeCase { "BlockWithMoreChannels", stereoBlock, 2, 150 },
    ReshapeCase { "PreparationForMoreChannels", stereoPreparation, 2, 0 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (CaptureGateScopes, PreparationWaitsForAReadUnderWay)
{
    juce::AudioBuffer<float> pulled;
    bool pulledSomething = false;
    auto& read = startRead (pulled, pulledSomething);
    ASSERT_TRUE (read.waitUntilHeld()) << "the read never allocated";

    // For more channels, so that once past the gate the preparation stops at its allocation.
    auto& preparation = start (stereoPreparation (f));

    // Yielding is how the gate makes a preparation wait; nothing else in it yields.
    ASSERT_TRUE (eventually ([&] { return preparation.yields() > 0 || preparation.isHeld(); }));
    EXPECT_FALSE (preparation.isHeld()) << "the preparation went on while a read was under way";
    EXPECT_FALSE (preparation.hasFinished());
    EXPECT_EQ (f.processor.captureBuffer.getNumChannels(), 1);

    read.release();
    ASSERT_TRUE (read.waitUntilFinished());
    ASSERT_TRUE (pulledSomething);
    EXPECT_EQ (pulled.getNumSamples(), 100);

    ASSERT_TRUE (preparation.waitUntilHeld());
    preparation.release();
    ASSERT_TRUE (preparation.waitUntilFinished());
    EXPECT_EQ (f.processor.captureBuffer.getNumChannels(), 2);
    EXPECT_EQ (f.processor.captureFifo.getNumReady(), 0);
}
}
