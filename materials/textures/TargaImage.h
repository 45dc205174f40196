#ifndef TARGA_IMAGE_H
#define TARGA_IMAGE_H

// A reader of Truevision TGA files (with the version 2 footer and extension
// area). Only 16-bit pixels are turned into an image; the other depths are
// read up to their pixels and give no image, so a caller keeps such a file
// as it is. Every failure throws std::runtime_error with a fixed message.
#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QVector>

#include <cstdint>

struct TargaExtensionArea
{
  quint16 extensionSize = 0;
  QString authorName;
  QString authorComment;
  QDateTime dateTime;
  QString jobName;
  qint64 jobSeconds = 0;
  QString softwareId;
  QString softwareVersion;
  quint32 keyColor = 0;
  quint16 pixelAspectNumerator = 0, pixelAspectDenominator = 0;
  quint16 gammaNumerator = 0, gammaDenominator = 0;
  quint32 colorCorrectionOffset = 0, postageStampOffset = 0, scanLineOffset = 0;
  int attributesType = 0;
  QVector<quint32> scanLineTable;
  QVector<quint16> colorCorrectionTable;  // 256 entries of four values, as far as the file holds them
};

class TargaImage
{
public:
  // Images above this many pixels are refused: far more than any texture.
  static constexpr qint64 kMaxPixels = qint64(1) << 28;

  explicit TargaImage(const QString& path);

  void clear();

  const QString& filePath() const { return m_filePath; }
  quint8 idLength() const { return m_idLength; }
  int colorMapType() const { return m_colorMapType; }
  int imageType() const { return m_imageType; }
  quint16 colorMapFirstEntry() const { return m_colorMapFirstEntry; }
  quint16 colorMapLength() const { return m_colorMapLength; }
  int colorMapEntrySize() const { return m_colorMapEntrySize; }
  quint16 xOrigin() const { return m_xOrigin; }
  quint16 yOrigin() const { return m_yOrigin; }
  quint16 width() const { return m_width; }
  quint16 height() const { return m_height; }
  int pixelDepth() const { return m_pixelDepth; }
  int topToBottom() const { return m_topToBottom; }
  int rightToLeft() const { return m_rightToLeft; }
  int alphaBits() const { return m_alphaBits; }
  const QString& imageId() const { return m_imageId; }
  const QVector<QColor>& colorMap() const { return m_colorMap; }
  const TargaExtensionArea& extensionArea() const { return m_extension; }
  quint32 extensionAreaOffset() const { return m_extensionOffset; }
  quint32 developerDirectoryOffset() const { return m_developerOffset; }
  int formatVersion() const { return m_formatVersion; }
  const QImage& image() const { return m_image; }
  // Where the pixel data begins.
  qint64 pixelDataOffset() const;

private:
  void readFooter();
  void readHeader();
  void readExtensionArea();
  void readPixels16();
  [[noreturn]] void fail(const char* message);

  QByteArray m_data;
  QString m_filePath;
  quint8 m_idLength = 0;
  int m_colorMapType = 0;
  int m_imageType = 0;
  quint16 m_colorMapFirstEntry = 0;
  quint16 m_colorMapLength = 0;
  int m_colorMapEntrySize = 0;
  quint16 m_xOrigin = 0, m_yOrigin = 0;
  quint16 m_width = 0, m_height = 0;
  int m_pixelDepth = 0;
  int m_topToBottom = -1;
  int m_rightToLeft = -1;
  int m_alphaBits = 0;
  QString m_imageId;
  QVector<QColor> m_colorMap;
  TargaExtensionArea m_extension;
  quint32 m_extensionOffset = 0;
  quint32 m_developerOffset = 0;
  int m_formatVersion = 0;
  QImage m_image;
};

// The image of a TGA file and its channel count (pixel depth / 8); throws
// what TargaImage throws.
QImage readTgaImage(const QString& path, int& channels);
// Never throws: a null image and ok false on failure; channels only set on success.
QImage loadTgaFile(const char* utf8Path, bool& ok, int& channels);

#endif
