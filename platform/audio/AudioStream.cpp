/*
 * Decodes sound bytes in memory through libsndfile, whose virtual I/O callbacks treat an Impl as
 * if it were a file. OpenBytes builds the stream and copies the header's shape into it; Open adds
 * shared ownership of the bytes on top. After that, Read and Seek move one shared decoder
 * position, so the result of a Read depends on the calls before it.
 */
#include "platform/audio/AudioStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <sndfile.h>

namespace Engine {

/// libsndfile reads through these callbacks, so the bytes never touch the disk again.
struct AudioStream::Impl {
    std::shared_ptr<const EncodedAudio> owner;  // keeps the bytes alive when the stream owns them
    std::span<const std::uint8_t> bytes;
    sf_count_t position = 0;
    SNDFILE* file = nullptr;

    // Closing happens in the destructor body, before the members are destroyed, so the bytes and
    // position are still there while libsndfile closes.
    ~Impl() {
        if (file) {
            sf_close(file);
        }
    }

    static Impl& Of(void* user) { return *static_cast<Impl*>(user); }

    static sf_count_t Length(void* user) { return static_cast<sf_count_t>(Of(user).bytes.size()); }

    static sf_count_t Seek(sf_count_t offset, int whence, void* user) {
        Impl& self = Of(user);
        const auto size = static_cast<sf_count_t>(self.bytes.size());
        sf_count_t target = offset;
        if (whence == SEEK_CUR) {
            target = self.position + offset;
        } else if (whence == SEEK_END) {
            target = size + offset;
        }
        // A target equal to size is allowed and means the end of the data. For 100 bytes, SEEK_END
        // with -10 goes to 90, while SEEK_END with 1 is refused and leaves the position alone.
        if (target < 0 || target > size) {
            return -1;
        }
        self.position = target;
        return target;
    }

    static sf_count_t Read(void* out, sf_count_t count, void* user) {
        Impl& self = Of(user);
        const auto size = static_cast<sf_count_t>(self.bytes.size());
        // Seek keeps position between 0 and size, so the upper bound is never negative. With 100
        // bytes and position 90, a request for 64 copies 10, and the next one returns 0 as the end
        // of the data.
        const sf_count_t n = std::clamp<sf_count_t>(count, 0, size - self.position);
        if (n > 0) {
            std::memcpy(out, self.bytes.data() + self.position, static_cast<std::size_t>(n));
            self.position += n;
        }
        return n;
    }

    static sf_count_t Write(const void*, sf_count_t, void*) { return 0; }

    static sf_count_t Tell(void* user) { return Of(user).position; }
};

AudioStream::AudioStream(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

AudioStream::~AudioStream() = default;

std::unique_ptr<AudioStream> AudioStream::OpenBytes(std::span<const std::uint8_t> bytes, std::string* error) {
    auto impl = std::make_unique<Impl>();
    // The bytes must be set before sf_open_virtual, which already reads the header through the
    // callbacks.
    impl->bytes = bytes;
    SF_VIRTUAL_IO io{&Impl::Length, &Impl::Seek, &Impl::Read, &Impl::Write, &Impl::Tell};
    SF_INFO info{};
    impl->file = sf_open_virtual(&io, SFM_READ, &info, impl.get());
    if (!impl->file) {
        if (error) {
            *error = sf_strerror(nullptr);
        }
        return nullptr;
    }
    // Normalised floats in [-1, 1] whatever the file stores, so every clip mixes alike.
    sf_command(impl->file, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    // Moving the unique_ptr leaves the Impl at the same address, which matters because libsndfile
    // holds that address as its user pointer.
    std::unique_ptr<AudioStream> stream(new AudioStream(std::move(impl)));
    stream->channels_ = info.channels;
    stream->frequency_ = info.samplerate;
    stream->frames_ = info.frames > 0 ? static_cast<std::size_t>(info.frames) : 0;
    return stream;
}

std::unique_ptr<AudioStream> AudioStream::Open(std::shared_ptr<const EncodedAudio> audio,
                                               std::string* error) {
    if (!audio) {
        if (error) {
            *error = "no sound";
        }
        return nullptr;
    }
    auto stream = OpenBytes(audio->bytes, error);
    if (stream) {
        // The stream's span points into the vector inside *audio. Moving the shared_ptr does not
        // move that vector, and the owner now keeps it alive as long as the stream.
        stream->impl_->owner = std::move(audio);
    }
    return stream;
}

std::size_t AudioStream::Read(std::span<float> out) {
    if (channels_ <= 0) {
        return 0;
    }
    // Asks for whole frames only: 1025 floats of stereo give 512 frames, and the last float stays
    // untouched.
    const auto wanted = static_cast<sf_count_t>(out.size() / static_cast<std::size_t>(channels_));
    const sf_count_t frames = wanted > 0 ? sf_readf_float(impl_->file, out.data(), wanted) : 0;
    if (frames <= 0) {
        return 0;
    }
    const std::size_t count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels_);
    for (std::size_t i = 0; i < count; ++i) {
        const float sample = out[i];
        out[i] = std::isfinite(sample) ? std::clamp(sample, -1.0f, 1.0f) : 0.0f;
    }
    return static_cast<std::size_t>(frames);
}

bool AudioStream::Seek(std::size_t frame) {
    // Without an announced length there is nothing to clamp to, so the frame goes to libsndfile as
    // given.
    const std::size_t target = frames_ > 0 ? std::min(frame, frames_) : frame;
    return sf_seek(impl_->file, static_cast<sf_count_t>(target), SEEK_SET) >= 0;
}

bool AudioStream::failed() const {
    return sf_error(impl_->file) != SF_ERR_NO_ERROR;
}

std::string AudioStream::errorText() const {
    return sf_strerror(impl_->file);
}

}  // namespace Engine
