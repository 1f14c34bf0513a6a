#pragma once

#include <atomic>
#include <thread>

/** Keeps a reshape of the capture (a preparation, or a change of channel count on the
    audio thread) apart from the display's read of it, without ever making the audio
    thread wait.

    The audio thread and the reader only ever try: when the other side is in the way the
    audio thread drops that block's capture and the reader looks again at its next tick.
    Preparation runs off the audio thread, so it is the one side allowed to wait, and only
    for a block or a read already under way.
*/
class CaptureGate
{
public:
    /** Audio thread: held for the whole of a block's capture. */
    class AudioScope
    {
    public:
        explicit AudioScope (CaptureGate& g) noexcept : gate (g), entered (gate.enter (audio, preparing)) {}
        ~AudioScope() { if (entered) gate.leave (audio); }

        /** False while a preparation is under way: the block must not touch the capture. */
        bool isEntered() const noexcept { return entered; }

        /** Takes the capture for a reshape; fails, rather than waits, while a read is under way. */
        bool tryBeginReshape() noexcept
        {
            auto expected = audio;
            return gate.state.compare_exchange_strong (expected, audio | reshaping);
        }

        void endReshape() noexcept { gate.leave (reshaping); }

    private:
        CaptureGate& gate;
        const bool entered;
    };

    /** Message thread: held while frames are copied out. */
    class ReaderScope
    {
    public:
        explicit ReaderScope (CaptureGate& g) noexcept : gate (g), entered (gate.enter (reader, reshaping | preparing)) {}
        ~ReaderScope() { if (entered) gate.leave (reader); }

        /** False while the capture is being reshaped: read nothing this time. */
        bool isEntered() const noexcept { return entered; }

    private:
        CaptureGate& gate;
        const bool entered;
    };

    /** Preparation's thread: waits until no block and no read is under way, then holds both off. */
    class PreparationScope
    {
    public:
        explicit PreparationScope (CaptureGate& g) noexcept : gate (g)
        {
            while ((gate.state.fetch_or (preparing) & preparing) != 0)
                std::this_thread::yield();

            while ((gate.state.load() & (audio | reader)) != 0)
                std::this_thread::yield();
        }

        ~PreparationScope() { gate.leave (preparing); }

    private:
        CaptureGate& gate;
    };

private:
    static constexpr unsigned audio = 1, reader = 2, reshaping = 4, preparing = 8;

    bool enter (unsigned self, unsigned blockedBy) noexcept
    {
        // Looking first keeps a side that is held off from flickering its bit, which would
        // keep a waiting preparation waiting.
        if ((state.load() & blockedBy) != 0)
            return false;

        if ((state.fetch_or (self) & blockedBy) == 0)
            return true;

        leave (self);
        return false;
    }

    void leave (unsigned self) noexcept { state.fetch_and (~self); }

    std::atomic<unsigned> state { 0 };
};
