// The kind of picture a file holds, told from its first bytes. The picture
// loaders ask this one function before they pick a reader.
#pragma once

class FCFile;

namespace surface {

// Picture kind codes.
inline constexpr int kPicturePlugIn = 0;
inline constexpr int kPictureMcg = 1;
inline constexpr int kPictureGyu = 3;
inline constexpr int kPicturePng = 4;
inline constexpr int kPictureJpeg = 5;
inline constexpr int kPictureBmp = 6;
inline constexpr int kPictureUnknown = 240;

// The kind of the picture that begins at the file's position: GYU for the
// GYU magic, BMP for "BM", unknown for anything else and for a closed file.
// The position is left where it was.
int probePictureKind(FCFile& file);

}  // namespace surface
