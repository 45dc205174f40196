// A picture file's bytes read for their format and size as the 3D PDF's
// textures take them: a picture given is one the header names, within the
// reader's bounds; a refused one leaves the picture as it was.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "OdPrcFile.h"

int kvnFuzzPictureSize(const uint8_t* data, size_t size)
{
  OdPrcPicture picture;
  picture.format = OdPrcPicture::kGreyBytes;
  picture.uncompressedFile = 3;
  const bool read = odPrcPictureOfFile(data, size, picture);
  if (picture.uncompressedFile != 3)
    kvnFuzzFail("the picture's file changed");
  if (!read)
  {
    if (picture.format != OdPrcPicture::kGreyBytes || picture.width || picture.height)
      kvnFuzzFail("a refused file changed the picture");
    return 0;
  }
  if (picture.format != OdPrcPicture::kPng && picture.format != OdPrcPicture::kJpeg)
    kvnFuzzFail("a format of neither header");
  if (!picture.width || !picture.height || picture.width > 16384 || picture.height > 16384)
    kvnFuzzFail("a size out of the reader's bounds");
  if (size < 4 || (picture.format == OdPrcPicture::kJpeg && (data[0] != 0xFF || data[1] != 0xD8)))
    kvnFuzzFail("a JPEG without its start");
  return 0;
}
