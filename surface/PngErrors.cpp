/*
 * Discards libpng's messages; an error makes the armed setjmp return 1.
 */
#include "surface/PngErrors.h"

namespace surface {

void failPng(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void ignorePngWarning(png_structp, png_const_charp) {}

}  // namespace surface
