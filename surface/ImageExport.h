// The writers of saving a surface by image type, shared by the 8-bit and
// the 32-bit surfaces through the picture format table
// (surface/PictureFormat.h).
#pragma once


namespace surface {

struct PictureSave;

// GYU: the picture with the attached alpha plane inside the file, the code
// as the key, the request's options and text.
bool saveGyuExport(const PictureSave& save);
// PNG: the picture at the path, replacing a file there, in the colour type
// of the format: 2 for 4, 3 for 68, 6 for 132. For 4 and 68 the alpha file,
// when asked for, follows as a palette PNG at the alpha path. True when
// every file was written.
bool savePngExport(const PictureSave& save);
// BMP: the picture, then the alpha file when asked for, their rows
// scrambled with a code other than 0; raises as the surfaces' saveBmp
// does, else true.
bool saveBmpExport(const PictureSave& save);

}  // namespace surface
