#ifndef KVN_BOUNDED_IMAGE_H
#define KVN_BOUNDED_IMAGE_H

// Pictures of outside files read within a stated bound. The size is read
// from the file's header first; a picture is refused, before anything is
// decoded, when its size cannot be read, when a side is longer than
// kvnMaxImageSide, or when the decoder would hold more than
// kvnMaxDecodedImagePixels pixels (a baseline JPEG or an SVG decodes at the
// scaled size; a progressive JPEG holds its whole picture's coefficients, and
// every other format decodes whole before it is scaled). The pictures that a
// picture holds or names, which their decoders decode whole (an icon's
// entries, an SVG's images inline or in files, an MNG's images), are bound as
// pictures read whole, each and together, before anything is decoded, also
// where the size alone is read. A path that names no regular file (a FIFO, a
// device) is refused before it is opened, also where an SVG names it.
#include <QByteArray>
#include <QImage>
#include <QIODevice>
#include <QSize>
#include <QString>

#include <limits>

constexpr int kvnMaxImageSide = 65535;
// 8192 x 8192: 256 MiB at four bytes a pixel.
constexpr qint64 kvnMaxDecodedImagePixels = qint64(8192) * 8192;
// The side bound of a size read alone by a caller that keeps no pixel (the
// size an image definition or a catalog entry records).
constexpr int kvnAnyImageSide = std::numeric_limits<int>::max();
// The longest side of an opacity mask made of a texture's alpha channel.
constexpr int kvnOpacityMaskMaxSide = 4096;

// The picture, no side longer than maxSide (the aspect kept); a null image
// with the reason in *error when it is refused or does not read. maxPixels,
// when given, also refuses a picture whose own size holds more pixels.
QImage kvnReadBoundedImage(const QString& path, int maxSide, QString* error = nullptr, qint64 maxPixels = 0);
// The same turned upright as the file says (a photo's orientation).
QImage kvnReadBoundedImageUpright(const QString& path, int maxSide, QString* error = nullptr);
// The picture of the path scaled to fit the box (the aspect kept, larger or
// smaller), read within the bound and decoded no larger than the box where
// the format allows; null with the reason as above.
QImage kvnReadBoundedImageFitted(const QString& path, const QSize& box, QString* error = nullptr,
                                 qint64 maxPixels = 0);
// The size of the picture from its header alone, for a caller that needs no
// pixel: nothing is decoded, so only the side bound applies and pictures of
// tens of thousands of pixels on a side read. Invalid with the reason in
// *error when the header does not read, a side is longer than maxSide, or
// the pictures it holds pass their bound. A caller that keeps the size alone
// (a catalog's original size) may allow longer sides: the pictures a picture
// holds, which its decoder decodes to tell its size, stay bound all the same.
QSize kvnReadBoundedImageSize(const QString& path, QString* error = nullptr, int maxSide = kvnMaxImageSide);
// The same of a picture read from the device at its position, or held in
// bytes; format names the decoder to try first, empty to tell it from the
// content.
QImage kvnReadBoundedImage(QIODevice* device, int maxSide, QString* error = nullptr,
                           const QByteArray& format = QByteArray());
QImage kvnReadBoundedImageData(const QByteArray& bytes, int maxSide, QString* error = nullptr,
                               const QByteArray& format = QByteArray());

#endif
