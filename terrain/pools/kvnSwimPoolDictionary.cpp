// The pool's parameters as a dictionary of names to values, taken back from
// one, and copied from another pool in that pool's units.
#include "kvnDbSwimPool.h"
#include "kvnSwimPoolDictionary.h"

#include "kvnDbSwimPoolFiled.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnSiteDictionary.h"
#include "kvnSiteScaffold.h"

const QMap<QString, QVariant>& kvnSwimPoolDictionary::of(const SSwimPoolParameters& p) const
{
  QMap<QString, QVariant>& d = m_values;
  // The build mode and the water mesh size are not published.
  kvnFillDictionary(d, "SwimPool", {});
  kvnPutParameters(d, p, kvnSwimPoolParameters());
  return d;
}

void kvnSwimPoolDictionary::take(const QMap<QString, QVariant>& dictionary, SSwimPoolParameters& p)
{
  kvnTakeParameters(dictionary, p, kvnSwimPoolParameters());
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
