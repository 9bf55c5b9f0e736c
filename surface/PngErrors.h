// How libpng's failures reach the engine: an error jumps back to the call
// that armed the jump (setjmp on png_jmpbuf), which then reports failure;
// warnings are dropped. Nothing is printed and the process never ends.
#pragma once

#include <png.h>

namespace surface {

[[noreturn]] void failPng(png_structp png, png_const_charp message);
void ignorePngWarning(png_structp png, png_const_charp message);

}  // namespace surface
