/*
 * Reads what a file's own bytes show. The probes walk the chunks of a WAV or AIFF file, or the
 * first bytes of a FLAC or Ogg Vorbis stream, for layout and header fields. The two decoders drive
 * libFLAC and libvorbisfile over a juce::InputStream through callbacks, and feed converted frames
 * into a GrowingStereo. That buffer becomes one AudioBuffer only when the result is kept. Each
 * decoder counts every frame it is given, aborts once holding it would pass maxFrames, and sets a
 * DecodedStream status from the limit, any damage and the announced length. Every public function
 * rewinds the stream to its start first, so one stream can be probed and then decoded.
 */
#include "editor/drawer/AudioFileDecoding.h"

#include <FLAC/stream_decoder.h>
// Only the stream callbacks are used here, not the file-based ones the header defines.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace AudioFileDecoding
{
namespace
{
// True only when all four bytes were read; after a short read, id is partly filled and must not be
// used.
bool readId (juce::InputStream& input, char (&id)[4])
{
    return input.read (id, 4) == 4;
}

// Compares exactly four bytes with no terminator, so name must point to at least four characters.
bool isId (const char (&id)[4], const char* name)
{
    return std::memcmp (id, name, 4) == 0;
}

/** Walks the chunks of a RIFF (WAV) or IFF (AIFF) file from byte 12 on, each chunk's size read
    in the file's byte order, until the end of the file or until `visit` returns false. visit is
    given the chunk's id and where the chunk starts, with the stream just past the chunk's size.
*/
template <typename Visit>
void walkChunks (juce::InputStream& input, juce::int64 total, bool bigEndian, Visit&& visit)
{
    // Bytes 0 to 11 are the container id, its size and the form type, which probePcmLayout has
    // already read.
    juce::int64 position = 12;

    // Each chunk header is 8 bytes, an id and then a size. The walk ends when fewer than 8 bytes
    // remain or a seek fails, so it never reads a header past the file's end.
    while (position + 8 <= total && input.setPosition (position))
    {
        char id[4];

        if (! readId (input, id))
            break;

        // The size is taken as unsigned, so a value above 2^31 does not turn negative. WAV stores
        // it little-endian and AIFF big-endian.
        const auto size = static_cast<juce::uint32> (bigEndian ? input.readIntBigEndian() : input.readInt());

        // visit may move the stream. The next position comes from the chunk's size, not from where
        // visit left the stream.
        if (! visit (id, position))
            break;

        // Chunks are padded to an even length. A 16-byte chunk at 12 puts the next chunk at 12 + 8
        // + 16 = 36, and a 17-byte chunk puts it at 12 + 8 + 17 + 1 = 38.
        position += 8 + static_cast<juce::int64> (size) + (size & 1);
    }
}

// A file with no data chunk keeps dataStart at -1. A file with no fmt chunk keeps channels and
// bits at 0.
std::optional<PcmLayout> probeWav (juce::InputStream& input, juce::int64 total)
{
    PcmLayout layout;

    walkChunks (input, total, false, [&] (const char (&id)[4], juce::int64 chunkStart)
                {
                    if (isId (id, "fmt "))
                    {
                        // Skips the 2-byte format tag; the channel count comes next.
                        input.skipNextBytes (2);
                        layout.channels = static_cast<juce::uint16> (input.readShort());
                        // Skips the 4-byte sample rate and the 4-byte byte rate to reach the block
                        // align.
                        input.skipNextBytes (8);
                        layout.blockAlign = static_cast<juce::uint16> (input.readShort());
                        layout.bitsPerSample = static_cast<juce::uint16> (input.readShort());
                    }
                    else if (isId (id, "data"))
                    {
                        layout.dataStart = chunkStart + 8;
                        // Returning false ends the walk, so no chunk after the data chunk is read,
                        // including any later fmt chunk.
                        return false;
                    }
                    return true; });

    return layout;
}

// COMM gives the channels and the bits, and SSND gives the data start. blockAlign stays -1, which
// isReadableLayout treats as no constraint.
std::optional<PcmLayout> probeAiff (juce::InputStream& input, juce::int64 total)
{
    PcmLayout layout;

    walkChunks (input, total, true, [&] (const char (&id)[4], juce::int64 chunkStart)
                {
                    if (isId (id, "COMM"))
                    {
                        layout.channels = static_cast<juce::uint16> (input.readShortBigEndian());
                        // Skips the 4-byte frame count that sits between the channel count and the
                        // sample size.
                        input.skipNextBytes (4);
                        layout.bitsPerSample = static_cast<juce::uint16> (input.readShortBigEndian());
                    }
                    else if (isId (id, "SSND"))
                    {
                        const auto offset = static_cast<juce::uint32> (input.readIntBigEndian());
                        // The chunk's 8-byte header and SSND's own 8 bytes of offset and block
                        // size come before the offset. At chunkStart 100 with offset 0, the
                        // samples begin at 116.
                        layout.dataStart = chunkStart + 16 + static_cast<juce::int64> (offset);
                        return false;
                    }
                    return true; });

    return layout;
}

/** Two channels that grow block by block as frames are decoded, so that what a load holds
    follows what the stream gives and never what it announces. No block is ever copied to grow.
*/
class GrowingStereo
{
public:
    juce::int64 getLength() const noexcept { return length; }

    void append (const float* left, const float* right, int numFrames)
    {
        // Fills the free tail of the last block before starting a new one. A block is allocated
        // only when length is a multiple of blockFrames.
        while (numFrames > 0)
        {
            // With length 65530, used is 65530, so only 6 frames go into this block and the rest
            // start a new one.
            const auto used = static_cast<int> (length % blockFrames);

            if (used == 0)
                blocks.emplace_back (new float[2 * static_cast<std::size_t> (blockFrames)]);

            const auto count = juce::jmin (numFrames, blockFrames - used);
            auto* block = blocks.back().get();
            std::copy_n (left, count, block + used);
            std::copy_n (right, count, block + blockFrames + used);
            left += count;
            right += count;
            numFrames -= count;
            length += count;
        }
    }

    /** The frames in one buffer; each block is freed once it is copied. */
    juce::AudioBuffer<float> take()
    {
        // Makes one allocation of the final size. Each block is freed right after its frames are
        // copied, so peak memory is the buffer plus the blocks not yet copied.
        juce::AudioBuffer<float> samples (2, static_cast<int> (length));

        for (std::size_t b = 0; b < blocks.size(); ++b)
        {
            const auto start = static_cast<juce::int64> (b) * blockFrames;
            // Only the last block can be partly used. With length 70000, the second block gives
            // 70000 - 65536 = 4464 frames.
            const auto count = static_cast<int> (juce::jmin (static_cast<juce::int64> (blockFrames), length - start));
            samples.copyFrom (0, static_cast<int> (start), blocks[b].get(), count);
            samples.copyFrom (1, static_cast<int> (start), blocks[b].get() + blockFrames, count);
            blocks[b].reset();
        }

        // Leaves the object empty, so a second take returns a buffer with 0 frames.
        blocks.clear();
        length = 0;
        return samples;
    }

private:
    static constexpr int blockFrames = 1 << 16;

    std::vector<std::unique_ptr<float[]>> blocks; // each: blockFrames left, then blockFrames right
    juce::int64 length = 0;
};

/** The decoder's state, reached from libFLAC's callbacks. */
struct FlacDecoding
{
    FlacDecoding (juce::InputStream& in, juce::int64 limit)
        : input (in)
        , maxFrames (limit)
    {
    }

    juce::InputStream& input;
    // The limit is in frames per channel, the same unit as GrowingStereo's length.
    juce::int64 maxFrames;

    GrowingStereo decoded;
    // Scratch space reused for every frame and resized to each frame's block size, so a frame
    // needs no new allocation unless it is larger than before.
    std::vector<float> left, right; // one frame's samples as floats
    DecodedStream result;
    bool limitReached = false;

    // A stream cut short ends in an error with nothing after it; damage inside the stream is
    // followed by the frames after it.
    bool errorReported = false;
    bool framesAfterError = false;
    // Set for a frame with an impossible bit depth or no channels; that frame aborts the decode.
    bool badFrame = false;

    static FLAC__StreamDecoderReadStatus read (const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes, void* data)
    {
        auto& self = *static_cast<FlacDecoding*> (data);
        // Caps each request at 1 MiB so that it fits the int taken by InputStream::read.
        const auto wanted = static_cast<int> (juce::jmin (*bytes, static_cast<size_t> (1 << 20)));
        const auto got = self.input.read (buffer, wanted);
        *bytes = static_cast<size_t> (juce::jmax (0, got));

        if (got > 0)
            return FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;

        // Zero bytes report end of stream; a negative count aborts.
        return got == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM : FLAC__STREAM_DECODER_READ_STATUS_ABORT;
    }

    static FLAC__StreamDecoderSeekStatus seek (const FLAC__StreamDecoder*, FLAC__uint64 offset, void* data)
    {
        auto& self = *static_cast<FlacDecoding*> (data);
        return self.input.setPosition (static_cast<juce::int64> (offset)) ? FLAC__STREAM_DECODER_SEEK_STATUS_OK : FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
    }

    static FLAC__StreamDecoderTellStatus tell (const FLAC__StreamDecoder*, FLAC__uint64* offset, void* data)
    {
        *offset = static_cast<FLAC__uint64> (static_cast<FlacDecoding*> (data)->input.getPosition());
        // Always reports success; the position comes straight from the stream.
        return FLAC__STREAM_DECODER_TELL_STATUS_OK;
    }

    static FLAC__StreamDecoderLengthStatus length (const FLAC__StreamDecoder*, FLAC__uint64* total, void* data)
    {
        const auto n = static_cast<FlacDecoding*> (data)->input.getTotalLength();

        // A stream of unknown length gives -1. libFLAC is told the length is unsupported, rather
        // than given -1 as a huge unsigned value.
        if (n < 0)
            return FLAC__STREAM_DECODER_LENGTH_STATUS_UNSUPPORTED;

        *total = static_cast<FLAC__uint64> (n);
        return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
    }

    static FLAC__bool isAtEnd (const FLAC__StreamDecoder*, void* data)
    {
        return static_cast<FlacDecoding*> (data)->input.isExhausted();
    }

    static FLAC__StreamDecoderWriteStatus write (const FLAC__StreamDecoder*, const FLAC__Frame* frame, const FLAC__int32* const buffer[], void* data)
    {
        auto& self = *static_cast<FlacDecoding*> (data);
        const auto n = static_cast<int> (frame->header.blocksize);
        const auto bits = frame->header.bits_per_sample;

        // Checked before the shift below, where bits outside 1 to 32 would make the shift
        // undefined.
        if (bits < 1 || bits > 32 || frame->header.channels < 1)
        {
            self.badFrame = true;
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        }

        // A frame after an error shows the damage lay inside the stream, not at a cut-off end.
        if (self.errorReported)
            self.framesAfterError = true;

        // Counted before the limit check, so decodedLength includes the frame that passed the
        // limit.
        self.result.decodedLength += n;

        // With maxFrames 100000, holding 98304 frames and getting 4096 more gives 102400 > 100000.
        // The decode aborts and that frame is not kept.
        if (self.decoded.getLength() + n > self.maxFrames)
        {
            self.limitReached = true;
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        }

        // Maps a signed integer bits wide to about -1..1. For 16 bits the scale is 1/32768, so
        // 16384 becomes 0.5.
        const auto scale = 1.0 / static_cast<double> (juce::int64 (1) << (bits - 1));
        const auto* l = buffer[0];
        // A mono frame uses its only channel for both sides; any channel past the second is
        // dropped.
        const auto* r = buffer[frame->header.channels > 1 ? 1 : 0];
        self.left.resize (static_cast<std::size_t> (n));
        self.right.resize (static_cast<std::size_t> (n));

        for (int i = 0; i < n; ++i)
        {
            self.left[static_cast<std::size_t> (i)] = static_cast<float> (l[i] * scale);
            self.right[static_cast<std::size_t> (i)] = static_cast<float> (r[i] * scale);
        }

        self.decoded.append (self.left.data(), self.right.data(), n);
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }

    static void metadata (const FLAC__StreamDecoder*, const FLAC__StreamMetadata* block, void* data)
    {
        if (block->type != FLAC__METADATA_TYPE_STREAMINFO)
            return;

        auto& self = *static_cast<FlacDecoding*> (data);
        const auto& info = block->data.stream_info;
        self.result.channels = static_cast<int> (info.channels);
        self.result.rate = static_cast<double> (info.sample_rate);
        // A total of 0 in STREAMINFO means the length is unknown, which matches announcedLength's
        // meaning of 0.
        self.result.announcedLength = info.total_samples;
    }

    static void error (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* data)
    {
        // Only records the error. Decoding goes on, and write then tells a cut-off end from damage
        // by whether more frames follow.
        static_cast<FlacDecoding*> (data)->errorReported = true;
    }
};

struct DecoderDeleter
{
    // Lets the unique_ptr below free the decoder on every return path.
    void operator() (FLAC__StreamDecoder* d) const { FLAC__stream_decoder_delete (d); }
};
} // namespace

std::optional<PcmLayout> probePcmLayout (juce::InputStream& input)
{
    const auto total = input.getTotalLength();
    char container[4], kind[4];

    // Needs at least the 12-byte header: the container id, its 4-byte size and the form type.
    if (total < 12 || ! input.setPosition (0) || ! readId (input, container))
        return {};

    input.skipNextBytes (4);

    if (! readId (input, kind))
        return {};

    // RF64 and BW64 files have WAV's chunk layout after the header, so they take the same walk.
    if ((isId (container, "RIFF") || isId (container, "RF64") || isId (container, "BW64")) && isId (kind, "WAVE"))
        return probeWav (input, total);

    if (isId (container, "FORM") && (isId (kind, "AIFF") || isId (kind, "AIFC")))
        return probeAiff (input, total);

    return {};
}

std::optional<StreamHeader> probeCompressedHeader (juce::InputStream& input)
{
    // Bytes not read stay zero, and each check below first requires got to cover the bytes it
    // looks at.
    juce::uint8 head[64] {};

    if (! input.setPosition (0))
        return {};

    const auto got = input.read (head, static_cast<int> (sizeof (head)));

    // "fLaC", then a STREAMINFO block header and its 34 bytes.
    if (got >= 42 && std::memcmp (head, "fLaC", 4) == 0 && (head[4] & 0x7f) == 0)
    {
        // The sample rate is 20 bits, spread over bytes 18 and 19 and the high half of byte 20.
        // The next 3 bits plus one give the channel count, so a stored 1 means two channels.
        const auto rate = (static_cast<juce::uint32> (head[18]) << 12) | (static_cast<juce::uint32> (head[19]) << 4) | (head[20] >> 4);
        return StreamHeader { ((head[20] >> 1) & 7) + 1, static_cast<double> (rate) };
    }

    // A first page whose packet is a Vorbis identification header: type 1, "vorbis", version,
    // channels, rate.
    if (got >= 27 && std::memcmp (head, "OggS", 4) == 0)
    {
        // The page header is 27 bytes, followed by head[26] segment lengths. With one segment, the
        // first packet starts at byte 28.
        const auto packet = 27 + static_cast<int> (head[26]);

        // After the type byte and the six-byte name come a 4-byte version, the channel byte at +11
        // and a 4-byte little-endian rate at +12, so 16 bytes past the packet start must have been
        // read.
        if (got >= packet + 16 && head[packet] == 1 && std::memcmp (head + packet + 1, "vorbis", 6) == 0)
            return StreamHeader { head[packet + 11], static_cast<double> (juce::ByteOrder::littleEndianInt (head + packet + 12)) };
    }

    return {};
}

DecodedStream decodeFlac (juce::InputStream& input, juce::int64 maxFrames)
{
    FlacDecoding decoding (input, maxFrames);
    std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> decoder (FLAC__stream_decoder_new());

    // Returning here leaves the default status, undecodable, and no samples.
    if (decoder == nullptr || ! input.setPosition (0))
        return std::move (decoding.result);

    // The stream's MD5 signature, where it has one, catches damage that no frame check sees.
    FLAC__stream_decoder_set_md5_checking (decoder.get(), true);

    if (FLAC__stream_decoder_init_stream (decoder.get(),
                                          FlacDecoding::read,
                                          FlacDecoding::seek,
                                          FlacDecoding::tell,
                                          FlacDecoding::length,
                                          FlacDecoding::isAtEnd,
                                          FlacDecoding::write,
                                          FlacDecoding::metadata,
                                          FlacDecoding::error,
                                          &decoding)
        != FLAC__STREAM_DECODER_INIT_STATUS_OK)
        return std::move (decoding.result);

    // Runs until the end, an abort from write, or a fatal error. Its return value is not used
    // because the flags record what happened.
    FLAC__stream_decoder_process_until_end_of_stream (decoder.get());
    // finish returns false when the MD5 check found a mismatch.
    const bool signatureMatches = FLAC__stream_decoder_finish (decoder.get()) != 0;

    auto& result = decoding.result;
    const auto decoded = static_cast<juce::uint64> (decoding.decoded.getLength());

    // The order decides between causes. A stream stopped at the limit is tooLong even if it was
    // also damaged, and a stream that is too short is endedEarly before its signature, which a
    // partial decode cannot match, is checked.
    if (decoding.limitReached)
        result.status = DecodedStream::Status::tooLong;
    else if (decoding.badFrame || decoding.framesAfterError || result.rate <= 0.0)
        result.status = DecodedStream::Status::undecodable;
    else if (decoded < result.announcedLength)
        result.status = DecodedStream::Status::endedEarly;
    else if (! signatureMatches)
        result.status = DecodedStream::Status::undecodable;
    else
        result.status = DecodedStream::Status::complete;

    // tooLong and undecodable keep no samples, but they keep the channels, rate and counts.
    if (result.status == DecodedStream::Status::complete || result.status == DecodedStream::Status::endedEarly)
        result.samples = decoding.decoded.take();

    return std::move (result);
}

namespace
{
/** libvorbisfile's view of the stream; a stream of unknown length cannot seek. */
struct OggReading
{
    // Works like fread: it returns a count of whole items of size bytes, not of bytes.
    static size_t read (void* buffer, size_t size, size_t count, void* data)
    {
        auto& input = *static_cast<juce::InputStream*> (data);

        if (size == 0)
            return 0;

        // Caps the request at 1 MiB, then rounds it down to whole items. With size 4, a count of
        // 10 asks for 40 bytes.
        const auto wanted = juce::jmin (size * count, static_cast<size_t> (1 << 20)) / size * size;
        const auto got = input.read (buffer, static_cast<int> (wanted));
        return got > 0 ? static_cast<size_t> (got) / size : 0;
    }

    static int seek (void* data, ogg_int64_t offset, int whence)
    {
        auto& input = *static_cast<juce::InputStream*> (data);
        const auto total = input.getTotalLength();

        if (total < 0)
            return -1;

        // SEEK_SET, and any other whence, counts from 0.
        const auto base = whence == SEEK_CUR ? input.getPosition() : whence == SEEK_END ? total
                                                                                        : 0;
        return input.setPosition (base + static_cast<juce::int64> (offset)) ? 0 : -1;
    }

    static long tell (void* data)
    {
        return static_cast<long> (static_cast<juce::InputStream*> (data)->getPosition());
    }
};
} // namespace

DecodedStream decodeOggVorbis (juce::InputStream& input, juce::int64 maxFrames)
{
    DecodedStream result;
    OggVorbis_File file;

    // No bytes are passed in ahead of the stream, and the close callback is null, so libvorbisfile
    // never closes the caller's stream.
    if (! input.setPosition (0) || ov_open_callbacks (&input, &file, nullptr, 0, { OggReading::read, OggReading::seek, nullptr, OggReading::tell }) != 0)
        return result;

    // ov_clear runs on every return after a successful open.
    const std::unique_ptr<OggVorbis_File, int (*) (OggVorbis_File*)> closing (&file, ov_clear);
    // The first link's format, which every later link is checked against.
    const auto* info = ov_info (&file, -1);

    if (info == nullptr || info->channels < 1)
        return result;

    result.channels = info->channels;
    result.rate = static_cast<double> (info->rate);

    // The last page's position, where the stream can seek to it: what the stream announces.
    const auto announced = ov_pcm_total (&file, -1);
    // A negative result, an error code such as for a stream that cannot seek, is stored as 0,
    // meaning unknown.
    result.announcedLength = announced > 0 ? static_cast<juce::uint64> (announced) : 0;

    GrowingStereo decoded;
    bool damaged = false;

    for (;;)
    {
        float** pcm = nullptr;
        int link = 0;
        // Reads at most 4096 frames per call; link gets the number of the logical stream those
        // frames came from.
        const auto n = ov_read_float (&file, &pcm, 4096, &link);

        if (n == 0)
            break;

        if (n < 0)
        {
            damaged = true;

            // A hole in the pages marks the stream damaged, but reading goes on past it.
            if (n == OV_HOLE)
                continue;

            break;
        }

        const auto* linkInfo = ov_info (&file, link);

        if (linkInfo == nullptr || linkInfo->channels != info->channels || linkInfo->rate != info->rate)
        {
            damaged = true;
            break;
        }

        result.decodedLength += n;

        // As in the FLAC path, the frame that passes the limit is counted but not kept.
        if (decoded.getLength() + n > maxFrames)
        {
            // A stream that cannot seek announces 0, so the number of frames decoded so far is
            // reported as its length instead.
            result.announcedLength = juce::jmax (result.announcedLength, static_cast<juce::uint64> (result.decodedLength));
            result.status = DecodedStream::Status::tooLong;
            return result;
        }

        // A mono stream feeds channel 0 to both sides.
        decoded.append (pcm[0], pcm[info->channels > 1 ? 1 : 0], static_cast<int> (n));
    }

    if (damaged)
        result.status = DecodedStream::Status::undecodable;
    else if (static_cast<juce::uint64> (decoded.getLength()) < result.announcedLength)
        result.status = DecodedStream::Status::endedEarly;
    else
        result.status = DecodedStream::Status::complete;

    // The tooLong case has already returned, so here complete and endedEarly keep their samples.
    if (result.status != DecodedStream::Status::undecodable)
        result.samples = decoded.take();

    return result;
}
} // namespace AudioFileDecoding
