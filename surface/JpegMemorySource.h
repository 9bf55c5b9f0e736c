// The source through which libjpeg reads a JPEG held in memory. Reading
// past the end gives libjpeg an end-of-image marker, so a file cut short
// decodes up to where it ends; a skip past the end stops at the end.
#pragma once

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

// Points the decompressor at size bytes of data, which must outlive the
// decoding. The source manager is allocated from the decompressor's
// permanent pool the first time and reused afterwards.
void jpegMemorySourceSetup(j_decompress_ptr decompressor, const void* data, std::size_t size);
