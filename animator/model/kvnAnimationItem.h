#ifndef KVN_ANIMATION_ITEM_H
#define KVN_ANIMATION_ITEM_H

// One animated quantity of a track (the editor's sub-track): keyframes from
// a millisecond relative to the track's start to a value, and what kind of
// value they hold. The track evaluates its items per millisecond.
//
// Keyframe values: a double (Number, Scale), a bool (On/Off), a string
// (Text), or a list of numbers: x, y, z for points (a spline's first and
// last key may add a tangent tx, ty, tz), pivot and three angles in degrees
// (Rotation By Angles), pivot and target (Rotation To Target), pivot and an
// entity reference text (Rotation To Entity).
#include "OdDbSpline.h"
#include "OdGeMatrix3d.h"
#include "OdGePoint3d.h"

#include <QMap>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVector>

class kvnAnimationTrack;
class kvnDbAnimation;

// A time in milliseconds, held in an int: values beyond its range take its ends.
inline int kvnClampedMs(double ms)
{
  if (!(ms > -2147483648.0))
    return ms != ms ? 0 : -2147483647 - 1;
  return ms < 2147483647.0 ? int(ms) : 2147483647;
}

class kvnAnimationItem : public QObject
{
  Q_OBJECT

public:
  enum AnimationType : qint32
  {
    CustomParameter = 0,
    LocationByPoints = 1,
    LocationBySpline = 2,
    Scale = 3,
    RotationByAngles = 4,
    RotationToTarget = 5,
    RotationToEntity = 6,
    LocationBySplineAndRotation = 7
  };
  enum ParameterType : qint32
  {
    Point = 0,
    Number = 1,
    OnOff = 2,
    Text = 3
  };
  typedef QMap<int, QVariant> Keyframes;

  kvnAnimationItem();
  explicit kvnAnimationItem(kvnAnimationTrack* parentTrack);
  kvnAnimationItem(const kvnAnimationItem& other);
  kvnAnimationItem& operator=(const kvnAnimationItem& other);
  ~kvnAnimationItem() override;
  bool operator==(const kvnAnimationItem& other) const;
  bool operator!=(const kvnAnimationItem& other) const { return !(*this == other); }

  AnimationType animationType() const { return m_animationType; }
  ParameterType paramsType() const { return m_paramsType; }
  void setParamsType(ParameterType type) { m_paramsType = type; }
  QString customParameterName() const { return m_customParameterName; }
  void setCustomParameterName(const QString& name) { m_customParameterName = name; }
  bool faceDirection() const { return m_faceDirection; }
  void setFaceDirection(bool face) { m_faceDirection = face; }
  bool durationByAnimationSpeed() const { return m_durationByAnimationSpeed; }
  void setDurationByAnimationSpeed(bool bySpeed);
  bool isFactoryParameter() const { return m_isFactoryParameter; }
  void setIsFactoryParameter(bool factory) { m_isFactoryParameter = factory; }
  double minValue() const { return m_minValue; }
  void setMinValue(double value) { m_minValue = value; }
  double maxValue() const { return m_maxValue; }
  void setMaxValue(double value) { m_maxValue = value; }
  int decimals() const { return m_decimals; }
  void setDecimals(int decimals) { m_decimals = decimals; }
  const QStringList& valueList() const { return m_valueList; }
  void setValueList(const QStringList& list) { m_valueList = list; }
  kvnAnimationTrack* parentTrack() const { return m_parentTrack; }

  // ---- Keyframes
  const Keyframes& values() const { return m_values; }
  void setValue(int ms, const QVariant& value);
  void setValues(const Keyframes& values);
  int removeValue(int ms);
  void clearValues();
  bool valueAsBool(int ms, bool defaultValue) const;
  double valueAsScalar(int ms, double defaultValue) const;
  QString valueAsString(int ms, const QString& defaultValue) const;
  OdGePoint3d valueAsPoint(int ms, const OdGePoint3d& defaultValue) const;
  // Elements 3..5 of a list value (a spline key's tangent).
  OdGePoint3d valueAsPointGetTanget(int ms, const OdGePoint3d& defaultValue) const;
  // The keys around ms: before the first key both pairs name key 0 (ratio 0);
  // on key i (not the last) the pairs are i and i + 1 (ratio 0); between keys
  // the linear fraction; on the last key the key before it and the last
  // (ratio 1); after it both name the last key (ratio 1). True when ms is a
  // key of either pair.
  bool findKeyFrame(int ms, int& prevIndex, int& prevTime, int& nextIndex, int& nextTime, double& ratio) const;
  // A new spline fitted through the key points (Location By Spline only, else null).
  OdDbSplinePtr getValuesAsSpline() const;
  // The spline of getValuesAsSpline, built once per change of the keys;
  // callers only read it.
  const OdDbSpline* cachedSpline() const;
  // The parameter of the key's point on cachedSpline(), found once per change
  // of the keys; false when the spline has no such point.
  bool keyParameter(int ms, double& param) const;
  // False builds the spline and projects the keys on every evaluation (to
  // measure what keeping them saves).
  static void setKeepsSplines(bool keep);
  // The transform of the key exactly at ms (identity without one).
  OdGeMatrix3d tranformAtMillisecond(int ms, const OdGePoint3d& base) const;
  // A new type discards the keys; a spline starts with four default keys.
  void setAnimationType(const AnimationType& type, const OdGePoint3d& position);

  static QString animationType2String(AnimationType type);
  static AnimationType string2AnimationType(const QString& text);
  static QString paramType2String(ParameterType type);
  static ParameterType string2ParamType(const QString& text);
  static int colorIndexByAnimationType(AnimationType type);
  static QStringList listSpecialParameters(const QString& trackType);
  static void setSpecialCustomParamType(kvnAnimationItem& item, const QString& name);
  static bool trackTypeAllowTransforms(const QString& trackType);

public slots:
  // Key times of a moving library object from its speed hint.
  bool recalcConstrainedValues(kvnDbAnimation* pAnimation, kvnAnimationTrack* parentTrack);
  bool recalcKFTimesByDistance(kvnDbAnimation* pAnimation, kvnAnimationTrack* parentTrack, double speedHint);

signals:
  void valueChanged(kvnAnimationItem* item);

private:
  // The track's reader restores filed fields without the side effects of the setters.
  friend class kvnAnimationTrack;

  void connectToParent();
  void keysChanged();
  const QVector<int>& sortedKeys() const;

  Keyframes m_values;
  AnimationType m_animationType = LocationByPoints;
  bool m_faceDirection = false;
  bool m_durationByAnimationSpeed = true;
  kvnAnimationTrack* m_parentTrack = nullptr;
  QString m_customParameterName;
  ParameterType m_paramsType = Number;
  bool m_isFactoryParameter = false;
  double m_minValue = -999999.0;
  double m_maxValue = 999999.0;
  int m_decimals = 3;
  QStringList m_valueList;

  // Derived from m_values, rebuilt on the first use after a change.
  mutable QVector<int> m_keys;
  mutable bool m_keysValid = false;
  mutable OdDbSplinePtr m_spline;
  mutable bool m_splineValid = false;
  mutable QMap<int, double> m_keyParams;  // NaN: the spline gives no parameter
};

#endif
