// Box blurs of 8-bit and 32-bit surfaces. Each blur reads an edge-extended
// copy of the picture (the base) held in a work surface: the picture sits
// at (m, m) inside it, and the m rows and columns around it repeat the
// picture's edge pixels, so that the box never reads outside a picture.
// For a box of size s the margin m is max (s, 9) / 2.
//
// The blurs keep one sum per base column over the rows of the box and a
// running sum along each output row, so their cost does not depend on the
// size of the box.
#pragma once

class FCVSurface;
class FCVSurface24;

// The width added to a picture for its base: 8 below size 9, else the size
// with its lowest bit cleared.
int blurMargin(int size);
// The picture's size plus blurMargin (size) each way.
void paddedSize(const FCVSurface24& surface, int size, int& width, int& height);
void paddedSize(const FCVSurface& surface, int size, int& width, int& height);
// Re-creates the surface at the size only when its size differs (the 8-bit
// one without fill).
void fitSurface24(FCVSurface24& surface, int width, int height);
void fitSurface8(FCVSurface& surface, int width, int height);
// Makes the work surface the base of the source for a box of that size.
void copyWithEdges24(FCVSurface24& work, const FCVSurface24& source, int size);
void copyWithEdges8(FCVSurface& work, const FCVSurface& source, int size);
// Blurs the surface in place with a size × size box: output (x, y) is the
// truncated mean of the picture pixels of columns x − k .. x − k + size − 1
// and rows y − k .. y − k + size − 1, k = size / 2, per colour channel (the
// fourth byte of a 32-bit pixel stays). The base is captured from the
// surface when refresh is asked or the work surface does not have this
// size's padded size; otherwise the base captured earlier is blurred again.
// Size 1 or less: with a base of margin 4 in the work surface and no
// refresh, the picture is put back from it; otherwise the base is captured
// and the surface left as it is.
void boxBlur24(FCVSurface24& surface, FCVSurface24& work, int size, bool refresh);
void boxBlur8(FCVSurface& surface, FCVSurface& work, int size, bool refresh);
// Box-blurs each surface given through a temporary work surface; nothing
// for a size below 1.
void blurSurface(int size, FCVSurface24* surface24, FCVSurface* surface8);
