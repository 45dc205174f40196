// The stand-in's own image file loader: OpenEXR for ".exr", stb_image for
// Radiance ".hdr" (each when the build has it), the toolkit's readers for
// the rest. Every failure answers a status.
#include "PvrObjects.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QString>

#include <limits>

#ifdef KVN_PVR_HAVE_OPENEXR
#include <ImfArray.h>
#include <ImfRgbaFile.h>
#endif
#ifdef KVN_PVR_HAVE_STB
#include <stb/stb_image.h>
#endif

namespace pvr
{
namespace
{
constexpr unsigned kMaxSide = 16384;

#ifdef KVN_PVR_HAVE_OPENEXR
pvr_status loadExr(const std::string& path, Image& image)
{
  try
  {
    Imf::RgbaInputFile file(path.c_str());
    const Imath::Box2i window = file.dataWindow();
    const long width = long(window.max.x) - window.min.x + 1, height = long(window.max.y) - window.min.y + 1;
    if (width <= 0 || height <= 0 || width > long(kMaxSide) || height > long(kMaxSide))
      return PVR_ERROR_UNSUPPORTED;
    Imf::Array2D<Imf::Rgba> pixels(height, width);
    file.setFrameBuffer(&pixels[0][0] - window.min.x - window.min.y * width, 1, size_t(width));
    file.readPixels(window.min.y, window.max.y);
    image.width = unsigned(width);
    image.height = unsigned(height);
    image.rgba.resize(size_t(width) * size_t(height) * 4);
    for (long y = 0; y < height; ++y)
      for (long x = 0; x < width; ++x)
      {
        const Imf::Rgba& p = pixels[y][x];
        float* dst = &image.rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
        const float values[4] = {float(p.r), float(p.g), float(p.b), float(p.a)};
        for (int k = 0; k < 4; ++k)
          dst[k] = std::isfinite(values[k]) ? values[k] : 0.0f;
      }
    return PVR_SUCCESS;
  }
  catch (...)
  {
    return PVR_ERROR_IO;
  }
}
#endif

#ifdef KVN_PVR_HAVE_STB
pvr_status loadHdr(const std::string& path, Image& image)
{
  int width = 0, height = 0, components = 0;
  // Radiance files only: the other formats go through Qt's readers.
  if (!stbi_is_hdr(path.c_str()) || !stbi_info(path.c_str(), &width, &height, &components) || width <= 0 || height <= 0 ||
      unsigned(width) > kMaxSide || unsigned(height) > kMaxSide)
    return PVR_ERROR_IO;
  float* pixels = stbi_loadf(path.c_str(), &width, &height, &components, 4);
  if (!pixels)
    return PVR_ERROR_IO;
  image.width = unsigned(width);
  image.height = unsigned(height);
  image.rgba.assign(pixels, pixels + size_t(width) * size_t(height) * 4);
  stbi_image_free(pixels);
  for (float& v : image.rgba)
    if (!std::isfinite(v))
      v = 0;
  return PVR_SUCCESS;
}
#endif

pvr_status loadWithToolkit(const QString& path, Image& image)
{
  QImageReader reader(path);
  const QSize size = reader.size();
  if (size.isValid() && (unsigned(size.width()) > kMaxSide || unsigned(size.height()) > kMaxSide))
    return PVR_ERROR_UNSUPPORTED;
  QImage read;
  if (!reader.read(&read))
    return reader.error() == QImageReader::FileNotFoundError ? PVR_ERROR_IO : PVR_ERROR_UNSUPPORTED;
  const QImage rgba = read.convertToFormat(QImage::Format_RGBA8888);
  image.width = unsigned(rgba.width());
  image.height = unsigned(rgba.height());
  image.rgba.resize(size_t(image.width) * image.height * 4);
  for (unsigned y = 0; y < image.height; ++y)
  {
    const uchar* line = rgba.constScanLine(int(y));
    for (unsigned x = 0; x < image.width * 4; ++x)
      image.rgba[size_t(y) * image.width * 4 + x] = line[x] / 255.0f;
  }
  return PVR_SUCCESS;
}
} // namespace

pvr_status loadImageFile(const std::string& path, Image& image)
{
  const QString qpath = QString::fromStdString(path);
  const QFileInfo info(qpath);
  if (!info.isFile() || !info.isReadable())
    return PVR_ERROR_IO;
  const QString suffix = info.suffix().toLower();
  if (suffix == QLatin1String("exr"))
  {
#ifdef KVN_PVR_HAVE_OPENEXR
    return loadExr(path, image);
#else
    return PVR_ERROR_UNSUPPORTED;
#endif
  }
  if (suffix == QLatin1String("hdr"))
  {
#ifdef KVN_PVR_HAVE_STB
    return loadHdr(path, image);
#else
    return PVR_ERROR_UNSUPPORTED;
#endif
  }
  return loadWithToolkit(qpath, image);
}
} // namespace pvr
