// Composing a file's geometry, and its instances as drawables.
#include "OdDAIModelData.h"
#include "OdIfcFile.h"
#include "OdIfcGeometry.h"

#include "OdGiWorldDraw.h"

namespace
{
// Null both when the file has no model and when the model has not been composed, so the queries
// below need one test. The pointer is borrowed: the model's shared pointer owns the composition,
// and composeEntities replaces it.
OdIfcGeom::Composition* compositionOf(const OdIfcFile* file)
{
  OdDAI::Model* model = file->getModelInMode().get();
  return model ? model->data()->composition.get() : nullptr;
}
} // namespace

OdResult OdIfcFile::composeEntities()
{
  OdDAI::Model* model = getModelInMode().get();
  if (!model)
    return OdResult(418);
  OdDAIObjectIds contexts = getContextSelection();
  // An empty selection means none was made, so the default contexts stand in.
  if (contexts.isEmpty())
    contexts = OdIfc::Utils::getDefaultRepresentationContextsSelection(this);
  std::vector<int> types;
  for (OdIfc::OdIfcEntityType t : m_context.getGeometryComposeTypes())
    types.push_back(int(t));
  std::shared_ptr<OdIfcGeom::Composition> composition = OdIfcGeom::compose(model, types, contexts);
  // Stored whatever its result code is, so after a failed composition the skip counts and the
  // other queries describe that attempt, not the one before.
  model->data()->composition = composition;
  return OdResult(composition->result);
}

std::map<std::string, int> OdIfcFile::composeSkips() const
{
  const OdIfcGeom::Composition* c = compositionOf(this);
  return c ? c->skipped : std::map<std::string, int>();
}

OdDAIObjectIds OdIfcFile::productsWithoutGeometry() const
{
  const OdIfcGeom::Composition* c = compositionOf(this);
  return c ? c->withoutGeometry : OdDAIObjectIds();
}

int OdIfcFile::composedMapCount() const
{
  const OdIfcGeom::Composition* c = compositionOf(this);
  return c ? c->composedMaps.load() : 0;
}

int OdIfcFile::composedItemCount() const
{
  const OdIfcGeom::Composition* c = compositionOf(this);
  return c ? c->composedItems : 0;
}

int OdIfcFile::directCutCount() const
{
  const OdIfcGeom::Composition* c = compositionOf(this);
  return c ? c->directCuts.load() : 0;
}

void OdIfcFile::releaseGeometryAsDrawn()
{
  if (OdIfcGeom::Composition* c = compositionOf(this))
    c->releaseAsDrawn();
}

void OdIfcFile::releaseParsedValues()
{
  OdDAI::Model* model = getModelInMode().get();
  if (model && model->data())
    model->data()->dropParsedRows();
}

double OdIfcFile::composedLengthUnit() const
{
  const OdIfcGeom::Composition* c = compositionOf(this);
  // A missing or non-positive unit reads as 1.0, so a caller can divide by the answer; a file in
  // millimetres gives 0.001.
  return c && c->units.metresPerUnit > 0 ? c->units.metresPerUnit : 1.0;
}

namespace OdIfc
{
OdDbStub* OdIfcDrawable::id() const { return OdDAIObjectId(drawableRecord()).getNested(); }

OdUInt32 OdIfcDrawable::subSetAttributes(OdGiDrawableTraits*) const { return kDrawableIsAnEntity; }

bool OdIfcDrawable::subWorldDraw(OdGiWorldDraw* pWd) const
{
  OdDAI::detail::Record* r = drawableRecord();
  // An erased instance draws nothing and still answers true, as does one without a record.
  if (!r || (r->flags & OdDAI::detail::Record::kErased))
    return true;
  OdIfcGeom::Composition* c = r->model->composition.get();
  // A composed model draws from its stored pieces; the lines below compose a lone representation
  // afresh at each draw and drop its skip counts.
  if (c)
    return c->draw(r, pWd);
  // Not composed: a representation still draws alone.
  OdIfcGeom::Counts ignored;
  const OdDAI::Entity* repKind = r->model->schema ? r->model->schema->findEntity("IfcRepresentation") : nullptr;
  if (r->entity && r->entity->isKindOf(repKind))
    OdIfcGeom::drawPieces(*OdIfcGeom::composeRepresentation(r->model->owner, r, ignored), pWd);
  return true;
}

void OdIfcDrawable::subViewportDraw(OdGiViewportDraw*) const {}

// Null when the instance is null or is no OdIfcInstance.
OdGiDrawable* drawableOf(OdDAI::ApplicationInstance* instance) { return dynamic_cast<OdIfcInstance*>(instance); }
} // namespace OdIfc
