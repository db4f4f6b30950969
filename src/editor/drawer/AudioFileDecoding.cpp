#include "editor/drawer/AudioFileDecoding.h"

#include <FLAC/stream_decoder.h>

#include <cstring>
#include <memory>
#include <vector>

namespace AudioFileDecoding
{
namespace
{
bool readId (juce::InputStream& input, char (&id)[4])
{
    return input.read (id, 4) == 4;
}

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
    juce::int64 position = 12;

    while (position + 8 <= total && input.setPosition (position))
    {
        char id[4];

        if (! readId (input, id))
            break;

        const auto size = static_cast<juce::uint32> (bigEndian ? input.readIntBigEndian() : input.readInt());

        if (! visit (id, position))
            break;

        position += 8 + static_cast<juce::int64> (size) + (size & 1);
    }
}

std::optional<PcmLayout> probeWav (juce::InputStream& input, juce::int64 total)
{
    PcmLayout layout;

    walkChunks (input, total, false, [&] (const char (&id)[4], juce::int64 chunkStart)
                {
                    if (isId (id, "fmt "))
                    {
                        input.skipNextBytes (2);
                        layout.channels = static_cast<juce::uint16> (input.readShort());
                    }
                    else if (isId (id, "data"))
                    {
                        layout.dataStart = chunkStart + 8;
                        return false;
                    }
                    return true; });

    return layout;
}

std::optional<PcmLayout> probeAiff (juce::InputStream& input, juce::int64 total)
{
    PcmLayout layout;

    walkChunks (input, total, true, [&] (const char (&id)[4], juce::int64 chunkStart)
                {
                    if (isId (id, "COMM"))
                    {
                        layout.channels = static_cast<juce::uint16> (input.readShortBigEndian());
                    }
                    else if (isId (id, "SSND"))
                    {
                        const auto offset = static_cast<juce::uint32> (input.readIntBigEndian());
                        layout.dataStart = chunkStart + 16 + static_cast<juce::int64> (offset);
                        return false;
                    }
                    return true; });

    return layout;
}

/** The decoder's state, reached from libFLAC's callbacks. */
struct FlacDecoding
{
    juce::InputStream& input;
    juce::int64 maxFrames;

    std::vector<float> left, right;
    FlacResult result;
    bool limitReached = false;

    // A stream cut short ends in an error with nothing after it; damage inside the stream is
    // followed by the frames after it.
    bool errorReported = false;
    bool framesAfterError = false;
    bool badFrame = false;

    static FLAC__StreamDecoderReadStatus read (const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes, void* data)
    {
        auto& self = *static_cast<FlacDecoding*> (data);
        const auto wanted = static_cast<int> (juce::jmin (*bytes, static_cast<size_t> (1 << 20)));
        const auto got = self.input.read (buffer, wanted);
        *bytes = static_cast<size_t> (juce::jmax (0, got));

        if (got > 0)
            return FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;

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
        return FLAC__STREAM_DECODER_TELL_STATUS_OK;
    }

    static FLAC__StreamDecoderLengthStatus length (const FLAC__StreamDecoder*, FLAC__uint64* total, void* data)
    {
        const auto n = static_cast<FlacDecoding*> (data)->input.getTotalLength();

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
        const auto n = static_cast<std::size_t> (frame->header.blocksize);
        const auto bits = frame->header.bits_per_sample;

        if (bits < 1 || bits > 32 || frame->header.channels < 1)
        {
            self.badFrame = true;
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        }

        if (self.errorReported)
            self.framesAfterError = true;

        if (static_cast<juce::int64> (self.left.size() + n) > self.maxFrames)
        {
            self.limitReached = true;
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        }

        const auto scale = 1.0 / static_cast<double> (juce::int64 (1) << (bits - 1));
        const auto* l = buffer[0];
        const auto* r = buffer[frame->header.channels > 1 ? 1 : 0];

        for (std::size_t i = 0; i < n; ++i)
        {
            self.left.push_back (static_cast<float> (l[i] * scale));
            self.right.push_back (static_cast<float> (r[i] * scale));
        }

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
        self.result.announcedLength = info.total_samples;
    }

    static void error (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* data)
    {
        static_cast<FlacDecoding*> (data)->errorReported = true;
    }
};

struct DecoderDeleter
{
    void operator() (FLAC__StreamDecoder* d) const { FLAC__stream_decoder_delete (d); }
};
} // namespace

std::optional<PcmLayout> probePcmLayout (juce::InputStream& input)
{
    const auto total = input.getTotalLength();
    char container[4], kind[4];

    if (total < 12 || ! input.setPosition (0) || ! readId (input, container))
        return {};

    input.skipNextBytes (4);

    if (! readId (input, kind))
        return {};

    if ((isId (container, "RIFF") || isId (container, "RF64") || isId (container, "BW64")) && isId (kind, "WAVE"))
        return probeWav (input, total);

    if (isId (container, "FORM") && (isId (kind, "AIFF") || isId (kind, "AIFC")))
        return probeAiff (input, total);

    return {};
}

FlacResult decodeFlac (juce::InputStream& input, juce::int64 maxFrames)
{
    FlacDecoding decoding { input, maxFrames, {}, {}, {} };
    std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> decoder (FLAC__stream_decoder_new());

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

    FLAC__stream_decoder_process_until_end_of_stream (decoder.get());
    const bool signatureMatches = FLAC__stream_decoder_finish (decoder.get()) != 0;

    auto& result = decoding.result;
    const auto decoded = static_cast<juce::uint64> (decoding.left.size());

    if (decoding.limitReached)
        result.status = FlacResult::Status::tooLong;
    else if (decoding.badFrame || decoding.framesAfterError || result.rate <= 0.0)
        result.status = FlacResult::Status::undecodable;
    else if (decoded < result.announcedLength)
        result.status = FlacResult::Status::endedEarly;
    else if (! signatureMatches)
        result.status = FlacResult::Status::undecodable;
    else
        result.status = FlacResult::Status::complete;

    if (result.status == FlacResult::Status::complete || result.status == FlacResult::Status::endedEarly)
    {
        juce::AudioBuffer<float> samples (2, static_cast<int> (decoded));
        std::copy (decoding.left.begin(), decoding.left.end(), samples.getWritePointer (0));
        std::vector<float>().swap (decoding.left);
        std::copy (decoding.right.begin(), decoding.right.end(), samples.getWritePointer (1));
        result.samples = std::move (samples);
    }

    return std::move (result);
}
} // namespace AudioFileDecoding
