#ifndef KVN_IMAGE_WORLD_FILE_OBJECT_H
#define KVN_IMAGE_WORLD_FILE_OBJECT_H

// The georeference of a raster image from the world file beside it: the six
// affine parameters (X = A·x + B·row + C, Y = D·x + E·row + F), the image
// size in pixels and whether rows count from the bottom. Filed inside the
// terrain border; read by the image insertion.
#include "OdGePoint2d.h"
#include "OdString.h"

#include <QString>

class OdDbDwgFiler;

class kvnImageWorldFileObject
{
public:
  void clear();
  // The parameters in world-file line order (A, D, B, E, C, F).
  void setParameters(double a, double d, double b, double e, double c, double f);

  // The world file of an image: its canonical folder, the base name up to the
  // first dot and the extension from the suffix's first and last characters
  // and "w" (or "W" for an upper-case suffix). Empty when the image's folder
  // does not exist or the path has no suffix.
  static QString worldFileName(const QString& imagePath);
  // False, and nothing changed, without a world file that opens; missing lines
  // keep their values, a line that is no number reads as 0.
  bool load(const QString& imagePath);
  // The world file as six finite numbers, the pixel sizes A and E not zero;
  // false, with the reason and nothing changed, for any other file.
  bool loadChecked(const QString& imagePath, QString& reason);
  // Writes the six lines, replacing the file only when complete.
  bool save(const QString& imagePath) const;

  bool pixelToModel(const OdGePoint2d& pixel, OdGePoint2d& model) const;
  bool modelToPixel(const OdGePoint2d& model, OdGePoint2d& pixel) const;
  double pixelsForDistance(double distance) const;
  bool scalePixelSize(double sx, double sy);

  void setImageSize(int width, int height, bool flipY);
  OdGePoint2d pixelSize() const { return OdGePoint2d(m_a, m_e); }
  OdGePoint2d origin() const { return OdGePoint2d(m_c, m_f); }
  void setOrigin(double x, double y);
  double rotationD() const { return m_d; }
  double rotationB() const { return m_b; }
  bool isValid() const { return m_valid; }
  bool flipY() const { return m_flipY; }
  int width() const { return m_width; }
  int height() const { return m_height; }

  void dwgOutFields(OdDbDwgFiler* pFiler) const;
  // False, having read only the version, for a version above 1.
  bool dwgInFields(OdDbDwgFiler* pFiler);

  bool operator==(const kvnImageWorldFileObject& other) const;

  static const OdInt32 kVersion = 1;

private:
  bool m_valid = false;
  double m_a = 0.0, m_d = 0.0, m_b = 0.0, m_e = 0.0, m_c = 0.0, m_f = 0.0;
  bool m_flipY = false;
  OdInt32 m_height = 0;
  OdInt32 m_width = 0;
};

#endif
