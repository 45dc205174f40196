/*
 * Makes a new IFC site or building next to an existing one, copying chosen attributes and linking
 * the copy into the aggregation relations. addIfcSite and addIfcBuilding hand their steps to
 * guardedAdd, which opens the source, makes its model writable and supplies a Journal. Changes to
 * existing instances and newly appended ones are recorded there, so a failing step can be undone.
 * A Failed then becomes a null id, while other exceptions travel on to the caller. The copy
 * helpers know no journal, so whoever calls them must adopt what they append.
 */
#include "kvnIfcSpatialAdders.h"

#include "kvnIfcAttribTrees.h"
#include "kvnIfcUnits.h"

#include "OdError.h"
#include "OdIfcFile.h"

#include <string>
#include <tuple>
#include <vector>

namespace kvn
{
namespace ifc
{
namespace
{
// What one call changed in the model, to be taken back when a later step fails.
class Journal
{
public:
  explicit Journal(OdDAI::Model* model) : m_model(model) {}
  OdDAIObjectId append(OdDAI::ApplicationInstance* instance)
  {
    // A failed append is not recorded, so rollback meets only ids that the model really holds.
    const OdDAIObjectId id = m_model->appendEntityInstance(instance);
    if (!id.isNull())
      m_appended.push_back(id);
    return id;
  }
  // An instance appended by another writer, deleted with the others.
  void adopt(const OdDAIObjectId& id) { m_appended.push_back(id); }
  bool put(OdDAI::ApplicationInstance* instance, const char* name, const OdRxValue& value)
  {
    // The old value has to be read before the write. A write that fails is not recorded, as there
    // is nothing to take back.
    const OdRxValue before = instance->getAttr(name);
    if (!instance->putAttr(name, value))
      return false;
    m_changed.emplace_back(instance->id(), name, before);
    return true;
  }
  void rollback()
  {
    // Newest first, so an attribute changed twice ends with its first value: after A to B to C, B
    // is put back and then A. Attributes come before deletions, so no restored relation still
    // names an instance when that is deleted.
    for (auto it = m_changed.rbegin(); it != m_changed.rend(); ++it)
      if (OdDAI::ApplicationInstancePtr instance = std::get<0>(*it).openObject())
        instance->putAttr(std::get<1>(*it).c_str(), std::get<2>(*it));
    for (auto it = m_appended.rbegin(); it != m_appended.rend(); ++it)
      m_model->deleteInstance(*it);
    m_changed.clear();
    m_appended.clear();
    // Inverses follow from the relations just restored, so they are worked out again.
    m_model->recalcInverseAttributes();
  }

private:
  OdDAI::Model* m_model;
  std::vector<OdDAIObjectId> m_appended;
  std::vector<std::tuple<OdDAIObjectId, std::string, OdRxValue>> m_changed;
};

// Carries no data and is caught only in guardedAdd, so it may be thrown only from code that runs
// inside its steps.
struct Failed
{
};

OdDAI::ApplicationInstancePtr openLive(const OdDAIObjectId& id)
{
  return id.isNull() || id.isErased() ? OdDAI::ApplicationInstancePtr() : id.openObject();
}

OdDAI::Model* writableModel(const OdDAI::ApplicationInstance* instance)
{
  OdDAI::Model* model = instance ? instance->owningModel() : nullptr;
  if (!model)
    return nullptr;
  // A read-only model is promoted first, and the mode is then read again, so a promotion that did
  // not take effect gives null instead of failing at a later write.
  if (model->mode() == OdDAI::Model::kReadOnly)
    model->promoteModelToReadWrite();
  return model->mode() == OdDAI::Model::kReadWrite ? model : nullptr;
}

// The one aggregation of the inverse that has its parts set; null otherwise.
OdDAI::ApplicationInstancePtr singleAggregation(const OdDAI::ApplicationInstance* instance, const char* inverse)
{
  const OdDAIObjectIds rels = referencedIds(instance->getInverseAttr(inverse));
  // With no parent relation or with several there is no single place to join, so the caller gets
  // null and leaves the relations alone.
  if (rels.size() != 1)
    return OdDAI::ApplicationInstancePtr();
  OdDAI::ApplicationInstancePtr rel = openLive(rels[0]);
  return !rel.isNull() && rel->testAttr("relatedobjects") ? rel : OdDAI::ApplicationInstancePtr();
}

// The new instance of the source's type, with its global id, name and description.
OdDAI::ApplicationInstancePtr startCopy(Journal& journal, OdDAI::Model* model, const OdDAI::ApplicationInstance* source,
                                        const OdString& name, const OdString& description)
{
  OdDAI::ApplicationInstancePtr made = model->createEntityInstance(source->typeName().c_str());
  if (made.isNull() || !OdIfc::Utils::assignGlobalId(made))
    throw Failed();
  // Appended through the journal before anything else is written. The attributes below can then
  // use plain putAttr, since rollback deletes the whole instance.
  if (journal.append(made).isNull())
    throw Failed();
  // Empty text leaves the attribute unset instead of storing an empty string.
  if ((!name.isEmpty() && !made->putAttr("name", OdRxValue(name))) ||
      (!description.isEmpty() && !made->putAttr("description", OdRxValue(description))))
    throw Failed();
  return made;
}

OdRxValue withMember(const OdRxValue& list, const OdDAIObjectId& member, const OdDAIObjectId& replacing)
{
  // Works on a copy of the ids. In a, b, c the member m replacing b gives a, m, c, which keeps the
  // order of the parts. With replacing null or not found, m goes to the end: a, b, c, m.
  OdDAIObjectIds ids = referencedIds(list);
  bool replaced = false;
  if (!replacing.isNull())
    for (OdDAIObjectId& id : ids)
      if (id == replacing && !replaced)
      {
        id = member;
        replaced = true;
      }
  if (!replaced)
    ids.append(member);
  return OdRxValue(ids);
}

// The member joins the relation's parts (in the place of replacing when that is one of them).
void joinParts(Journal& journal, OdDAI::ApplicationInstance* rel, const OdDAIObjectId& member,
               const OdDAIObjectId& replacing = OdDAIObjectId())
{
  if (!journal.put(rel, "relatedobjects", withMember(rel->getAttr("relatedobjects"), member, replacing)))
    throw Failed();
}

void putEnum(Journal& journal, OdDAI::ApplicationInstance* instance, const char* name, const char* item)
{
  if (!journal.put(instance, name, OdRxValue(OdString(item))))
    throw Failed();
}

OdDAIObjectId copyPlacement(const OdDAIObjectId& placement, const char* type, const char* first, const char* second)
{
  OdDAI::ApplicationInstancePtr source = openLive(placement);
  OdDAI::Model* model = writableModel(source);
  if (!model)
    return OdDAIObjectId();
  OdDAI::ApplicationInstancePtr made = model->createEntityInstance(type);
  if (made.isNull())
    return OdDAIObjectId();
  // The results are ignored on purpose: an attribute unset in the source simply stays unset.
  // References are passed on as they are, so both placements point to the same location objects.
  copyAttribute(source, made, first);
  copyAttribute(source, made, second);
  return model->appendEntityInstance(made);
}

// The steps on the source's writable model; whatever they did is taken back when one fails.
template <class Steps>
OdDAIObjectId guardedAdd(const OdDAIObjectId& id, const char* kind, Steps steps)
{
  OdDAI::ApplicationInstancePtr source = openLive(id);
  // A null kind switches the class check off, which leaves that check to the caller.
  if (source.isNull() || (kind && !source->isKindOf(kind)))
    return OdDAIObjectId();
  OdDAI::Model* model = writableModel(source);
  if (!model)
    return OdDAIObjectId();
  Journal journal(model);
  try
  {
    // The returned id goes out only when all steps went through; a throw on the way lands in one
    // of the handlers below.
    return steps(journal, model, source.get());
  }
  catch (const Failed&)
  {
    journal.rollback();
    return OdDAIObjectId();
  }
  catch (...)
  {
    // Errors that are not Failed, such as the OdError for an unusable placement, also leave the
    // model restored, but the caller still sees them.
    journal.rollback();
    throw;
  }
}
} // namespace

bool copyAttribute(const OdDAI::ApplicationInstance* source, OdDAI::ApplicationInstance* target, const char* name)
{
  return source && target && source->testAttr(name) && target->putAttr(name, source->getAttr(name));
}

bool copyStringAttribute(const OdDAI::ApplicationInstance* source, OdDAI::ApplicationInstance* target,
                         const char* name)
{
  if (!source || !target || !source->testAttr(name))
    return false;
  // The value goes through its text form, unlike in copyAttribute, which passes it on unchanged.
  return target->putAttr(name, OdRxValue(OdString::fromQString(valueText(source->getAttr(name)))));
}

bool copyRealAttribute(const OdDAI::ApplicationInstance* source, OdDAI::ApplicationInstance* target, const char* name)
{
  if (!source || !target || !source->testAttr(name))
    return false;
  const OdRxValue value = source->getAttr(name);
  double real = 0;
  // A whole number is widened, so 3 becomes 3.0, and a select is asked for its real value. For
  // anything else the target is left as it was.
  if (const double* d = value.get<double>())
    real = *d;
  else if (const int* i = value.get<int>())
    real = *i;
  else if (const OdDAI::Select* s = value.get<OdDAI::Select>())
  {
    if (!s->getDouble(real))
      return false;
  }
  else
    return false;
  return target->putAttr(name, OdRxValue(real));
}

template <>
void copyIfcAttribute<OdString>(const char* name, OdDAI::ApplicationInstancePtr& source,
                                OdSmartPtr<OdIfc::OdIfcInstance>& target)
{
  OdDAI::ApplicationInstancePtr to(reinterpret_cast<OdDAI::ApplicationInstance*>(target.get()));
  copyStringAttribute(source, to, name);
  source.release();
  target.release();
}

template <>
void copyIfcAttribute<double>(const char* name, OdDAI::ApplicationInstancePtr& source,
                              OdSmartPtr<OdIfc::OdIfcInstance>& target)
{
  OdDAI::ApplicationInstancePtr to(reinterpret_cast<OdDAI::ApplicationInstance*>(target.get()));
  copyRealAttribute(source, to, name);
  source.release();
  target.release();
}

OdDAIObjectId copyIfcGridPlacement(const OdDAIObjectId& placement)
{
  return copyPlacement(placement, "ifcgridplacement", "placementlocation", "placementrefdirection");
}

OdDAIObjectId copyIfcLocalPlacement(const OdDAIObjectId& placement)
{
  return copyPlacement(placement, "ifclocalplacement", "placementrelto", "relativeplacement");
}

OdDAIObjectId addIfcSite(const OdString& name, const OdString& description, const OdDAIObjectId& site)
{
  return guardedAdd(site, "ifcsite", [&](Journal& journal, OdDAI::Model* model, OdDAI::ApplicationInstance* source) {
    OdDAI::ApplicationInstancePtr made = startCopy(journal, model, source, name, description);
    for (const char* attribute :
         {"objecttype", "longname", "reflatitude", "reflongitude", "refelevation", "landtitlenumber", "siteaddress"})
      copyAttribute(source, made, attribute);
    // An unset composition type reads as empty text and is handled like ELEMENT below.
    const QString composition = source->testAttr("compositiontype") ? valueText(source->getAttr("compositiontype"))
                                                                       : QString();
    if (composition.isEmpty() || composition.compare(QLatin1String("ELEMENT"), Qt::CaseInsensitive) == 0)
    {
      // A single site becomes a complex with parts: the new site is the COMPLEX and the old one
      // turns PARTIAL beneath it. If project P held S, then P now holds the new site N, and N
      // holds S.
      putEnum(journal, made, "compositiontype", "COMPLEX");
      putEnum(journal, source, "compositiontype", "PARTIAL");
      // The new site takes the very place of the old one in the parent, because the old one is
      // about to hang below the new site and must not have two parents.
      if (OdDAI::ApplicationInstancePtr parent = singleAggregation(source, "decomposes"))
        joinParts(journal, parent, made->id(), site);
      OdDAI::ApplicationInstancePtr rel = model->createEntityInstance("ifcrelaggregates");
      if (rel.isNull() || !OdIfc::Utils::assignGlobalId(rel) || journal.append(rel).isNull())
        throw Failed();
      OdDAIObjectIds parts;
      parts.append(site);
      // Written without the journal, as the relation is itself recorded as appended and disappears
      // on rollback.
      if (!rel->putAttr("relatingobject", OdRxValue(made->id())) || !rel->putAttr("relatedobjects", OdRxValue(parts)))
        throw Failed();
    }
    else if (composition.compare(QLatin1String("COMPLEX"), Qt::CaseInsensitive) == 0)
    {
      putEnum(journal, made, "compositiontype", "PARTIAL");
      // The source is already a complex, so the new site becomes one more part in its first
      // aggregation.
      const OdDAIObjectIds rels = referencedIds(source->getInverseAttr("isdecomposedby"));
      OdDAI::ApplicationInstancePtr first = rels.isEmpty() ? OdDAI::ApplicationInstancePtr() : openLive(rels[0]);
      if (!first.isNull() && first->testAttr("relatedobjects"))
        joinParts(journal, first, made->id());
    }
    else if (composition.compare(QLatin1String("PARTIAL"), Qt::CaseInsensitive) == 0)
    {
      putEnum(journal, made, "compositiontype", "PARTIAL");
      // A part gets a sibling: the new site is added after the existing parts of the same complex.
      if (OdDAI::ApplicationInstancePtr parent = singleAggregation(source, "decomposes"))
        joinParts(journal, parent, made->id());
    }
    // Must come after the relations are written, so that callers reading the inverses find the new
    // site.
    if (model->recalcInverseAttributes() != 0)
      throw Failed();
    return made->id();
  });
}

OdDAIObjectId addIfcBuilding(const OdString& name, const OdString& description, const OdDAIObjectId& building)
{
  // No class is demanded here; makeBuildingNextTo is the entry that checks for a building.
  return guardedAdd(building, nullptr, [&](Journal& journal, OdDAI::Model* model, OdDAI::ApplicationInstance* source) {
    OdDAI::ApplicationInstancePtr made = startCopy(journal, model, source, name, description);
    copyStringAttribute(source, made, "objecttype");
    copyStringAttribute(source, made, "longname");
    copyRealAttribute(source, made, "elevationofrefheight");
    copyRealAttribute(source, made, "elevationofterrain");
    if (source->testAttr("objectplacement"))
    {
      const OdDAIObjectId placement = referencedId(source->getAttr("objectplacement"));
      OdDAI::ApplicationInstancePtr p = openLive(placement);
      const OdAnsiString type = p.isNull() ? OdAnsiString() : p->typeName();
      OdDAIObjectId copy;
      // The placement is copied rather than shared, so moving one building by its placement does
      // not move the other. Only grid and local placements can be copied; an unset or dead
      // reference also ends in the OdError.
      if (type == "ifcgridplacement")
        copy = copyIfcGridPlacement(placement);
      else if (type == "ifclocalplacement")
        copy = copyIfcLocalPlacement(placement);
      else
        throw OdError(eInvalidInput);
      if (copy.isNull() || copy.isErased())
        throw OdError(eInvalidInput);
      // The copy was appended outside the journal, so it has to be adopted before the next step
      // that can fail; otherwise rollback would leave it in the model.
      journal.adopt(copy);
      if (!made->putAttr("objectplacement", OdRxValue(copy)))
        throw Failed();
    }
    if (OdDAI::ApplicationInstancePtr parent = singleAggregation(source, "decomposes"))
    {
      // The new building becomes a sibling of the source under the same parent, and the inverses
      // are refreshed because that relation changed.
      joinParts(journal, parent, made->id());
      if (model->recalcInverseAttributes() != 0)
        throw Failed();
    }
    return made->id();
  });
}

OdDAIObjectId makeSiteNextTo(const OdString& name, const OdString& description, const OdDAIObjectId& site)
{
  return addIfcSite(name, description, site);
}

OdDAIObjectId makeBuildingNextTo(const OdString& name, const OdString& description, const OdDAIObjectId& building)
{
  OdDAI::ApplicationInstancePtr source = openLive(building);
  // Checked here because addIfcBuilding takes an instance of any class and would copy it under its
  // own type.
  if (source.isNull() || !source->isKindOf("ifcbuilding"))
    return OdDAIObjectId();
  return addIfcBuilding(name, description, building);
}
} // namespace ifc
} // namespace kvn
