/*
 * Applies one engine's configured effect, in place, to a block of two float channels. runBlock
 * returns early when the engine is inactive; otherwise Block::run dispatches on the live setup's
 * filter type to a kernel struct. For a core operation the choice also depends on optionValue[0].
 * Each kernel copies its coefficients from live() and its running state from memory into members
 * when it is constructed, processes the samples, and writes the state back in finish(), which is
 * what carries it into the next block. One-sample kernels go through runSingle and two-sample
 * kernels through runPair, and the linked template flag decides whether the second channel is
 * written. processStereoBlock drives two engines, in one interleaved loop when their kernels
 * match, and otherwise one after the other.
 */
#include "common/Rounding.h"
#include "engine/dsp/FastLog.h"
#include "engine/dsp/MirovaneFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

//==============================================================================
// The processing of every effect, one kernel each: the set-up is read once per block and the
// memories are held in locals, so that the recursions stay in registers. process() is a block
// of one pair.

bool MirovaneFilter::isActive() const noexcept
{
    // The engine counts as active only when all three hold: a nonzero engineId, a filter type
    // other than none, and bypass off.
    const Setup& s = live();
    return engineId != 0 && s.filterType != FilterType::none && ! s.bypass;
}

// Kernels and their dispatch are static members and nested types, so each kernel can reach the
// engine's private setup, memory and buffers.
struct MirovaneFilter::Block
{
    // Longest stretch that the two-pass loops buffer at a time.
    static constexpr int chunk = 64;

    // Kernels that process the first sample only have run (x, n) in place and finish().
    template <typename Kernel>
    struct Stepped
    {
        // The static_cast down to the derived kernel is what makes this CRTP. Each kernel that
        // derives from Stepped must supply float step (float), which run applies to each sample in
        // turn, in place.
        void run (float* x, int n) noexcept
        {
            auto& k = static_cast<Kernel&> (*this);
            for (int i = 0; i < n; ++i)
                x[i] = k.step (x[i]);
        }
    };

    struct Biquad
    {
        // a0 to a2 weight the current and last two inputs, and b1 and b2 weight the last two
        // outputs, which are subtracted. x1, x2, y1 and y2 carry that history from one block to
        // the next.
        double a0, a1, a2, b1, b2, x1, x2, y1, y2;

        Biquad (const Setup& s, const Memory& m) noexcept
            : a0 (s.a0)
            , a1 (s.a1)
            , a2 (s.a2)
            , b1 (s.b1)
            , b2 (s.b2)
            , x1 (m.x1)
            , x2 (m.x2)
            , y1 (m.y1)
            , y2 (m.y2)
        {
        }

        // Direct form I: each output is built from the raw input history plus the output history.
        double step (double in) noexcept
        {
            const double f = a0 * in + a1 * x1 + a2 * x2 - b1 * y1 - b2 * y2;
            x2 = x1;
            x1 = in;
            y2 = y1;
            // The feedback memory is kept rounded to float, while the full double result is what
            // gets returned.
            y1 = static_cast<float> (f);
            return f;
        }

        // Only the four history values are stored, because the coefficients are read from live()
        // again at the start of every block.
        void store (Memory& m) const noexcept
        {
            m.x1 = x1;
            m.x2 = x2;
            m.y1 = y1;
            m.y2 = y2;
        }
    };

    // Low and high pass share this kernel, and the coefficients in the setup alone make them
    // differ. Samples are widened to double for the recursion and narrowed again on return.
    struct Pass : Stepped<Pass> // low and high pass
    {
        MirovaneFilter& e;
        Biquad b;

        explicit Pass (MirovaneFilter& engine) noexcept
            : e (engine)
            , b (engine.live(), engine.memory)
        {
        }
        float step (float x) noexcept { return static_cast<float> (b.step (x)); }
        void finish() noexcept { b.store (e.memory); }
    };

    // Mixes the filtered signal, scaled by wetGain, with the untouched input, scaled by the dry
    // weight given by the caller. The equaliser passes 0 as that weight when optionValue[3] is 1,
    // which leaves only the filtered part.
    struct Peak : Stepped<Peak>
    {
        MirovaneFilter& e;
        Biquad b;
        double wet, dry;

        Peak (MirovaneFilter& engine, double dryWeight) noexcept
            : e (engine)
            , b (engine.live(), engine.memory)
            , wet (engine.live().wetGain)
            , dry (dryWeight)
        {
        }

        float step (float x) noexcept
        {
            const double in = x;
            return static_cast<float> (wet * b.step (in) + dry * in);
        }

        void finish() noexcept { b.store (e.memory); }
    };

    // A plain scale with no memory, so finish has nothing to store.
    struct Gain : Stepped<Gain>
    {
        float g;

        explicit Gain (MirovaneFilter& engine) noexcept
            : g (static_cast<float> (engine.live().gain))
        {
        }
        float step (float x) const noexcept { return x * g; }
        void finish() noexcept {}
    };

    // A feed-forward comb. Each output is the input plus the slot's stored value, and the slot is
    // then replaced with level times that input, so y[n] = x[n] + level * x[n - length]. Example:
    // length 3 and a single 1 at n = 0 give 1 at n = 0 and level at n = 3.
    struct Delay
    {
        MirovaneFilter& e;
        int length, index;
        float level;

        explicit Delay (MirovaneFilter& engine) noexcept
            : e (engine)
            , length (engine.live().delayLength)
            , index (engine.memory.delayIndex)
            , level (static_cast<float> (engine.live().delayLevel))
        {
            engine.clearDelayLineUpTo (length);
        }

        void run (float* x, int n) noexcept
        {
            // A length of zero or below leaves the samples unchanged, and finish still writes the
            // index back.
            if (length <= 0)
                return;

            // Between two wraps each slot is read and written once, so a stretch is a plain loop.
            for (int done = 0; done < n;)
            {
                // The index kept from the last block can exceed a length that has since shrunk, so
                // it restarts at 0.
                if (index >= length)
                    index = 0;

                // c runs up to the wrap point or the end of the block. Example: length 100, index
                // 90 and n 64 give a stretch of 10, then a wrap, then a stretch of 54.
                const int c = std::min (n - done, length - index);
                float* line = e.delayLine + index;
                float* in = x + done;
                for (int j = 0; j < c; ++j)
                {
                    const float v = in[j];
                    in[j] = v + line[j];
                    line[j] = level * v;
                }

                done += c;
                index += c;
                if (index == length)
                    index = 0;
            }
        }

        void finish() noexcept { e.memory.delayIndex = index; }
    };

    // Shapes each sample with an odd or an even curve, removes the DC offset with a one-pole high
    // pass, and scales by makeup. The high pass keeps its memory between blocks in dcLastIn and
    // dcLastOut.
    struct Distortion
    {
        MirovaneFilter& e;
        double curve, oddScale, amount, makeup, lastIn, lastOut;
        bool odd;

        explicit Distortion (MirovaneFilter& engine) noexcept
            : e (engine)
            , curve (engine.live().driveCurve)
            , oddScale (engine.live().driveOddScale)
            , amount (engine.live().driveAmount)
            , makeup (engine.live().driveMakeup)
            , lastIn (engine.memory.dcLastIn)
            , lastOut (engine.memory.dcLastOut)
            , odd (engine.live().driveOdd > 0)
        {
        }

        // The curve has no memory: a pass of its own keeps it out of the recursion and lets the
        // odd curve vectorise. That loop runs a whole chunk (a short one padded with zeros) since
        // a fixed count is what GCC's cheap vectoriser cost model at -O2 accepts; a few samples
        // (process() has one) take the same sums one by one rather than a chunk's worth.
        void shape (const float* x, double* v, int c) const noexcept
        {
            // shapeOdd always writes chunk values into v, so v must hold at least chunk doubles.
            // The callers pass chunk-sized arrays.
            if (odd)
            {
                if (c == chunk)
                {
                    shapeOdd (x, v);
                }
                else if (c <= fewSamples)
                {
                    for (int j = 0; j < c; ++j)
                        v[j] = oddCurve (x[j], curve, oddScale);
                }
                else
                {
                    // Zeros fill the tail, and the values computed for it are never read.
                    float padded[chunk] {};
                    std::copy (x, x + c, padded);
                    shapeOdd (padded, v);
                }
            }
            else
            {
                for (int j = 0; j < c; ++j)
                {
                    const double in = x[j];
                    // The even curve adds a rectified part. Example: with amount 0.5, an input of
                    // 0.4 becomes 0.6 and an input of -0.4 becomes -0.2, so the result has an
                    // offset that dcBlock then removes.
                    v[j] = in + amount * std::abs (in);
                }
            }
        }

        static constexpr int fewSamples = 8;

        // Symmetric about zero: the magnitude grows by scale * log1p(k * |x|) and the sign is
        // kept. Example: with k = 1 and scale = 1, an input of 0.5 gives about 0.5 + 0.405 =
        // 0.905, and -0.5 gives about -0.905. log1pFast supplies the logarithm.
        static double oddCurve (float x, double k, double scale) noexcept
        {
            const double in = x;
            const double bend = scale * log1pFast (static_cast<float> (k * std::abs (in)));
            // The same sums as in - bend / in + bend, written so that the select is between
            // values computed anyway and can be if-converted.
            return in + (in >= 0.0 ? bend : -bend);
        }

        void shapeOdd (const float* x, double* v) const noexcept
        {
            // Locals, so that the stores to v cannot alias them.
            const double k = curve, scale = oddScale;
            for (int j = 0; j < chunk; ++j)
                v[j] = oddCurve (x[j], k, scale);
        }

        // y = v - v_prev + 0.995 * y_prev, so a constant input decays to zero. Makeup is applied
        // only to the returned sample, never to the stored state.
        float dcBlock (double v) noexcept
        {
            const double o = v - lastIn + 0.995 * lastOut;
            lastIn = v;
            lastOut = o;
            return static_cast<float> (makeup * o);
        }

        // Works one chunk at a time, so the shaped values fit in a stack array of chunk doubles.
        // The last chunk may be shorter.
        void run (float* x, int n) noexcept
        {
            double v[chunk];
            for (int done = 0; done < n; done += chunk)
            {
                const int c = std::min (chunk, n - done);
                shape (x + done, v, c);
                for (int j = 0; j < c; ++j)
                    x[done + j] = dcBlock (v[j]);
            }
        }

        void finish() noexcept
        {
            e.memory.dcLastIn = lastIn;
            e.memory.dcLastOut = lastOut;
        }
    };

    // A feedback loop through ringBuffer. Each input plus fb times the stored slot goes through a
    // band pass and then a second biquad. The clipped result of these feeds the slot and is also
    // mixed into the output, which is clipped again.
    struct Ring
    {
        MirovaneFilter& e;
        const float fb, bpA, bpB, bpG, k0, k1, k2, k3, k4;
        const int length;
        int index;
        float bpIn1, bpIn2, bpOut1, bpOut2, pkIn1, pkIn2, pkOut1, pkOut2;

        explicit Ring (MirovaneFilter& engine) noexcept
            : e (engine)
            , fb (engine.live().ringFeedback)
            , bpA (engine.live().ringBpA)
            , bpB (engine.live().ringBpB)
            , bpG (engine.live().ringBpG)
            , k0 (engine.live().ringPkScaled[0])
            , k1 (engine.live().ringPkScaled[1])
            , k2 (engine.live().ringPkScaled[2])
            , k3 (engine.live().ringPkScaled[3])
            , k4 (engine.live().ringPkScaled[4])
            , length (engine.live().ringLength)
            , index (engine.memory.ringIndex)
            , bpIn1 (engine.memory.ringBpIn1)
            , bpIn2 (engine.memory.ringBpIn2)
            , bpOut1 (engine.memory.ringBpOut1)
            , bpOut2 (engine.memory.ringBpOut2)
            , pkIn1 (engine.memory.ringPkIn1)
            , pkIn2 (engine.memory.ringPkIn2)
            , pkOut1 (engine.memory.ringPkOut1)
            , pkOut2 (engine.memory.ringPkOut2)
        {
            // Even with a length of 0, the loop reads slot 0.
            engine.clearRingBufferUpTo (std::max (1, length)); // the loop reads at least one slot
        }

        void run (float* x, int n) noexcept
        {
            float ins[chunk], pks[chunk];
            float* const buffer = e.ringBuffer;

            for (int done = 0; done < n;)
            {
                // c is bounded by chunk, by the samples left, and by the slots before min (length,
                // ringBufferSize). The max with 1 lets a zero length still advance one sample at a
                // time on slot 0. Example: length 10, index 7 and 64 samples left give c = 3.
                int i = index;
                if (i >= length || i >= ringBufferSize)
                    i = 0;

                // Up to the loop's wrap point each slot is read once before it is rewritten, so
                // the filters can run ahead of the clipper over the whole stretch.
                const int c = std::min ({ chunk, n - done, std::max (1, std::min (length, ringBufferSize) - i) });
                float* const in = x + done;

                for (int j = 0; j < c; ++j)
                {
                    const float v = in[j] + buffer[i + j] * fb;
                    // A second-order band pass in float. The input term is v minus the input from
                    // two samples back, and the whole result is doubled.
                    const float bp = 2.0f * (bpA * (v - bpIn2) + bpG * bpOut1 - bpB * bpOut2);
                    bpIn2 = bpIn1;
                    bpIn1 = v;
                    bpOut2 = bpOut1;
                    bpOut1 = bp;

                    // The band-pass output feeds a second second-order section with coefficients
                    // k0 to k4. Its input and output histories are kept apart from the band
                    // pass's.
                    const float pk = k0 * bp + k1 * pkIn1 + k2 * pkIn2 - k3 * pkOut1 - k4 * pkOut2;
                    pkIn2 = pkIn1;
                    pkIn1 = bp;
                    pkOut2 = pkOut1;
                    pkOut1 = pk;

                    ins[j] = v;
                    pks[j] = pk;
                }

                // The clipping pass runs after the whole stretch has been filtered. It writes fb *
                // clipped / 1.15 into the buffer and sends the input plus fb * clipped / 3,
                // clipped again, to the output.
                for (int j = 0; j < c; ++j)
                {
                    const float clipped = ringClip (pks[j]);
                    buffer[i + j] = fb * clipped / 1.15f;
                    in[j] = ringClip (ins[j] + fb * clipped / 3.0f);
                }

                const int last = i + c - 1;
                // The index wraps at length. With a length of 0 it stays at 0.
                index = (last + 1 >= length) ? 0 : last + 1;
                done += c;
            }
        }

        void finish() noexcept
        {
            auto& m = e.memory;
            m.ringIndex = index;
            m.ringBpIn1 = bpIn1;
            m.ringBpIn2 = bpIn2;
            m.ringBpOut1 = bpOut1;
            m.ringBpOut2 = bpOut2;
            m.ringPkIn1 = pkIn1;
            m.ringPkIn2 = pkIn2;
            m.ringPkOut1 = pkOut1;
            m.ringPkOut2 = pkOut2;
        }
    };

    // Scales samples to a signed 24-bit count, optionally adds dither, clears the low bits with
    // mask, and scales back.
    struct BitDepth : Stepped<BitDepth>
    {
        MirovaneFilter& e;
        AudioRandom random;
        std::int32_t mask;
        int shift;
        bool dither;

        // The dither spans one step of the reduced word; a word length below 1 dithers as 1.
        explicit BitDepth (MirovaneFilter& engine) noexcept
            : e (engine)
            , random (engine.audioRandom)
            , mask ((engine.live().bits >= 1 && engine.live().bits <= 23) ? -(std::int32_t (1) << (24 - engine.live().bits)) : -1)
            , shift (std::clamp (engine.live().bits, 1, 56) + 6)
            , dither (engine.live().ditherOn > 0)
        {
        }

        float step (float x) noexcept
        {
            // 8388608 is 2^23, so full scale maps onto the 24-bit range.
            std::int64_t n = truncated (static_cast<double> (x) * 8388608.0);
            if (dither)
            {
                const std::int64_t r = static_cast<std::int64_t> (random.next (2147483647)) - 1073741823;
                n += r / (std::int64_t (1) << shift);
            }
            // With two's complement, the AND rounds toward negative infinity. Example: with mask
            // -256, 300 becomes 256 and -300 becomes -512.
            return static_cast<float> (n & mask) / 8388608.0f;
        }

        // The generator is copied in at construction and written back here, so BitDepth and Hiss
        // continue one shared sequence held in audioRandom.
        void finish() noexcept { e.audioRandom = random; }
    };

    struct Hiss : Stepped<Hiss>
    {
        MirovaneFilter& e;
        AudioRandom random;
        double gain;

        explicit Hiss (MirovaneFilter& engine) noexcept
            : e (engine)
            , random (engine.audioRandom)
            , gain (engine.live().gain)
        {
        }

        float step (float x) noexcept
        {
            const int r = random.next (2147483647);
            // r / 1073741823.5 - 1 maps 0 to -1 and 2147483647 to 1, and the result is then scaled
            // by gain.
            return static_cast<float> (x + (r / 1073741823.5 - 1.0) * gain);
        }

        void finish() noexcept { e.audioRandom = random; }
    };

    // Adds gain times the next table entry, whose position comes from HumIndex. That position is
    // kept in memory.hum between blocks.
    struct Hum : Stepped<Hum>
    {
        MirovaneFilter& e;
        const float* table;
        HumIndex index;
        double gain;

        explicit Hum (MirovaneFilter& engine) noexcept
            : e (engine)
            , table (engine.live().humTable)
            , index (engine.memory.hum)
            , gain (engine.live().gain)
        {
            if (playable())
                index.configure (engine.live().sampleRate, engine.live().humLength);
        }

        // When the table is null or humLength is 0, runCore skips the kernel entirely, so both
        // channels pass through unchanged.
        bool playable() const noexcept { return table != nullptr && e.live().humLength > 0; }

        float step (float x) noexcept { return static_cast<float> (x + table[index.next()] * gain); }

        void finish() noexcept { e.memory.hum = index; }
    };

    //==============================================================================
    // Kernels that read both samples: step (x, y, outX, outY) with outX = x, outY = y on entry.

    struct Phase
    {
        // Scales the mid signal before it is recombined with the side signal.
        double gain;
        explicit Phase (MirovaneFilter& engine) noexcept
            : gain (engine.live().phaseGain)
        {
        }

        // Example: x = 1, y = 0.5 and gain 1 give side 0.25 and g 0.75, so outX = 1 and outY =
        // -0.5. Identical channels make side zero, and then only y is inverted.
        void step (float x, float y, float& outX, float& outY) const noexcept
        {
            const double side = 0.5 * static_cast<double> (x - y);
            if (side == 0.0)
            {
                outY = -y;
            }
            else
            {
                const double g = 0.5 * static_cast<double> (x + y) * gain;
                outX = static_cast<float> (side + g);
                outY = static_cast<float> (-(g - side));
            }
        }

        void finish() noexcept {}
    };

    // g is a gain carried between blocks in limitGain, and both outputs are multiplied by drive *
    // g.
    struct Limiter
    {
        MirovaneFilter& e;
        double g, knee, drive, attack, release;
        bool targetMode;

        explicit Limiter (MirovaneFilter& engine) noexcept
            : e (engine)
            , g (engine.memory.limitGain)
            , knee (engine.live().limitKnee)
            , drive (engine.live().limitDrive)
            , attack (engine.live().limitAttack)
            , release (engine.live().limitRelease)
            , targetMode (engine.live().limitMode > 0.5)
        {
        }

        // In target mode, g moves a fraction of the way toward 1 / (|l + r| * knee + 1): the
        // attack fraction when g is above it, the release fraction when below. Example: l + r = 1,
        // knee 1, g 1 and attack 0.1 give a target of 0.5 and g 0.95. In the other mode, a level
        // above the knee lowers g, and otherwise g recovers toward 1.
        void step (float x, float y, float& outX, float& outY) noexcept
        {
            const double l = x, r = y;
            if (targetMode)
            {
                const double target = 1.0 / (std::abs (l + r) * knee + 1.0);
                if (g > target)
                    g -= attack * (g - target);
                else
                    g += release * (target - g);
            }
            else
            {
                const double level = std::abs (l + r) * 0.5 * g;
                if (level > knee)
                    g -= attack * (level - knee);
                else
                    g += release * (1.0 - g);
            }

            outX = static_cast<float> (l * drive * g);
            outY = static_cast<float> (r * drive * g);
        }

        void finish() noexcept { e.memory.limitGain = g; }
    };

    // A peak envelope follower shared by both channels drives one gain, so the stereo image is
    // kept.
    struct Compressor
    {
        MirovaneFilter& e;
        double envelope, attack, keep, threshold, slope, makeup;

        explicit Compressor (MirovaneFilter& engine) noexcept
            : e (engine)
            , envelope (engine.memory.compEnvelope)
            , attack (engine.live().compAttackCoef)
            , keep (1.0 - engine.live().compReleaseCoef)
            , threshold (engine.live().compThreshold)
            , slope (engine.live().compSlope)
            , makeup (engine.live().compMakeup)
        {
        }

        // The envelope rises toward the peak by the attack fraction and otherwise decays by the
        // factor keep. Above the threshold, the gain is makeup / (1 + slope * (env / threshold -
        // 1)). Example: env at twice the threshold with slope 0.5 gives makeup / 1.5.
        void step (float x, float y, float& outX, float& outY) noexcept
        {
            const double left = x, right = y;
            const double peak = std::max (std::abs (left), std::abs (right));
            double env = envelope;

            if (peak > env)
                env += attack * (peak - env);
            else
                env *= keep;

            double g = makeup;
            if (env > threshold)
                g = makeup / (1.0 + slope * (env / threshold - 1.0));

            outX = static_cast<float> (g * left);
            outY = static_cast<float> (g * right);
            // Flushing values below 1e-10 to zero stops the decay from lingering at tiny values.
            envelope = env < 1e-10 ? 0.0 : env;
        }

        void finish() noexcept { e.memory.compEnvelope = envelope; }
    };

    template <typename Step>
    struct PairOf // a memoryless two-sample step
    {
        // Holds a lambda so that a memoryless step has the same step and finish interface as the
        // kernels.
        Step s;
        void step (float x, float y, float& outX, float& outY) const noexcept { s (x, y, outX, outY); }
        void finish() noexcept {}
    };

    template <typename Step>
    static PairOf<Step> pairOf (Step s) noexcept
    {
        return { s };
    }

    //==============================================================================
    template <bool linked, typename Kernel>
    static void runSingle (Kernel&& k, float* first, float* second, int n) noexcept
    {
        if constexpr (! linked)
        {
            // Unlinked, the second channel is never touched.
            k.run (first, n);
        }
        else
        {
            // A linked flag on a one-sample process writes the second sample back as it was,
            // after the first (for mono, over it).
            float kept[chunk];
            for (int done = 0; done < n; done += chunk)
            {
                const int c = std::min (chunk, n - done);
                std::copy (second + done, second + done + c, kept);
                k.run (first + done, c);
                std::copy (kept, kept + c, second + done);
            }
        }
        // finish runs in both branches, so kernel memory is stored whether or not the block is
        // linked.
        k.finish();
    }

    template <bool linked, typename Kernel>
    static void runPair (Kernel&& k, float* first, float* second, int n) noexcept
    {
        // outX and outY start as the inputs, so a step that writes only one output leaves the
        // other sample as it was. The second channel is written only when linked.
        for (int i = 0; i < n; ++i)
        {
            const float x = first[i], y = second[i];
            float outX = x, outY = y;
            k.step (x, y, outX, outY);
            first[i] = outX;
            if constexpr (linked)
                second[i] = outY;
        }
        k.finish();
    }

    template <bool linked>
    static void runCore (MirovaneFilter& e, int op, float* first, float* second, int n) noexcept
    {
        // op is the truncated value of optionValue[0], and the setup's values are captured before
        // any kernel runs.
        const Setup& s = e.live();
        switch (op)
        {
            // Both outputs become the average of the two samples.
            case CoreProcessId::midSum:
                runPair<linked> (pairOf ([] (float x, float y, float& outX, float& outY)
                                         { outX = outY = static_cast<float> (0.5 * static_cast<double> (x + y)); }),
                                 first,
                                 second,
                                 n);
                break;
            // Only outY changes, so this has an effect only when linked. The same holds for
            // leftHeavy.
            case CoreProcessId::sides:
                runPair<linked> (pairOf ([] (float, float y, float&, float& outY)
                                         { outY = -y; }),
                                 first,
                                 second,
                                 n);
                break;
            case CoreProcessId::leftHeavy:
            {
                // leftHeavy scales the second sample by coreGain, and rightHeavy scales the first.
                const auto g = static_cast<float> (s.coreGain);
                runPair<linked> (pairOf ([g] (float, float y, float&, float& outY)
                                         { outY = y * g; }),
                                 first,
                                 second,
                                 n);
                break;
            }
            case CoreProcessId::rightHeavy:
            {
                const auto g = static_cast<float> (s.coreGain);
                runPair<linked> (pairOf ([g] (float x, float, float& outX, float&)
                                         { outX = x * g; }),
                                 first,
                                 second,
                                 n);
                break;
            }
            case CoreProcessId::swapChannels:
                runPair<linked> (pairOf ([] (float x, float y, float& outX, float& outY)
                                         {
                                     outX = y;
                                     outY = x; }),
                                 first,
                                 second,
                                 n);
                break;
            case CoreProcessId::highPass:
            case CoreProcessId::lowPass:
                runSingle<linked> (Pass (e), first, second, n);
                break;
            case CoreProcessId::equaliser:
                runSingle<linked> (Peak (e, s.dryGain), first, second, n);
                break;
            case CoreProcessId::gain:
                runSingle<linked> (Gain (e), first, second, n);
                break;
            case CoreProcessId::dynamics:
                runPair<linked> (Compressor (e), first, second, n);
                break;
            case CoreProcessId::combFilter:
                runSingle<linked> (Delay (e), first, second, n);
                break;
            case CoreProcessId::hiss:
                runSingle<linked> (Hiss (e), first, second, n);
                break;
            case CoreProcessId::hum:
                // The kernel is built and its memory read even when the hum is not playable, but
                // finish is then never called.
                if (Hum hum (e); hum.playable())
                    runSingle<linked> (hum, first, second, n);
                break;
            case CoreProcessId::distortion:
                runSingle<linked> (Distortion (e), first, second, n);
                break;
            default:
                break; // both samples pass unchanged
        }
    }

    template <bool linked>
    static void run (MirovaneFilter& e, float* first, float* second, int n) noexcept
    {
        // Each case builds a fresh kernel, so the setup is read once per block.
        const Setup& s = e.live();
        switch (s.filterType)
        {
            case FilterType::delay:
                runSingle<linked> (Delay (e), first, second, n);
                break;
            case FilterType::gain:
                runSingle<linked> (Gain (e), first, second, n);
                break;
            case FilterType::lowPass:
            case FilterType::highPass:
                runSingle<linked> (Pass (e), first, second, n);
                break;
            case FilterType::distortion:
                runSingle<linked> (Distortion (e), first, second, n);
                break;
            case FilterType::phase:
                runPair<linked> (Phase (e), first, second, n);
                break;
            case FilterType::limiting:
                runPair<linked> (Limiter (e), first, second, n);
                break;
            case FilterType::compression:
                runPair<linked> (Compressor (e), first, second, n);
                break;
            case FilterType::equaliser:
                // optionValue[3] picks the equaliser: 2 chooses the ring loop, 1 a peak with no
                // dry part, and any other value a peak mixed with dryGain.
                if (s.optionValue[3] == 2.0f)
                    runSingle<linked> (Ring (e), first, second, n);
                else
                    runSingle<linked> (Peak (e, s.optionValue[3] == 1.0f ? 0.0 : s.dryGain), first, second, n);
                break;
            case FilterType::coreOperation:
                runCore<linked> (e, truncated (s.optionValue[0]), first, second, n);
                break;
            case FilterType::bitDepth:
                runSingle<linked> (BitDepth (e), first, second, n);
                break;
            default:
                break;
        }
    }

    //==============================================================================
    // Two engines on their own channels in one loop: the two recursions are independent, so
    // interleaving them hides each one's latency behind the other.

    enum class Shared
    {
        none,
        pass,
        peak,
        distortion
    };

    static Shared sharedKind (const MirovaneFilter& e, double& dryWeight) noexcept
    {
        const Setup& s = e.live();
        // Core operations are negated so that they share one switch with the filter types. The
        // shared kinds line up with the kernels that run and runCore would choose.
        const int type = s.filterType == FilterType::coreOperation ? -truncated (s.optionValue[0]) : s.filterType;
        switch (type)
        {
            case FilterType::lowPass:
            case FilterType::highPass:
            case -CoreProcessId::highPass:
            case -CoreProcessId::lowPass:
                return Shared::pass;
            case FilterType::equaliser:
                if (s.optionValue[3] == 2.0f)
                    return Shared::none;
                // Sets the same dry weight that run would pass to Peak.
                dryWeight = s.optionValue[3] == 1.0f ? 0.0 : s.dryGain;
                return Shared::peak;
            case -CoreProcessId::equaliser:
                dryWeight = s.dryGain;
                return Shared::peak;
            case FilterType::distortion:
            case -CoreProcessId::distortion:
                return Shared::distortion;
            default:
                return Shared::none;
        }
    }

    // Both kernels are the same type. They step alternately per sample, and each touches only its
    // own channel and engine.
    template <typename Kernel>
    static void interleave (Kernel&& kl, Kernel&& kr, float* l, float* r, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
        {
            l[i] = kl.step (l[i]);
            r[i] = kr.step (r[i]);
        }
        kl.finish();
        kr.finish();
    }

    // Returns false when either engine has no shared kind or the two kinds differ, so that the
    // caller falls back to running each engine on its own. Returns true once the shared loop has
    // run.
    static bool runShared (MirovaneFilter& left, MirovaneFilter& right, float* l, float* r, int n) noexcept
    {
        double dryL = 0, dryR = 0;
        const Shared kind = sharedKind (left, dryL);
        if (kind == Shared::none || kind != sharedKind (right, dryR))
            return false;

        switch (kind)
        {
            case Shared::pass:
                interleave (Pass (left), Pass (right), l, r, n);
                break;
            case Shared::peak:
                interleave (Peak (left, dryL), Peak (right, dryR), l, r, n);
                break;
            case Shared::distortion:
            {
                // Both engines shape a chunk, and then their high passes run side by side, one
                // sample from each per step.
                Distortion kl (left), kr (right);
                double vl[chunk], vr[chunk];
                for (int done = 0; done < n; done += chunk)
                {
                    const int c = std::min (chunk, n - done);
                    kl.shape (l + done, vl, c);
                    kr.shape (r + done, vr, c);
                    for (int j = 0; j < c; ++j)
                    {
                        l[done + j] = kl.dcBlock (vl[j]);
                        r[done + j] = kr.dcBlock (vr[j]);
                    }
                }
                kl.finish();
                kr.finish();
                break;
            }
            case Shared::none:
                break;
        }
        return true;
    }
};

void MirovaneFilter::runBlock (float* first, float* second, int numSamples) noexcept
{
    // An inactive engine leaves both channels untouched.
    if (! isActive())
        return;

    // Only a stereoLinked value of exactly 1 selects the linked path.
    if (live().stereoLinked == 1)
        Block::run<true> (*this, first, second, numSamples);
    else
        Block::run<false> (*this, first, second, numSamples);
}

void MirovaneFilter::processBlock (float* first, float* second, int numSamples) noexcept
{
    // The new setup is picked up before any kernel reads live(), so a whole block runs under one
    // setup.
    pickUpNewSetup();
    runBlock (first, second, numSamples);
}

void MirovaneFilter::processStereoBlock (MirovaneFilter& left, MirovaneFilter& right, float* l, float* r, int numSamples) noexcept
{
    left.pickUpNewSetup();
    // A linked left engine processes both channels itself, and the right engine is neither
    // refreshed nor run.
    if (left.isStereoLinked())
    {
        left.runBlock (l, r, numSamples);
        return;
    }

    // Each call of the per-sample loop touches only its own index, so the left engine may run
    // over the whole block before the right one: every index still sees left, then right.
    right.pickUpNewSetup();
    // The shared path needs two distinct buffers and two active, unlinked engines whose kinds
    // match. With l == r, the fallback runs the left engine and then the right one over the same
    // samples.
    if (l != r && left.isActive() && right.isActive() && ! right.isStereoLinked()
        && Block::runShared (left, right, l, r, numSamples))
        return;

    left.runBlock (l, r, numSamples);
    // The right engine gets the channels swapped, so its first channel is r.
    right.runBlock (r, l, numSamples);
}
