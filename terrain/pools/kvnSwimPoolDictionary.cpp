// The pool's parameters as a dictionary of names to values, taken back from
// one, and copied from another pool in that pool's units.
#include "kvnDbSwimPool.h"
#include "kvnSwimPoolDictionary.h"

#include "kvnDbSwimPoolFiled.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnSiteDictionary.h"
#include "kvnSiteScaffold.h"

namespace {

// The published lengths; the build mode, the water mesh size and the hopper
// depth are not published.
const kvnDictionaryLength<SSwimPoolParameters> kLengths[] = {
  {"Elevation", &SSwimPoolParameters::Elevation},
  {"AboveGround", &SSwimPoolParameters::AboveGround},
  {"CopingThickness", &SSwimPoolParameters::CopingThickness},
  {"CopingWidth", &SSwimPoolParameters::CopingWidth},
  {"BottomThickness", &SSwimPoolParameters::BottomThickness},
  {"Depth", &SSwimPoolParameters::Depth},
  {"HorizontalOffset", &SSwimPoolParameters::HorizontalOffset},
  {"WallFootingSize", &SSwimPoolParameters::WallFootingSize},
  {"WallFootingThickness", &SSwimPoolParameters::WallFootingThickness},
  {"WallThickness", &SSwimPoolParameters::WallThickness},
  {"WaterLevel", &SSwimPoolParameters::WaterLevel},
};

} // namespace

const QMap<QString, QVariant>& kvnSwimPoolDictionary::of(const SSwimPoolParameters& p) const
{
  QMap<QString, QVariant>& d = m_values;
  kvnFillDictionary(d, "SwimPool", {{"CopingType", int(p.CopingType)}});
  kvnPutDictionaryLengths(d, p, kLengths);
  return d;
}

void kvnSwimPoolDictionary::take(const QMap<QString, QVariant>& dictionary, SSwimPoolParameters& p)
{
  const auto coping = dictionary.constFind(QStringLiteral("CopingType"));
  if (coping != dictionary.constEnd())
    p.CopingType = coping->toInt();
  kvnTakeDictionaryDistances(dictionary, p, kLengths);
}

const QMap<QString, QVariant>& kvnDbSwimPool::getParametersDictionary() const
{
  assertReadEnabled();
  return m_dictionary.of(m_filed->params);
}

void kvnDbSwimPool::setParametersByDictionary(const QMap<QString, QVariant>& dictionary)
{
  assertWriteEnabled();
  kvnSwimPoolDictionary::take(dictionary, m_filed->params);
  applyTopLevel();
}

bool kvnDbSwimPool::copyParametersFrom(OdDbEntity* entity)
{
  assertWriteEnabled();
  const kvnDbSwimPool* source = entity ? kvnDbSwimPool::cast(entity).get() : nullptr;
  if (!source)
    return false;
  m_filed->params = kvnCopiedRecord(database(), source->getParameters(), source->unitTransform(),
                                    m_filed->unitTransform, &SSwimPoolParameters::convertUnits);
  return true;
}
