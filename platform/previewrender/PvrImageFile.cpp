// The stand-in's own image file loader: OpenEXR for ".exr", stb_image for
// Radiance ".hdr" (each when the build has it), the toolkit's readers for
// the rest. Every failure answers a status.
#include "PvrObjects.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QString>

#include <algorithm>
#include <cmath>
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
// The largest image read: an environment map of the largest side.
constexpr size_t kMaxArea = size_t(kMaxSide) * (kMaxSide / 2);

bool tooLarge(size_t width, size_t height)
{
  return width > kMaxSide || height > kMaxSide || width * height > kMaxArea;
}

#ifdef KVN_PVR_HAVE_OPENEXR
pvr_status loadExr(const std::string& path, Image& image)
{
  try
  {
    Imf::RgbaInputFile file(path.c_str());
    const Imath::Box2i window = file.dataWindow();
    const long width = long(window.max.x) - window.min.x + 1, height = long(window.max.y) - window.min.y + 1;
    if (width <= 0 || height <= 0 || tooLarge(size_t(width), size_t(height)))
      return PVR_ERROR_UNSUPPORTED;
    Imf::Array2D<Imf::Rgba> pixels(height, width);
    file.setFrameBuffer(&pixels[0][0] - window.min.x - window.min.y * width, 1, size_t(width));
    file.readPixels(window.min.y, window.max.y);
    image.width = unsigned(width);
    image.height = unsigned(height);
    image.rgba.assign(size_t(width) * size_t(height) * 4, 0.0f);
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
// The fewest bytes a Radiance scan line of that width can take: run-length
// encoded, four bytes of head and two bytes per run of 127 of each component;
// flat below 8 pixels, four bytes each.
size_t leastScanLineBytes(size_t width)
{
  return width < 8 ? width * 4 : 4 + 4 * 2 * ((width + 126) / 127);
}

pvr_status loadHdr(const std::string& path, Image& image)
{
  // The file is read once; a size it cannot hold is refused before decoding.
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly))
    return PVR_ERROR_IO;
  const size_t leastHeader = 20;
  if (file.size() > qint64(kMaxArea) * 16 + 4096)
    return PVR_ERROR_UNSUPPORTED;
  QByteArray bytes = file.readAll();
  if (bytes.size() != file.size())
    return PVR_ERROR_IO;
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.constData());
  int width = 0, height = 0, components = 0;
  // Radiance files only: the other formats go through Qt's readers.
  if (!stbi_is_hdr_from_memory(data, bytes.size()) ||
      !stbi_info_from_memory(data, bytes.size(), &width, &height, &components) || width <= 0 || height <= 0)
    return PVR_ERROR_IO;
  if (tooLarge(size_t(width), size_t(height)) ||
      leastHeader + leastScanLineBytes(size_t(width)) * size_t(height) > size_t(bytes.size()))
    return PVR_ERROR_UNSUPPORTED;
  float* pixels = stbi_loadf_from_memory(data, bytes.size(), &width, &height, &components, 4);
  bytes = QByteArray();
  if (!pixels)
    return PVR_ERROR_IO;
  // The decoder's picture becomes the image's, cleaned where it lies.
  const size_t count = size_t(width) * size_t(height) * 4;
  for (size_t k = 0; k < count; ++k)
    if (!std::isfinite(pixels[k]))
      pixels[k] = 0.0f;
  image.width = unsigned(width);
  image.height = unsigned(height);
  image.rgba.adopt(pixels, count, &stbi_image_free);
  return PVR_SUCCESS;
}
#endif

// Formats whose decoders decode the pictures they hold whole, even to tell
// their size (an icon's entries, an SVG's images, an MNG's): the stand-in
// reads none of them, as the renderer it stands in for.
bool holdsPictures(const QByteArray& format)
{
  return format == "ico" || format == "cur" || format == "svg" || format == "svgz" || format == "mng";
}

pvr_status loadWithToolkit(const QString& path, Image& image)
{
  QImageReader reader(path);
  if (holdsPictures(reader.format().toLower()))
    return PVR_ERROR_UNSUPPORTED;
  const QSize size = reader.size();
  if (size.isValid() && tooLarge(size_t(std::max(size.width(), 0)), size_t(std::max(size.height(), 0))))
    return PVR_ERROR_UNSUPPORTED;
  QImage read;
  if (!reader.read(&read))
    return reader.error() == QImageReader::FileNotFoundError ? PVR_ERROR_IO : PVR_ERROR_UNSUPPORTED;
  const QImage rgba = read.convertToFormat(QImage::Format_RGBA8888);
  image.width = unsigned(rgba.width());
  image.height = unsigned(rgba.height());
  image.rgba.assign(size_t(image.width) * image.height * 4, 0.0f);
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
