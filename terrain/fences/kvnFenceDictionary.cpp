// The fence's parameters as a dictionary of named values, and the record
// copied from another fence. Nothing here builds the fence.
#include "kvnDbFence.h"
#include "kvnDbFenceFiled.h"
#include "kvnSiteStoredFields.h"

#include "OdDbDatabase.h"

#include <QVariant>

namespace {

typedef kvnStoredField<SFenceParameters> DictionaryKey;

#define KVN_D(name) { #name, &SFenceParameters::name, nullptr, nullptr }
#define KVN_I(name) { #name, nullptr, &SFenceParameters::name, nullptr }
#define KVN_B(name) { #name, nullptr, nullptr, &SFenceParameters::name }

// In the order they are inserted; the page's "CoulumnType" is not a key here.
const DictionaryKey kKeys[] = {
  KVN_D(Elevation),       KVN_I(BoardType),        KVN_B(AlternateBoards),  KVN_B(Stepped),
  KVN_B(Side),            KVN_I(ColumnType),       KVN_D(ColumnDiameter),   KVN_D(ColumnLenght),
  KVN_D(ColumnWidth),     KVN_D(ColumnHeight),     KVN_D(ColumnSpacing),    KVN_I(CapType),
  KVN_D(CapDiameter),     KVN_D(CapTickness),      KVN_D(CapHeight),        KVN_D(CapExtraWide),
  KVN_D(RailLowerOffset), KVN_D(RailUpperOffset),  KVN_I(RailNumbers),      KVN_I(RailSectionType),
  KVN_D(RailDiameter),    KVN_D(RailWidth),        KVN_D(RailHeight),       KVN_I(BoardVType),
  KVN_I(BoardVStyle),     KVN_D(BoardVWidth),      KVN_D(BoardVTickness),   KVN_D(BoardVDiameter),
  KVN_D(BoardVHeight),    KVN_D(BoardVSpacing),    KVN_D(BoardVLowerOffset), KVN_I(BoardXType),
  KVN_D(BoardXTickness),  KVN_D(BoardXDiameter),   KVN_D(BoardXWidth),
};

#undef KVN_D
#undef KVN_I
#undef KVN_B

} // namespace

const QMap<QString, QVariant>& kvnDbFence::getParametersDictionary() const
{
  assertReadEnabled();
  const SFenceParameters& p = m_filed->params;
  m_parametersDictionary.clear();
  m_parametersDictionary.insert(QStringLiteral("EntityType"), QStringLiteral("Fence"));
  for (const DictionaryKey& k : kKeys)
    m_parametersDictionary.insert(QLatin1String(k.suffix), kvnStoredValue(p, k));
  return m_parametersDictionary;
}

void kvnDbFence::setParametersByDictionary(const QMap<QString, QVariant>& values)
{
  assertWriteEnabled();
  SFenceParameters& p = m_filed->params;
  for (const DictionaryKey& k : kKeys)
  {
    const auto found = values.find(QLatin1String(k.suffix));
    if (found != values.end())
      kvnSetStoredValue(p, k, found.value());
  }
}

bool kvnDbFence::copyParametersFrom(OdDbEntity* source)
{
  assertWriteEnabled();
  const kvnDbFence* other = source ? dynamic_cast<const kvnDbFence*>(source) : nullptr;
  if (!other || !source->isKindOf(desc()))
    return false;
  SFenceParameters copy = other->m_filed->params;
  const OdDb::UnitsValue from = other->m_filed->unitTransform.getLastUnit();
  if (from != m_filed->unitTransform.getLastUnit())
  {
    kvnFieldEntityUnitTransform units;
    units.initConvertFrom(database(), from);
    copy.convertUnits(units);
  }
  m_filed->params = copy;
  return true;
}

void kvnDbFence::updatePolyMesh(int slot)
{
  assertWriteEnabled();
  Filed& f = *m_filed;
  for (CEntityMeshManager* cache : { &f.partMeshes, &f.railMeshes, &f.gateMeshes })
    cache->updatePolyMesh(slot, f.materialManager);
  recordGraphicsModified(true);
}
