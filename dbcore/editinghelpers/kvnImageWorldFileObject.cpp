/*
 * Converts between image pixels and model coordinates with six affine parameters, which come from
 * a world file, a caller or a drawing filer. Both conversions refuse to work until a load, a filed
 * record or setParameters has marked the object valid. Rows can count from the bottom, and then
 * the image height takes part in each conversion, so setImageSize has to run after setParameters,
 * which switches that flag off.
 */
#include "kvnImageWorldFileObject.h"

#include "OdDbFiler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

#include <cmath>

void kvnImageWorldFileObject::clear()
{
  m_a = m_d = m_b = m_e = m_c = m_f = 0.0;
  m_width = m_height = 0;
  m_valid = false;
}

void kvnImageWorldFileObject::setParameters(double a, double d, double b, double e, double c, double f)
{
  m_a = a;
  m_d = d;
  m_b = b;
  m_e = e;
  m_c = c;
  m_f = f;
  m_valid = true;
  m_flipY = false;
}

// The extension follows the suffix: "tif" gives "tfw", "jpeg" gives "jgw" and "TIF" gives "TFW".
QString kvnImageWorldFileObject::worldFileName(const QString& imagePath)
{
  const QFileInfo image(imagePath);
  // canonicalFilePath is empty for a folder that does not exist, which the check below turns into
  // an empty name.
  const QString folder = QFileInfo(image.absolutePath()).canonicalFilePath();
  const QString suffix = image.suffix();
  // Only the last suffix is replaced: "plan.v2.tif" has "plan.v2.tfw".
  const QString base = image.completeBaseName();
  if (folder.isEmpty() || suffix.isEmpty() || base.isEmpty())
    return QString();
  const QString extension = QString(suffix.front()) + suffix.back() +
                            (suffix == suffix.toUpper() ? QLatin1Char('W') : QLatin1Char('w'));
  return folder + QLatin1Char('/') + base + QLatin1Char('.') + extension;
}

bool kvnImageWorldFileObject::load(const QString& imagePath)
{
  const QString name = worldFileName(imagePath);
  if (name.isEmpty())
    return false;
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    return false;
  QTextStream in(&file);
  // The order is that of the lines in the file, A, D, B, E, C, F, and not alphabetical; saving and
  // filing use the same one.
  double* values[6] = {&m_a, &m_d, &m_b, &m_e, &m_c, &m_f};
  for (double* value : values) {
    if (in.atEnd())
      break;
    bool ok = false;
    const double read = in.readLine().trimmed().toDouble(&ok);
    *value = ok ? read : 0.0;
  }
  m_valid = true;
  return true;
}

bool kvnImageWorldFileObject::loadChecked(const QString& imagePath, QString& reason)
{
  const QString name = worldFileName(imagePath);
  QFile file(name);
  if (name.isEmpty() || !file.exists())
  {
    reason = QStringLiteral("no world file");
    return false;
  }
  // A world file is six short lines; more than this is no world file.
  if (file.size() > 4096 || !file.open(QIODevice::ReadOnly | QIODevice::Text))
  {
    reason = QStringLiteral("%1 cannot be read").arg(QFileInfo(name).fileName());
    return false;
  }
  const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
  // Values are gathered here and reach the members only through setParameters, so a refused file
  // changes nothing.
  double v[6];
  int count = 0;
  for (const QString& line : lines)
  {
    const QString text = line.trimmed();
    if (text.isEmpty())
      continue;
    bool ok = false;
    const double value = text.toDouble(&ok);
    // The count test refuses a seventh number and also keeps the store below inside the array.
    // Blank lines never get here, so trailing ones do no harm.
    if (!ok || !std::isfinite(value) || count == 6)
    {
      reason = QStringLiteral("%1 does not hold six numbers").arg(QFileInfo(name).fileName());
      return false;
    }
    v[count++] = value;
  }
  if (count != 6)
  {
    reason = QStringLiteral("%1 does not hold six numbers").arg(QFileInfo(name).fileName());
    return false;
  }
  if (v[0] == 0.0 || v[3] == 0.0)
  {
    reason = QStringLiteral("%1 gives a pixel size of zero").arg(QFileInfo(name).fileName());
    return false;
  }
  setParameters(v[0], v[1], v[2], v[3], v[4], v[5]);
  return true;
}

bool kvnImageWorldFileObject::save(const QString& imagePath) const
{
  const QString name = worldFileName(imagePath);
  if (name.isEmpty())
    return false;
  QSaveFile file(name);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
    return false;
  QTextStream out(&file);
  out.setRealNumberNotation(QTextStream::SmartNotation);
  out.setRealNumberPrecision(6);
  for (double value : {m_a, m_d, m_b, m_e, m_c, m_f})
    out << value << "\n";
  // The stream buffers its text, which has to reach the file before commit puts it in place of the
  // old one.
  out.flush();
  return file.commit();
}

bool kvnImageWorldFileObject::pixelToModel(const OdGePoint2d& pixel, OdGePoint2d& model) const
{
  if (!m_valid)
    return false;
  // With rows from the bottom and a height of 100, pixel row 0 becomes row 99.
  const double row = m_flipY ? m_height - pixel.y - 1 : pixel.y;
  model.x = m_a * pixel.x + m_b * row + m_c;
  model.y = m_d * pixel.x + m_e * row + m_f;
  return true;
}

bool kvnImageWorldFileObject::modelToPixel(const OdGePoint2d& model, OdGePoint2d& pixel) const
{
  pixel.set(0.0, 0.0);
  // The inverse exists only for a nonzero determinant. On failure the result is left at (0, 0),
  // not at the caller's earlier value.
  const double det = m_a * m_e - m_b * m_d;
  if (!m_valid || det == 0.0)
    return false;
  // Solves the two affine equations for column and row. With A = 0.5, E = -0.5, B = D = 0 and
  // origin (100, 200), model point (110, 190) has determinant -0.25 and gives column 20, row 20.
  const double x = (m_e * (model.x - m_c) - m_b * (model.y - m_f)) / det;
  const double row = (m_a * (model.y - m_f) - m_d * (model.x - m_c)) / det;
  pixel.set(x, m_flipY ? m_height - row - 1 : row);
  return true;
}

// Measures along the image's x axis only: without rotation and with A = 0.5, a distance of 10
// gives 20 pixels. Returns 0 when the points cannot be converted.
double kvnImageWorldFileObject::pixelsForDistance(double distance) const
{
  OdGePoint2d p0, p1;
  if (!modelToPixel(OdGePoint2d(0.0, 0.0), p0) || !modelToPixel(OdGePoint2d(distance, distance), p1))
    return 0.0;
  return std::fabs(p0.x - p1.x);
}

bool kvnImageWorldFileObject::scalePixelSize(double sx, double sy)
{
  if (m_valid) {
    m_a *= sx;
    m_e *= sy;
  }
  return m_valid;
}

void kvnImageWorldFileObject::setImageSize(int width, int height, bool flipY)
{
  m_width = width;
  m_height = height;
  m_flipY = flipY;
}

// Moves the origin without marking the object valid.
void kvnImageWorldFileObject::setOrigin(double x, double y)
{
  m_c = x;
  m_f = y;
}

// dwgInFields reads these fields in exactly this order, height before width. The version goes
// first so that a reader can refuse a newer record before reading the rest.
void kvnImageWorldFileObject::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  pFiler->wrInt32(kVersion);
  pFiler->wrBool(m_valid);
  for (double value : {m_a, m_d, m_b, m_e, m_c, m_f})
    pFiler->wrDouble(value);
  pFiler->wrBool(m_flipY);
  pFiler->wrInt32(m_height);
  pFiler->wrInt32(m_width);
}

bool kvnImageWorldFileObject::dwgInFields(OdDbDwgFiler* pFiler)
{
  if (pFiler->rdInt32() > kVersion)
    return false;
  // Reading into a separate object means that a filer error thrown part way leaves this one as it
  // was.
  kvnImageWorldFileObject read;
  read.m_valid = pFiler->rdBool();
  double* values[6] = {&read.m_a, &read.m_d, &read.m_b, &read.m_e, &read.m_c, &read.m_f};
  for (double* value : values)
    *value = pFiler->rdDouble();
  read.m_flipY = pFiler->rdBool();
  read.m_height = pFiler->rdInt32();
  read.m_width = pFiler->rdInt32();
  *this = read;
  return true;
}

// Compares exactly, without a tolerance, and counts image size and row direction too.
bool kvnImageWorldFileObject::operator==(const kvnImageWorldFileObject& o) const
{
  return m_valid == o.m_valid && m_a == o.m_a && m_d == o.m_d && m_b == o.m_b && m_e == o.m_e && m_c == o.m_c &&
         m_f == o.m_f && m_flipY == o.m_flipY && m_height == o.m_height && m_width == o.m_width;
}
