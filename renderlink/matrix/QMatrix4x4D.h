/*
 * Declares a double precision transform that stores 16 elements together with a record of which
 * kinds of transform they may contain. The builders change the matrix in place and update that
 * record, while inverses, transposes, mappings and conversions leave the matrix alone and return
 * new values. Conversions to and from Qt's float and 2D types sit at the edges, so precision is
 * lost only on leaving.
 */
#ifndef QMATRIX4X4D_H
#define QMATRIX4X4D_H

// A 4x4 transformation matrix of doubles with the interface of Qt's
// QMatrix4x4: elements column by column, type flags that only ever claim
// more than the elements need, and shortcuts taken by those flags.
#include <QGenericMatrix>
#include <QMatrix>
#include <QMatrix4x4>
#include <QPoint>
#include <QPointF>
#include <QQuaternion>
#include <QRect>
#include <QRectF>
#include <QTransform>
#include <QVariant>
#include <QVector3D>
#include <QVector4D>

class QDataStream;
class QDebug;

// The type normalMatrix() returns, in double like the rest.
typedef QGenericMatrix<3, 3, double> QMatrix3x3D;

// Elements and flags have to agree: a bit may be set without need, but a bit wrongly clear makes
// the methods skip elements that matter.
class QMatrix4x4D
{
public:
  // The values are ordered on purpose. Code tests flagBits < Rotation2D, for instance, to learn
  // that no turn and no perspective is present, so a new flag or another order would break those
  // comparisons.
  enum Flag
  {
    Identity = 0x0000,
    Translation = 0x0001,
    Scale = 0x0002,
    // A turn within the xy plane, which leaves z apart; Rotation covers the turns that mix z with
    // x or y.
    Rotation2D = 0x0004,
    Rotation = 0x0008,
    Perspective = 0x0010,
    // All the bits together: nothing may be assumed.
    General = 0x001f
  };

  QMatrix4x4D() { setToIdentity(); }
  // Leaves the elements unset for a caller that will write all 16, with flags that are right for
  // whatever is written.
  explicit QMatrix4x4D(Qt::Initialization) : flagBits(General) {}
  explicit QMatrix4x4D(const double* values);
  QMatrix4x4D(double m11, double m12, double m13, double m14, double m21, double m22, double m23, double m24,
              double m31, double m32, double m33, double m34, double m41, double m42, double m43, double m44);
  // Values column after column, cols x rows of them; the rest from the identity.
  QMatrix4x4D(const double* values, int cols, int rows);
  // Not explicit, so a QTransform can be passed wherever this matrix is expected.
  QMatrix4x4D(const QTransform& transform);

  const double& operator()(int row, int column) const { return m[column][row]; }
  // Handing out a reference gives up the flags, even if the caller merely reads through it. Use a
  // const matrix to read, and call optimize() after a run of writes.
  double& operator()(int row, int column)
  {
    flagBits = General;
    return m[column][row];
  }

  // Column by column, and the flags are not touched. After writing through this pointer call
  // optimize(), or the old flags may hide the new values.
  double* data() { return *m; }
  const double* data() const { return *m; }
  const double* constData() const { return *m; }
  // 16 doubles row by row.
  void copyDataTo(double* values) const;

  void setToIdentity();
  void optimize();
  int flags() const { return flagBits; }

  bool operator==(const QMatrix4x4D& other) const;
  bool operator!=(const QMatrix4x4D& other) const { return !(*this == other); }
  QMatrix4x4D& operator+=(const QMatrix4x4D& other);
  QMatrix4x4D& operator-=(const QMatrix4x4D& other);
  QMatrix4x4D& operator*=(const QMatrix4x4D& other);
  QMatrix4x4D& operator*=(double factor);
  QMatrix4x4D& operator/=(double divisor);

  double determinant() const;
  // Returns the identity when there is no inverse; pass invertible to tell the two apart.
  QMatrix4x4D inverted(bool* invertible = nullptr) const;
  QMatrix4x4D transposed() const;
  QMatrix3x3D normalMatrix() const;

  void scale(const QVector3D& vector);
  void scale(double x, double y);
  void scale(double x, double y, double z);
  void scale(double factor);
  void translate(const QVector3D& vector);
  void translate(double x, double y);
  void translate(double x, double y, double z);
  void rotate(double angle, const QVector3D& vector);
  // Degrees, counter-clockwise about the axis when y points up. The axis need not have unit
  // length.
  void rotate(double angle, double x, double y, double z = 0.0);
  void rotate(const QQuaternion& quaternion);

  void ortho(const QRect& rect);
  void ortho(const QRectF& rect);
  void ortho(double left, double right, double bottom, double top, double nearPlane, double farPlane);
  void frustum(double left, double right, double bottom, double top, double nearPlane, double farPlane);
  void perspective(double verticalAngle, double aspectRatio, double nearPlane, double farPlane);
  void lookAt(const QVector3D& eye, const QVector3D& center, const QVector3D& up);
  void viewport(const QRectF& rect);
  void viewport(double left, double bottom, double width, double height, double nearPlane = 0.0,
                double farPlane = 1.0);
  void flipCoordinates();

  QPoint map(const QPoint& point) const;
  QPointF map(const QPointF& point) const;
  QVector3D map(const QVector3D& point) const;
  // For directions, which a translation must not move; map() is for positions.
  QVector3D mapVector(const QVector3D& vector) const;
  QVector4D map(const QVector4D& point) const;
  QRect mapRect(const QRect& rect) const;
  QRectF mapRect(const QRectF& rect) const;

  QMatrix toAffine() const;
  QTransform toTransform() const;
  // The distance is that of the viewer from the plane z = 0, in the matrix's own units.
  QTransform toTransform(double distanceToPlane) const;
  QMatrix4x4 asQMatrix() const;
  static QMatrix4x4D fromQMatrix(const QMatrix4x4& matrix);
  // Implicit, and narrows the elements to float on the way.
  operator QVariant() const;

  friend QMatrix4x4D operator+(const QMatrix4x4D& m1, const QMatrix4x4D& m2);
  friend QMatrix4x4D operator-(const QMatrix4x4D& m1, const QMatrix4x4D& m2);
  friend QMatrix4x4D operator*(const QMatrix4x4D& m1, const QMatrix4x4D& m2);
  friend QMatrix4x4D operator-(const QMatrix4x4D& matrix);
  friend QMatrix4x4D operator*(double factor, const QMatrix4x4D& matrix);
  friend QMatrix4x4D operator*(const QMatrix4x4D& matrix, double factor);
  friend QMatrix4x4D operator/(const QMatrix4x4D& matrix, double divisor);
  friend QVector3D operator*(const QVector3D& vector, const QMatrix4x4D& matrix);
  friend QVector4D operator*(const QVector4D& vector, const QMatrix4x4D& matrix);
  friend QPoint operator*(const QPoint& point, const QMatrix4x4D& matrix);
  friend QPointF operator*(const QPointF& point, const QMatrix4x4D& matrix);
  friend bool qFuzzyCompare(const QMatrix4x4D& m1, const QMatrix4x4D& m2);
  friend QDebug operator<<(QDebug dbg, const QMatrix4x4D& matrix);
  friend class QMatrix4x4DAccess;

private:
  // Sets nothing, not even the flags.
  explicit QMatrix4x4D(int) {}
  // Like rotate(), but flattens the result onto the plane with a fixed viewing distance of 1024.
  void projectedRotate(double angle, double x, double y, double z);
  QMatrix4x4D orthonormalInverse() const;

  // Column first, the reverse of operator()(row, column): the translation is m[3][0] to m[3][2]
  // and the perspective row is m[0][3] to m[3][3].
  double m[4][4]; // column, row
  qint32 flagBits;
};

QVector3D operator*(const QMatrix4x4D& matrix, const QVector3D& vector);
QVector4D operator*(const QMatrix4x4D& matrix, const QVector4D& vector);
QPoint operator*(const QMatrix4x4D& matrix, const QPoint& point);
QPointF operator*(const QMatrix4x4D& matrix, const QPointF& point);

QDataStream& operator<<(QDataStream& stream, const QMatrix4x4D& matrix);
QDataStream& operator>>(QDataStream& stream, QMatrix4x4D& matrix);

#endif
