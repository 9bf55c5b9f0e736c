// Mutation fuzzing of the decoders: streams that were valid are damaged in
// many small ways and decoded into buffers of exactly the capacity given,
// with input buffers of exactly the stream length, so that the address
// sanitizer catches any read or write outside them.
#include <gtest/gtest.h>

#include <random>

#include "foundation/FCCompress.h"
#include "foundation/tests/CompressTestSupport.h"

using namespace compress_test;

namespace {

// Applies one to four edits to its own copy of the stream, so the caller's valid stream can be
// damaged afresh on each iteration. The edits build on each other: each picks its position in what
// the last one left.
Bytes mutate(Bytes stream, std::mt19937& gen) {
    const unsigned edits = 1 + gen() % 4;
    for (unsigned e = 0; e < edits; ++e) {
        // A cut at position 0 empties the stream, and taking a remainder by a size of 0 is
        // undefined, so an empty stream regrows by one byte first.
        if (stream.empty()) {
            stream.push_back(static_cast<pf::BYTE>(gen()));
            continue;
        }
        const std::size_t at = gen() % stream.size();
        switch (gen() % 5) {
        case 0:
            stream[at] ^= static_cast<pf::BYTE>(1u << (gen() % 8));
            break;
        case 1:
            stream[at] = static_cast<pf::BYTE>(gen());
            break;
        case 2:
            stream.resize(at);
            break;
        case 3: {
            const std::size_t n = std::min<std::size_t>(1 + gen() % 16, stream.size() - at);
            // The slice is copied out because vector::insert must not be given a range from the
            // vector it grows. The insert position may equal the size, which appends.
            const Bytes slice(stream.begin() + static_cast<long>(at), stream.begin() + static_cast<long>(at + n));
            stream.insert(stream.begin() + static_cast<long>(gen() % (stream.size() + 1)), slice.begin(), slice.end());
            break;
        }
        default: {
            const std::size_t n = std::min<std::size_t>(1 + gen() % 16, stream.size() - at);
            stream.erase(stream.begin() + static_cast<long>(at), stream.begin() + static_cast<long>(at + n));
            break;
        }
        }
    }
    return stream;
}

TEST(CompressFuzz, DamagedStreamsNeverLeaveTheirBuffers) {
    FCCompress codec;
    const Bytes inputs[] = {textLikeBytes(3000, 21), runHeavyBytes(3000, 22), randomBytes(400, 23),
                            Bytes(2000, 0xFE)};
    std::mt19937 gen(2024);
    for (int mode : {0, 1, 2, 3}) {
        std::vector<Bytes> streams;
        // Modes 0, 1 and 2 all decode streams encoded with mode 0; mode 3 gets streams of its own.
        for (const Bytes& input : inputs) streams.push_back(encodeStream(codec, input, mode == 3 ? 3 : 0));
        int failures = 0;
        for (int i = 0; i < 3000; ++i) {
            const std::size_t which = gen() % std::size(inputs);
            const Bytes damaged = mutate(streams[which], gen);
            // Capacity: the original size, or a little less or more.
            const std::size_t capacity = inputs[which].size() - 8 + gen() % 16;
            int result = 0;
            // The decoded bytes are dropped. Only the result code and the accesses made on the way
            // matter, since damaged input has no expected output.
            decodeInto(codec, damaged, capacity, mode, &result);
            ASSERT_TRUE(result == FCCompress::kDecodeFailed || (result >= 0 && result <= static_cast<int>(capacity)))
                << "mode " << mode << " iteration " << i << " result " << result;
            if (result == FCCompress::kDecodeFailed) ++failures;
        }
        // At least one stream per mode has to be refused; otherwise the damage would not be
        // reaching the decoder's error paths.
        EXPECT_GT(failures, 0) << "mode " << mode;
    }
}

TEST(CompressFuzz, ArbitraryBytesNeverLeaveTheirBuffers) {
    FCCompress codec;
    std::mt19937 gen(77);
    for (int i = 0; i < 4000; ++i) {
        // Lengths run from 0 to 299 and capacities from 0 to 2999, so empty input and an empty
        // output buffer are both possible. The four modes share each stream and capacity.
        const Bytes stream = randomBytes(gen() % 300, static_cast<std::uint32_t>(gen()));
        const std::size_t capacity = gen() % 3000;
        for (int mode : {0, 1, 2, 3}) {
            int result = 0;
            decodeInto(codec, stream, capacity, mode, &result);
            ASSERT_TRUE(result == FCCompress::kDecodeFailed || (result >= 0 && result <= static_cast<int>(capacity)))
                << "mode " << mode << " iteration " << i;
        }
    }
}

}  // namespace
