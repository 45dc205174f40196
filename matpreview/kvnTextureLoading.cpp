/*
 * Finds the file behind a material's texture path and makes a renderer image from it. Both public
 * loaders go through load, which resolves the path and then either leaves the file to the renderer
 * or decodes it and converts its pixels to floats. A texture that cannot be used comes back as a
 * null image.
 */
#include "kvnTextureLoading.h"
#include "kvnBoundedImage.h"
#include "kvnImageFileLookup.h"
#include "kvnMaterialPreviewScene.h"
#include "OdParallelFor.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QDebug>

#include <vector>

namespace
{
QImage readImage(const QString& path)
{
  // A 288-pixel thumbnail shows no difference; a huge texture would cost gigabytes.
  QString error;
  const QImage image = kvnReadBoundedImage(path, kMaxTextureSide, &error);
  if (image.isNull())
  {
    qDebug().noquote() << "The texture" << path << "is left out:" << error;
    return QImage();
  }
  // convertAndCreate reads four bytes a pixel in the order red, green, blue, alpha, so every
  // picture is brought to that layout.
  return image.convertToFormat(QImage::Format_RGBA8888);
}

pvr_image convertAndCreate(pvr_context context, const QImage& image, bool invert)
{
  const int width = image.width(), height = image.height();
  std::vector<float> pixels(size_t(width) * size_t(height) * 4);
  float* out = pixels.data();
  // Each call writes the pixels of its own column x, so parallel calls share no output element.
  odParallelFor(0, width, [&](int x) {
    for (int y = 0; y < height; ++y)
    {
      const uchar* px = image.constScanLine(y) + x * 4;
      float* dst = out + (size_t(x) + size_t(y) * size_t(width)) * 4;
      // Inversion leaves alpha alone: a byte of 128 gives 0.50196, or 0.49804 inverted.
      for (int k = 0; k < 3; ++k)
        dst[k] = invert ? 1.0f - px[k] / 255.0f : px[k] / 255.0f;
      dst[3] = px[3] / 255.0f;
    }
  }, odParallelWhen(width * height > 65536));
  const pvr_image_format format{4, PVR_COMPONENT_TYPE_FLOAT32};
  const pvr_image_desc desc{unsigned(width), unsigned(height), 1, unsigned(width) * 4, unsigned(width * height) * 4};
  pvr_image result = nullptr;
  // The renderer copies the pixels: they are freed at once.
  KVN_PVR_CHECK(pvrContextCreateImage(context, format, &desc, pixels.data(), &result));
  return result;
}

pvr_image load(pvr_context context, const QString& path, bool invert)
{
  const QString resolved = resolveTexturePath(path);
  // resolveTexturePath may return a path where nothing exists, so the file is checked again.
  // Folders and devices fail here too.
  if (resolved.isEmpty() || !QFileInfo(resolved).isFile())
    return nullptr;
  const QString suffix = QFileInfo(resolved).suffix().toLower();
  // An inverted image needs its pixels here, so it is decoded below whatever its suffix.
  if (!invert && (suffix == QLatin1String("hdr") || suffix == QLatin1String("exr")))
  {
    pvr_image image = nullptr;
    pvrContextCreateImageFromFile(context, resolved.toUtf8().constData(), &image);
    return image;
  }
  const QImage image = readImage(resolved);
  if (image.isNull())
    return nullptr;
  return convertAndCreate(context, image, invert);
}
} // namespace

QString resolveTexturePath(const QString& path)
{
  if (path.contains(QLatin1Char(',')) || path.isEmpty() || path.endsWith(QLatin1Char('/')) ||
      path.endsWith(QLatin1Char('\\')))
    return QString();
  const QString absolute = QFileInfo(path).absoluteFilePath();
  if (QFileInfo(absolute).isFile())
    return absolute;
  QString forward = path;
  forward.replace(QLatin1Char('\\'), QLatin1Char('/'));
  QString found;
  if (findImageFile(forward, found) && QFileInfo(found).isFile())
    return found;
  // Nothing was found, yet the result is not empty: "sub\none.png" comes back as "sub/none.png".
  return forward;
}

pvr_image loadTextureImage(pvr_context context, const QString& path) { return load(context, path, false); }

pvr_image loadInvertedTextureImage(pvr_context context, const QString& path) { return load(context, path, true); }
