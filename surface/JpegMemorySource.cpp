/*
 * Feeds libjpeg from one block of memory that is complete from the start. Setup installs the
 * callbacks and points the source at the data; libjpeg then consumes the bytes by moving
 * next_input_byte and bytes_in_buffer itself. Setup needs a created decompressor, whose pool it
 * draws on.
 */
#include "surface/JpegMemorySource.h"

// libjpeg's message codes and error macros; jpeglib.h must come first.
#include <jerror.h>

namespace {

void initSource(j_decompress_ptr) {}

void termSource(j_decompress_ptr) {}

// Called only when every byte has been consumed: the data has run out.
boolean fillInput(j_decompress_ptr decompressor) {
    // ERREXIT goes through libjpeg's error_exit, which must not return; the return below it just
    // satisfies the signature.
    ERREXIT(decompressor, JERR_INPUT_EOF);
    return FALSE;
}

void skipInput(j_decompress_ptr decompressor, long count) {
    if (count <= 0) return;
    jpeg_source_mgr* source = decompressor->src;
    const auto wanted = static_cast<std::size_t>(count);
    // With 10 bytes left, a skip of 50 moves 10, so the count cannot wrap below zero.
    const std::size_t skipped = wanted < source->bytes_in_buffer ? wanted : source->bytes_in_buffer;
    source->next_input_byte += skipped;
    source->bytes_in_buffer -= skipped;
}

}  // namespace

void jpegMemorySourceSetup(j_decompress_ptr decompressor, const void* data, std::size_t size) {
    if (decompressor->src == nullptr) {
        decompressor->src = static_cast<jpeg_source_mgr*>((*decompressor->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(decompressor), JPOOL_PERMANENT, sizeof(jpeg_source_mgr)));
    }
    jpeg_source_mgr* source = decompressor->src;
    source->init_source = initSource;
    source->fill_input_buffer = fillInput;
    source->skip_input_data = skipInput;
    source->resync_to_restart = jpeg_resync_to_restart;
    source->term_source = termSource;
    source->next_input_byte = static_cast<const JOCTET*>(data);
    source->bytes_in_buffer = size;
}
