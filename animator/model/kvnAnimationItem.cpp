/*
 * Stores the keyframes of one animated quantity in a time-ordered map and derives from them the
 * keys around a time, transforms, a fitted spline and recalculated key times. The sorted key list,
 * the spline and the key parameters are caches built from the map and the animation type, so code
 * that changes either calls keysChanged, and does so before emitting valueChanged. That signal
 * reaches the owning track through the connection made in connectToParent. Time recalculation
 * measures the path between keys and replaces the map only when some key time really moves.
 */
#include "kvnAnimationItem.h"

#include "kvnAnimationTrack.h"
#include "kvnDbAnimation.h"

#include "IkvnDrawingIdentity.h"
#include "OdDbEntity.h"
#include "OdGeExtents3d.h"
#include "OdGeTol.h"
#include "kvnDbXBlock.h"
#include "kvnOdDbXBlocksManager.h"

#include <algorithm>
#include <limits>
#include <cmath>

namespace
{
const double kPi = 3.14159265358979323846;

// A variant that holds no list, such as a plain number, gives an empty list, which the callers'
// size checks then treat as missing elements.
QVariantList listOf(const QVariant& value) { return value.toList(); }

// Builds a rotation that turns the X axis onto the direction from base to target. With target -
// base = (0, 5, 0), d is (0, 1, 0), so X ends up along Y.
OdGeMatrix3d faceTowards(const OdGePoint3d& pivot, const OdGePoint3d& target, const OdGePoint3d& base)
{
  // Coinciding points give a zero vector, which has no direction to normalise.
  if (target.isEqualTo(base))
    return OdGeMatrix3d::kIdentity;
  const OdGeVector3d d = (target - base).normal();
  const OdGeVector3d s = d.perpVector().normal();
  // d x s completes a right-handed frame of unit axes, so the matrix rotates without scaling or
  // mirroring.
  const OdGeVector3d u = d.crossProduct(s).normal();
  OdGeMatrix3d frame;
  frame.setCoordSystem(OdGePoint3d::kOrigin, d, s, u);
  // The rightmost factor acts first: a point is shifted by pivot, turned, then shifted back by the
  // same amount.
  return OdGeMatrix3d::translation(-pivot.asVector()) * frame * OdGeMatrix3d::translation(pivot.asVector());
}

struct SpecialSetting
{
  // Untranslated source text; lookups pass it through tr() first, so it has to match the spelling
  // used in listSpecialParameters.
  const char* name;
  kvnAnimationItem::ParameterType kind;
  // The limits and decimals carry meaning for the Number rows; the Text rows leave them at zero.
  double minValue;
  double maxValue;
  int decimals;
};

const SpecialSetting kSpecialSettings[] = {
  {"Time", kvnAnimationItem::Number, 0, 24, 2},
  {"Day", kvnAnimationItem::Number, 1, 31, 0},
  {"Month", kvnAnimationItem::Number, 1, 12, 0},
  {"Year", kvnAnimationItem::Number, 1970, 2999, 0},
  {"North", kvnAnimationItem::Number, -180, 180, 2},
  {"Longitude", kvnAnimationItem::Number, -180, 180, 3},
  {"Latitude", kvnAnimationItem::Number, -90, 90, 3},
  {"Fov", kvnAnimationItem::Number, 1, 179, 2},
  {"Depth Of Field", kvnAnimationItem::Number, 0, 10000, 2},
  {"Focus Distance", kvnAnimationItem::Number, 0, 10000, 2},
  {"Intensity", kvnAnimationItem::Number, 0, 1000000, 2},
  {"Visibility", kvnAnimationItem::OnOff, 0, 1, 0},
  {"Sky Sequence", kvnAnimationItem::Text, 0, 0, 0},
  {"Object Animation", kvnAnimationItem::Text, 0, 0, 0},
};

bool isMovingType(kvnAnimationItem::AnimationType type)
{
  // LocationBySplineAndRotation is not counted as moving, so its key times are not recalculated.
  return type == kvnAnimationItem::LocationByPoints || type == kvnAnimationItem::LocationBySpline;
}

// The checks both key time recalculations share.
bool mayRecalculate(const kvnDbAnimation* pAnimation, const kvnAnimationTrack* track,
                    kvnAnimationItem::AnimationType type)
{
  if (!pAnimation || !pAnimation->isReadEnabled() || !pAnimation->isWriteEnabled() || !track)
    return false;
  // A track that is not in this animation is refused, even if both pointers are valid.
  if (pAnimation->indexOf(track) < 0)
    return false;
  return isMovingType(type);
}
} // namespace

kvnAnimationItem::kvnAnimationItem() = default;

kvnAnimationItem::kvnAnimationItem(kvnAnimationTrack* parentTrack) : m_parentTrack(parentTrack)
{
  connectToParent();
}

// QObject itself cannot be copied, so the base starts fresh, without the source's connections. The
// caches are left out too and are rebuilt on first use. The copy shares the source's track and
// connects its own signal to it.
kvnAnimationItem::kvnAnimationItem(const kvnAnimationItem& other)
  : QObject(), m_values(other.m_values), m_animationType(other.m_animationType),
    m_faceDirection(other.m_faceDirection), m_durationByAnimationSpeed(other.m_durationByAnimationSpeed),
    m_parentTrack(other.m_parentTrack), m_customParameterName(other.m_customParameterName),
    m_paramsType(other.m_paramsType), m_isFactoryParameter(other.m_isFactoryParameter),
    m_minValue(other.m_minValue), m_maxValue(other.m_maxValue), m_decimals(other.m_decimals),
    m_valueList(other.m_valueList)
{
  connectToParent();
}

kvnAnimationItem& kvnAnimationItem::operator=(const kvnAnimationItem& other)
{
  if (this == &other)
    return *this;
  m_values = other.m_values;
  m_animationType = other.m_animationType;
  m_faceDirection = other.m_faceDirection;
  m_durationByAnimationSpeed = other.m_durationByAnimationSpeed;
  m_customParameterName = other.m_customParameterName;
  m_paramsType = other.m_paramsType;
  m_isFactoryParameter = other.m_isFactoryParameter;
  m_minValue = other.m_minValue;
  m_maxValue = other.m_maxValue;
  m_decimals = other.m_decimals;
  m_valueList = other.m_valueList;
  // The caches still describe the old keys and type at this point.
  keysChanged();
  // An item that already has a track keeps it; only one without a track adopts the source's. As
  // operator== compares the track too, items of two different tracks stay unequal after an
  // assignment.
  if (!m_parentTrack && other.m_parentTrack)
  {
    m_parentTrack = other.m_parentTrack;
    connectToParent();
  }
  return *this;
}

kvnAnimationItem::~kvnAnimationItem() = default;

bool kvnAnimationItem::operator==(const kvnAnimationItem& o) const
{
  // Exact comparison, doubles included. The caches do not take part, so an item whose spline is
  // already built can equal one whose spline is not.
  return m_animationType == o.m_animationType && m_customParameterName == o.m_customParameterName &&
         m_durationByAnimationSpeed == o.m_durationByAnimationSpeed && m_faceDirection == o.m_faceDirection &&
         m_isFactoryParameter == o.m_isFactoryParameter && m_paramsType == o.m_paramsType &&
         m_parentTrack == o.m_parentTrack && m_maxValue == o.m_maxValue && m_minValue == o.m_minValue &&
         m_decimals == o.m_decimals && m_valueList == o.m_valueList && m_values == o.m_values;
}

void kvnAnimationItem::connectToParent()
{
  // UniqueConnection keeps a second call from delivering each change to the track twice.
  if (m_parentTrack)
    connect(this, &kvnAnimationItem::valueChanged, m_parentTrack, &kvnAnimationTrack::onItemValuesChanged,
            Qt::UniqueConnection);
}

void kvnAnimationItem::keysChanged()
{
  // The key list is only flagged and gets refilled by sortedKeys. The parameters must go together
  // with the spline, because they are positions on that one curve. No signal is sent from here;
  // the callers decide on that.
  m_keysValid = false;
  m_splineValid = false;
  m_spline.release();
  m_keyParams.clear();
}

void kvnAnimationItem::setDurationByAnimationSpeed(bool bySpeed)
{
  // No key changes here, so the caches stay. The signal goes out even when the flag already had
  // this value.
  m_durationByAnimationSpeed = bySpeed;
  emit valueChanged(this);
}

void kvnAnimationItem::setValue(int ms, const QVariant& value)
{
  // A key already at ms is overwritten, so there is one value per millisecond.
  m_values.insert(ms, value);
  // Comes before the signal, so that a slot reading this item gets caches rebuilt from the new
  // keys.
  keysChanged();
  emit valueChanged(this);
}

void kvnAnimationItem::setValues(const Keyframes& values)
{
  m_values = values;
  keysChanged();
  emit valueChanged(this);
}

int kvnAnimationItem::removeValue(int ms)
{
  // Returns 0 when ms is no key, and then the caches survive. Unlike setValue, removal emits no
  // valueChanged.
  const int removed = m_values.remove(ms);
  if (removed)
    keysChanged();
  return removed;
}

void kvnAnimationItem::clearValues()
{
  m_values.clear();
  keysChanged();
}

bool kvnAnimationItem::valueAsBool(int ms, bool defaultValue) const
{
  // Exact lookup: a time between two keys yields the default, not an interpolated or held value.
  // The other valueAs methods work the same way.
  const auto it = m_values.constFind(ms);
  return it == m_values.constEnd() ? defaultValue : it.value().toBool();
}

double kvnAnimationItem::valueAsScalar(int ms, double defaultValue) const
{
  const auto it = m_values.constFind(ms);
  return it == m_values.constEnd() ? defaultValue : it.value().toDouble();
}

QString kvnAnimationItem::valueAsString(int ms, const QString& defaultValue) const
{
  const auto it = m_values.constFind(ms);
  return it == m_values.constEnd() ? defaultValue : it.value().toString();
}

OdGePoint3d kvnAnimationItem::valueAsPoint(int ms, const OdGePoint3d& defaultValue) const
{
  const auto it = m_values.constFind(ms);
  if (it == m_values.constEnd())
    return defaultValue;
  const QVariantList list = listOf(it.value());
  // At least three elements are needed. Rotation keys qualify as well, since their lists begin
  // with the pivot.
  if (list.size() <= 2)
    return defaultValue;
  return OdGePoint3d(list[0].toDouble(), list[1].toDouble(), list[2].toDouble());
}

OdGePoint3d kvnAnimationItem::valueAsPointGetTanget(int ms, const OdGePoint3d& defaultValue) const
{
  const auto it = m_values.constFind(ms);
  if (it == m_values.constEnd())
    return defaultValue;
  const QVariantList list = listOf(it.value());
  // Elements 3 to 5 exist only in lists of six or more. For Rotation To Target keys they are the
  // target point, which is how tranformAtMillisecond uses this method.
  if (list.size() <= 5)
    return defaultValue;
  return OdGePoint3d(list[3].toDouble(), list[4].toDouble(), list[5].toDouble());
}

const QVector<int>& kvnAnimationItem::sortedKeys() const
{
  if (!m_keysValid)
  {
    m_keys.clear();
    m_keys.reserve(m_values.size());
    // QMap iterates in ascending key order, which the binary search in findKeyFrame relies on.
    for (auto it = m_values.constBegin(); it != m_values.constEnd(); ++it)
      m_keys.append(it.key());
    m_keysValid = true;
  }
  return m_keys;
}

bool kvnAnimationItem::findKeyFrame(int ms, int& prevIndex, int& prevTime, int& nextIndex, int& nextTime,
                                    double& ratio) const
{
  // The outputs are reset first, so with no keys the caller receives zeros along with false.
  prevIndex = prevTime = nextIndex = nextTime = 0;
  ratio = 0;
  const QVector<int>& keys = sortedKeys();
  const int n = keys.size();
  if (n == 0)
    return false;
  // The first key above ms decides which pair the ordered walk ends on.
  const int j = int(std::upper_bound(keys.constBegin(), keys.constEnd(), ms) - keys.constBegin());
  // j is the number of keys at or below ms. With keys 0, 1000 and 3000, ms = 1500 gives j = 2 and
  // the pair 1000 and 3000; ms = 1000 also gives j = 2, so a key that is hit becomes the previous
  // one.
  if (j == 0)
  {
    prevIndex = nextIndex = 0;
    prevTime = nextTime = keys[0];
  }
  else if (j < n)
  {
    prevIndex = j - 1;
    prevTime = keys[j - 1];
    nextIndex = j;
    nextTime = keys[j];
  }
  else
  {
    // No key lies above ms. Exactly on the last key, the pair is the last two keys; beyond it,
    // both sides name the last key.
    nextIndex = n - 1;
    nextTime = keys[n - 1];
    if (n > 1)
    {
      prevIndex = n - 2;
      prevTime = keys[n - 2];
    }
    if (ms > nextTime)
    {
      prevIndex = nextIndex;
      prevTime = nextTime;
    }
  }
  // The order of these tests matters: the division is reached only with ms strictly between two
  // different times, so the divisor cannot be zero. For 1500 between 1000 and 3000 the ratio is
  // 500 / 2000 = 0.25. Converting to double first keeps the subtraction from overflowing int.
  if (ms == prevTime)
    ratio = 0;
  else if (ms < keys[0])
    ratio = 0;
  else if (ms == nextTime || ms > keys[n - 1])
    ratio = 1;
  else
    ratio = (double(ms) - prevTime) / (double(nextTime) - prevTime);
  return ms == nextTime || ms == prevTime;
}

OdDbSplinePtr kvnAnimationItem::getValuesAsSpline() const
{
  if (m_animationType != LocationBySpline)
    return OdDbSplinePtr();
  OdDbSplinePtr spline = OdDbSpline::createObject();
  OdGePoint3dArray unused;
  int degree = 3;
  double tolerance = 0.0;
  bool tangentsExist = false;
  OdGeVector3d startTangent, endTangent;
  // Reads the new spline only for its own degree and tolerance; the points are ignored, and on
  // failure the values 3 and 0 are put back.
  if (spline->getFitData(unused, degree, tolerance, tangentsExist, startTangent, endTangent) != eOk)
  {
    degree = 3;
    tolerance = 0.0;
  }
  // Discards whatever tangents the call above delivered, so only the keys can supply them.
  startTangent = endTangent = OdGeVector3d();
  OdGePoint3dArray points;
  points.reserve(unsigned(m_values.size()));
  for (auto it = m_values.constBegin(); it != m_values.constEnd(); ++it)
  {
    const QVariantList list = listOf(it.value());
    OdGePoint3d point;
    // A key with fewer than three numbers still adds a point, the origin, so the number of fit
    // points equals the number of keys.
    if (list.size() > 2)
      point.set(list[0].toDouble(), list[1].toDouble(), list[2].toDouble());
    points.push_back(point);
    if (list.size() > 5)
    {
      const OdGeVector3d tangent(list[3].toDouble(), list[4].toDouble(), list[5].toDouble());
      // Only the first and last keys shape the ends of the curve; tangents stored on keys in
      // between are ignored. A single key supplies both.
      if (it == m_values.constBegin())
        startTangent = tangent;
      if (it + 1 == m_values.constEnd())
        endTangent = tangent;
    }
  }
  spline->setFitData(points, degree, tolerance, startTangent, endTangent);
  return spline;
}

namespace
{
// One switch for all items of the process, not a setting per item.
bool g_keepSplines = true;
}

void kvnAnimationItem::setKeepsSplines(bool keep) { g_keepSplines = keep; }

const OdDbSpline* kvnAnimationItem::cachedSpline() const
{
  // For types other than LocationBySpline the result is null, and that null is remembered as well.
  // The item owns the spline: a returned pointer lasts until the keys or type change, or, with
  // keeping switched off, until the next call.
  if (!m_splineValid || !g_keepSplines)
  {
    m_spline = getValuesAsSpline();
    m_splineValid = true;
    // Parameters found on the previous spline do not apply to the new one.
    m_keyParams.clear();
  }
  return m_spline.get();
}

bool kvnAnimationItem::keyParameter(int ms, double& param) const
{
  // Uses a spline that is already built without going through cachedSpline, which would replace it
  // when keeping is off and leave a caller's earlier pointer dangling.
  const OdDbSpline* spline = m_splineValid ? m_spline.get() : cachedSpline();
  if (!spline)
    return false;
  auto it = m_keyParams.constFind(ms);
  if (it == m_keyParams.constEnd() || !g_keepSplines)
  {
    double found = 0;
    // Finds where the key's point lies on the curve. A failure is stored as NaN, so the search is
    // not repeated for that key while splines are kept.
    if (spline->getParamAtPoint(valueAsPoint(ms, OdGePoint3d::kOrigin), found) != eOk)
      found = std::numeric_limits<double>::quiet_NaN();
    it = m_keyParams.insert(ms, found);
  }
  param = it.value();
  // NaN marks a remembered failure; param is then NaN too and must not be used.
  return !std::isnan(param);
}

OdGeMatrix3d kvnAnimationItem::tranformAtMillisecond(int ms, const OdGePoint3d& base) const
{
  // Only an exact key produces a transform. Times between keys are not interpolated here;
  // findKeyFrame supplies the neighbours and the ratio for that.
  const auto it = m_values.constFind(ms);
  if (it == m_values.constEnd())
    return OdGeMatrix3d::kIdentity;
  switch (m_animationType)
  {
  case LocationByPoints:
  case LocationBySpline:
    return OdGeMatrix3d::translation(valueAsPoint(ms, OdGePoint3d::kOrigin).asVector());
  case Scale:
  {
    OdGeMatrix3d m;
    // Uniform scaling about the origin. A stored value that does not convert to a number reads as
    // 0 and collapses the geometry to a point.
    m.setToScaling(valueAsScalar(ms, 0));
    return m;
  }
  case RotationByAngles:
  {
    const QVariantList list = listOf(it.value());
    const OdGePoint3d pivot = valueAsPoint(ms, OdGePoint3d::kOrigin);
    double angles[3] = {0, 0, 0};
    // Each angle is read only if the list reaches it, so a key holding just a pivot gets zero
    // angles. Degrees become radians: 90 turns into about 1.5708.
    for (int i = 0; i < 3; ++i)
      if (list.size() > 3 + i)
        angles[i] = list[3 + i].toDouble() * kPi / 180.0;
    OdGeMatrix3d rx, ry, rz;
    rx.setToRotation(angles[0], OdGeVector3d::kXAxis);
    ry.setToRotation(angles[1], OdGeVector3d::kYAxis);
    rz.setToRotation(angles[2], OdGeVector3d::kZAxis);
    // Read from the right: move by the pivot, then turn about X, Y and Z in that order. Rotations
    // do not commute, so reordering the factors changes the pose.
    return rz * ry * rx * OdGeMatrix3d::translation(pivot.asVector());
  }
  case RotationToTarget:
  {
    const OdGePoint3d pivot = valueAsPoint(ms, OdGePoint3d::kOrigin);
    const OdGePoint3d target = valueAsPointGetTanget(ms, OdGePoint3d::kOrigin);
    return faceTowards(pivot, target, base);
  }
  case RotationToEntity:
  {
    QVariantList list = listOf(it.value());
    // Too short a list is replaced by an origin pivot and an empty reference, so the indexing
    // below stays in range and the empty reference leads to identity.
    if (list.size() < 4)
      list = QVariantList{0, 0, 0, QString()};
    const OdGePoint3d pivot(list[0].toDouble(), list[1].toDouble(), list[2].toDouble());
    const QString reference = list[3].toString();
    IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
    // The track is needed for its entity's database, in which the reference is resolved.
    if (reference.isEmpty() || !app || !m_parentTrack)
      return OdGeMatrix3d::kIdentity;
    OdDbObjectId id = app->objectIdFromReference(reference, m_parentTrack->entityId().database());
    if (id.isNull())
      return OdGeMatrix3d::kIdentity;
    // The cast yields null when the object is not an entity. The entity is opened on each call, so
    // the rotation uses its present extents.
    OdDbEntityPtr entity = OdDbEntity::cast(id.openObject(OdDb::kForRead));
    OdGeExtents3d extents;
    if (entity.isNull() || entity->getGeomExtents(extents) != eOk)
      return OdGeMatrix3d::kIdentity;
    // Midpoint of the bounding box: corners (0, 0, 0) and (4, 2, 6) give (2, 1, 3).
    const OdGePoint3d centre = extents.minPoint() + (extents.maxPoint() - extents.minPoint()) * 0.5;
    return faceTowards(pivot, centre, base);
  }
  default:
    return OdGeMatrix3d::kIdentity;
  }
}

void kvnAnimationItem::setAnimationType(const AnimationType& type, const OdGePoint3d& position)
{
  (void)position;
  // Setting the current type again keeps the keys and sends no signal.
  if (type == m_animationType)
    return;
  // Set before the default keys are inserted, because each setValue below emits valueChanged and a
  // slot should already see the new type.
  m_animationType = type;
  m_values.clear();
  keysChanged();
  if (type == LocationBySpline)
  {
    const bool camera = m_parentTrack && m_parentTrack->trackTypeIdentifier() == QLatin1String("Camera");
    const double z = camera ? 2.0 : 0.0;
    // Six elements per key, point and tangent, so the end keys carry a tangent entry. Camera
    // tracks start at z = 2, others at 0.
    for (int ms : {0, 1000, 2000, 3000})
      setValue(ms, QVariantList{0.0, 0.0, z, 0, 0, 0});
  }
  emit valueChanged(this);
}

QString kvnAnimationItem::animationType2String(AnimationType type)
{
  switch (type)
  {
  case CustomParameter: return QObject::tr("Custom Parameter");
  case LocationByPoints: return QObject::tr("Location By Points");
  case LocationBySpline: return QObject::tr("Location By Spline");
  case Scale: return QObject::tr("Scale");
  case RotationByAngles: return QObject::tr("Rotation By Angles");
  case RotationToTarget: return QObject::tr("Rotation To Target");
  case RotationToEntity: return QObject::tr("Rotation To Entity");
  case LocationBySplineAndRotation: return QObject::tr("Location By Spline and Rotation");
  }
  return QString();
}

kvnAnimationItem::AnimationType kvnAnimationItem::string2AnimationType(const QString& text)
{
  // Counts through the enum, so its values must stay contiguous. CustomParameter is not tried, as
  // it is the result for any text that matches nothing. The comparison uses translated names, so
  // text made under another interface language may not be recognised.
  for (int t = LocationByPoints; t <= LocationBySplineAndRotation; ++t)
    if (text == animationType2String(AnimationType(t)))
      return AnimationType(t);
  return CustomParameter;
}

QString kvnAnimationItem::paramType2String(ParameterType type)
{
  switch (type)
  {
  case Point: return QObject::tr("Point");
  case Number: return QObject::tr("Number");
  case OnOff: return QObject::tr("On/Off");
  case Text: return QObject::tr("Text");
  }
  return QString();
}

kvnAnimationItem::ParameterType kvnAnimationItem::string2ParamType(const QString& text)
{
  for (int t = Point; t <= Text; ++t)
    if (text == paramType2String(ParameterType(t)))
      return ParameterType(t);
  // Text that matches no type falls back to Number.
  return Number;
}

int kvnAnimationItem::colorIndexByAnimationType(AnimationType type)
{
  // Indexed by the enum value, one entry per type: Scale (3) gives 4. A new type needs an entry
  // here as well as a wider range check.
  static const int kColors[] = {1, 2, 3, 4, 5, 6, 8, 0};
  return type >= CustomParameter && type <= LocationBySplineAndRotation ? kColors[type] : 0;
}

QStringList kvnAnimationItem::listSpecialParameters(const QString& trackType)
{
  // Track types are compared by their fixed identifiers, while the returned names are translated
  // for display. setSpecialCustomParamType expects a name in that translated form.
  if (trackType == QLatin1String("Environment"))
    return {QObject::tr("Time"), QObject::tr("Day"), QObject::tr("Month"), QObject::tr("Year"),
            QObject::tr("Sky Sequence"), QObject::tr("North"), QObject::tr("Longitude"), QObject::tr("Latitude")};
  if (trackType == QLatin1String("Camera"))
    return {QObject::tr("Fov"), QObject::tr("Depth Of Field"), QObject::tr("Focus Distance")};
  if (trackType == QLatin1String("ArtificialLight"))
    return {QObject::tr("Intensity")};
  if (trackType == QLatin1String("Object") || trackType == QLatin1String("SpawnedObject"))
    return {QObject::tr("Object Animation"), QObject::tr("Visibility")};
  if (trackType == QLatin1String("Entity"))
    return {QObject::tr("Visibility")};
  return {};
}

void kvnAnimationItem::setSpecialCustomParamType(kvnAnimationItem& item, const QString& name)
{
  // Discards the keys if the item had another type; an item that is already a custom parameter
  // keeps them.
  item.setAnimationType(CustomParameter, OdGePoint3d::kOrigin);
  item.m_customParameterName = name;
  for (const SpecialSetting& row : kSpecialSettings)
  {
    // When no row matches, the item is left with the new name only; its kind, limits and factory
    // flag stay as they were. "Fov" sets Number, 1 to 179, with 2 decimals.
    if (name != QObject::tr(row.name))
      continue;
    item.m_paramsType = row.kind;
    item.m_minValue = row.minValue;
    item.m_maxValue = row.maxValue;
    item.m_decimals = row.decimals;
    item.m_isFactoryParameter = true;
    // Drops choices left from a previous parameter; only the two text settings below fill the list
    // again.
    item.m_valueList.clear();
    // Compares the untranslated row name, so the choice does not depend on the interface language.
    if (QLatin1String(row.name) == QLatin1String("Sky Sequence"))
      item.m_valueList = QStringList{QStringLiteral("Altocumulus"), QStringLiteral("Cirrus"),
                                     QStringLiteral("Clear_Sky"), QStringLiteral("Cumulus"),
                                     QStringLiteral("Multi-Layer"), QStringLiteral("Nimbo-stratus"),
                                     QStringLiteral("Strato-cumulus"), QStringLiteral("Stratus"),
                                     QStringLiteral("Towering_Cumulus"), QStringLiteral("TrueSkySequenceCumulus"),
                                     QStringLiteral("TrueSkySequenceStratus"), QStringLiteral("Rainy")};
    else if (QLatin1String(row.name) == QLatin1String("Object Animation") && item.m_parentTrack)
      item.m_valueList = kvnOdDbXBlocksManager::getXBlockAnimations(item.m_parentTrack->entityUniqueName());
    return;
  }
}

bool kvnAnimationItem::trackTypeAllowTransforms(const QString& trackType)
{
  // Every type except Environment passes, including identifiers not known here.
  return trackType != QLatin1String("Environment");
}

bool kvnAnimationItem::recalcConstrainedValues(kvnDbAnimation* pAnimation, kvnAnimationTrack* parentTrack)
{
  // Items whose duration is not tied to the animation speed keep the times they were given.
  if (!m_durationByAnimationSpeed || !mayRecalculate(pAnimation, parentTrack, m_animationType))
    return false;
  const QString type = parentTrack->trackTypeIdentifier();
  if (type != QLatin1String("Object") && type != QLatin1String("SpawnedObject"))
    return false;
  // Without a block reference there is no drawing to find the library object in.
  OdDbDatabase* db = parentTrack->blockReferenceId().database();
  if (!db)
    return false;
  kvnDbXBlockPtr block = kvnOdDbXBlocksManager::getXBlockByName(db, parentTrack->entityUniqueName(), false);
  if (block.isNull())
    return false;
  double speed = 0;
  // The first representation with a non-zero hint wins, in this order; later ones are not asked.
  for (auto representation : {kvnDbXBlock::kNavigation3D, kvnDbXBlock::kRender3D, kvnDbXBlock::kCAD3D})
  {
    speed = block->getAnimationSpeedHint(representation, QString());
    if (speed != 0)
      break;
  }
  // Zero stands for no hint, and it could not serve as a divisor for the travel times.
  if (speed == 0)
    return false;
  return recalcKFTimesByDistance(pAnimation, parentTrack, speed);
}

bool kvnAnimationItem::recalcKFTimesByDistance(kvnDbAnimation* pAnimation, kvnAnimationTrack* parentTrack,
                                               double speedHint)
{
  // An empty map has to be refused before the first key is read below.
  if (!mayRecalculate(pAnimation, parentTrack, m_animationType) || speedHint == 0 || m_values.isEmpty())
    return false;
  Keyframes keys;
  auto it = m_values.constBegin();
  // The first key keeps its time and anchors all later ones.
  int t = it.key();
  keys.insert(t, it.value());
  bool changed = false;
  if (m_animationType == LocationByPoints)
  {
    // Straight-line distances: from (0, 0, 0) at 0 ms to (3, 4, 0) is 5 units, so with a speed of
    // 2 units per second the second key moves to 2500 ms.
    OdGePoint3d previous = valueAsPoint(it.key(), OdGePoint3d::kOrigin);
    for (++it; it != m_values.constEnd(); ++it)
    {
      const OdGePoint3d p = valueAsPoint(it.key(), OdGePoint3d::kOrigin);
      const double distance = p.distanceTo(previous);
      const double dt = distance == 0 ? 0.0 : distance / speedHint * 1000.0;
      // Times add up from the already truncated t, so each step may lose a fraction of a
      // millisecond. Results beyond int range are held at its ends.
      t = kvnClampedMs(std::trunc(t + dt));
      changed = changed || t != it.key();
      // A point equal to the one before it gets the same time, so its value replaces the earlier
      // one in the map.
      keys.insert(t, it.value());
      previous = p;
    }
  }
  else
  {
    // Never null here: mayRecalculate admits only the two moving types, and the other one took the
    // branch above.
    OdDbSplinePtr spline = getValuesAsSpline();
    double endParam = 0;
    spline->getEndParam(endParam);
    double previous = 0;
    const int last = m_values.lastKey();
    for (++it; it != m_values.constEnd(); ++it)
    {
      double s = 0;
      double param = 0;
      // The last key is measured at the end parameter instead of by its point. On a path that ends
      // where it began, a search by point could return the start and a length of zero.
      if (it.key() == last)
        spline->getDistAtParam(endParam, s);
      else if (spline->getParamAtPoint(valueAsPoint(it.key(), OdGePoint3d::kOrigin), param) == eOk)
        spline->getDistAtParam(param, s);
      // s is the length along the curve from its start, so the difference is the curved distance
      // between neighbouring keys.
      const double distance = s - previous;
      const double dt = distance == 0 ? 0.0 : distance / speedHint * 1000.0;
      t = kvnClampedMs(std::trunc(t + dt));
      changed = changed || t != it.key();
      keys.insert(t, it.value());
      previous = s;
    }
  }
  // Leaves the map and caches untouched when each key already sits at its computed time, so a
  // repeated call is harmless.
  if (!changed)
    return false;
  m_values = keys;
  // The new times make the caches stale. No valueChanged is sent; the caller learns of the change
  // from the return value.
  keysChanged();
  return true;
}
