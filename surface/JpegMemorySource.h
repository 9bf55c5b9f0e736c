// The source through which libjpeg reads a JPEG held in memory. A read
// past the end is a fatal error (libjpeg's error exit with JERR_INPUT_EOF):
// a file cut short fails where its data ends instead of being decoded to
// its last row from filler, so a damaged file costs no more than its bytes.
// A skip past the end stops at the end.
#pragma once

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

// Points the decompressor at size bytes of data, which must outlive the
// decoding. The source manager is allocated from the decompressor's
// permanent pool the first time and reused afterwards.
void jpegMemorySourceSetup(j_decompress_ptr decompressor, const void* data, std::size_t size);
