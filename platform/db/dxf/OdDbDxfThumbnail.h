#ifndef OD_DB_DXF_THUMBNAIL_H
#define OD_DB_DXF_THUMBNAIL_H

// The preview picture of a DXF file, its THUMBNAILIMAGE section (after
// OBJECTS, from the 2000 generation on): group 90 the length of a BMP
// picture without the BMP file's own 14-byte header (a device-independent
// bitmap: its info header, colours and pixels), groups 310 its bytes in
// hexadecimal, at most 127 a group. The drawing keeps the picture as a whole
// BMP file (its preview, OdDbDatabase::thumbnailBitmap), as the drawing
// format keeps a preview, and decodes it nowhere: whoever shows it reads it
// within a bound like any picture from outside.
#include "OdDbDatabase.h"

#include <cstddef>

namespace OdDbDxfWriting
{
class TextFiler;
}

namespace OdDbDxfThumbnail
{
// The BMP file of a bitmap of n bytes (a file header made before them);
// false, with the reason, when its info header is not one of a picture
// whose colours and pixels all lie in the n bytes.
bool bmpOfBitmap(const OdUInt8* p, size_t n, OdBinaryData& bmp, OdString& why);

// The bitmap of a preview that is a sound BMP file (its bytes after the file
// header); false for any other preview (none, a PNG).
bool bitmapOfPreview(const OdBinaryData& preview, const OdUInt8*& p, size_t& n);

// The section of the drawing's preview, when it is a BMP picture; nothing
// otherwise (a DXF file holds BMP pictures only).
void write(OdDbDxfWriting::TextFiler& f, const OdBinaryData& preview);
} // namespace OdDbDxfThumbnail

#endif
