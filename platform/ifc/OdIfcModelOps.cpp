// Combining one IFC model into another, at the level of the model's records.
#include "OdIfcModelOps.h"

#include "OdDAIModelData.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
using OdDAI::Attribute;
using OdDAI::DefinedType;
using OdDAI::Entity;
using OdDAI::NamedType;
using OdDAI::Schema;
using OdDAI::TypeSpec;
using OdDAI::detail::ModelData;
using OdDAI::detail::Record;
using OdDAI::detail::Value;

// A null pointer counts as not live, so callers can pass a reference just as it was read.
// Otherwise the record must have been appended and not erased since.
bool live(const Record* r) { return r && (r->flags & Record::kAppended) && !(r->flags & Record::kErased); }

// The value of an attribute (lower-case name); null when the entity has none.
Value* attr(Record* r, const char* name)
{
  if (!r || !r->entity)
    return nullptr;
  const Attribute* a = r->entity->findAttribute(name);
  if (!a)
    return nullptr;
  OdDAI::detail::ValueRow values = r->model->values(r);
  // The position is checked against the row itself, so an attribute beyond the end of a shorter
  // row reads as absent instead of being indexed.
  return std::size_t(a->position()) < values.size() ? &values[std::size_t(a->position())] : nullptr;
}

// Only a live target is returned. An unset attribute, a value of another kind and a reference to
// an erased record all give null, so callers need a single test.
Record* refOf(Record* r, const char* name)
{
  const Value* v = attr(r, name);
  return v && v->kind() == Value::kRef && live(v->asRef()) ? v->asRef() : nullptr;
}

// Keeps the order of the list and drops members that are not references to live records. An
// attribute that is not a list gives an empty result.
std::vector<Record*> refsOf(Record* r, const char* name)
{
  std::vector<Record*> out;
  const Value* v = attr(r, name);
  if (v && v->kind() == Value::kList)
    for (const Value& item : v->items())
      if (item.kind() == Value::kRef && live(item.asRef()))
        out.push_back(item.asRef());
  return out;
}

// Gives an empty string for an attribute that is absent or not an enumeration. metresOf counts on
// this: an SI unit without a prefix passes "" to siPrefix and gets 1.
std::string enumOf(Record* r, const char* name)
{
  const Value* v = attr(r, name);
  return v && v->kind() == Value::kEnum ? v->asName() : std::string();
}

// A text attribute, also when it is written as a typed label.
std::string textOf(Record* r, const char* name)
{
  const Value* v = attr(r, name);
  if (v && v->kind() == Value::kTyped && !v->items().empty())
    v = &v->items().front();
  return v && v->kind() == Value::kString ? v->asString().toQString().toStdString() : std::string();
}

// Opens a typed value first, so IFCLENGTHMEASURE(25.4) reads as 25.4, and takes integers as well
// as reals. Everything else gives 0, which metresOf treats as no usable factor.
double numberOf(const Value* v)
{
  if (v && v->kind() == Value::kTyped && !v->items().empty())
    v = &v->items().front();
  if (!v)
    return 0.0;
  return v->kind() == Value::kReal ? v->asReal() : v->kind() == Value::kInteger ? double(v->asInteger()) : 0.0;
}

// The name is looked up in the schema of the record's own model. A name that schema lacks gives
// false rather than an error, so callers can ask about any entity.
bool isKind(const Record* r, const char* entityName)
{
  const Entity* e = r && r->entity && r->model->schema ? r->model->schema->findEntity(entityName) : nullptr;
  return e && r->entity->isKindOf(e);
}

// An empty or unknown prefix falls through to 1, so a plain METRE stays one metre while MILLI
// gives 0.001.
double siPrefix(const std::string& prefix)
{
  static const std::pair<const char*, double> prefixes[] = {
    {"EXA", 1e18},  {"PETA", 1e15}, {"TERA", 1e12},  {"GIGA", 1e9},   {"MEGA", 1e6},  {"KILO", 1e3},
    {"HECTO", 1e2}, {"DECA", 1e1},  {"DECI", 1e-1},  {"CENTI", 1e-2}, {"MILLI", 1e-3}, {"MICRO", 1e-6},
    {"NANO", 1e-9}, {"PICO", 1e-12}, {"FEMTO", 1e-15}, {"ATTO", 1e-18}};
  for (const auto& p : prefixes)
    if (prefix == p.first)
      return p.second;
  return 1.0;
}

// A length unit in metres; a unit that cannot be read counts as the metre.
double metresOf(Record* unit, int depth = 0)
{
  // The depth limit ends a chain of conversion units that leads back to itself.
  if (!unit || depth > 8)
    return 1.0;
  if (isKind(unit, "IfcSIUnit"))
    return enumOf(unit, "name") == "METRE" ? siPrefix(enumOf(unit, "prefix")) : 1.0;
  if (isKind(unit, "IfcConversionBasedUnit"))
  {
    Record* measure = refOf(unit, "conversionfactor");
    const double factor = measure ? numberOf(attr(measure, "valuecomponent")) : 0.0;
    // The factor counts in its own unit, which may be prefixed or converted in turn. An inch given
    // as 25.4 of a MILLI METRE becomes 25.4 * 0.001 = 0.0254.
    if (factor > 0.0)
      return factor * metresOf(refOf(measure, "unitcomponent"), depth + 1);
  }
  return 1.0;
}

// The first length unit in list order wins. Null, for an assignment without one, is then read by
// metresOf as the metre.
Record* lengthUnitOf(Record* assignment)
{
  for (Record* unit : refsOf(assignment, "units"))
    if (enumOf(unit, "unittype") == "LENGTHUNIT")
      return unit;
  return nullptr;
}

// Units stand for each other when they measure the same: the kind of unit and its type.
std::string unitKey(Record* unit)
{
  // The currency may be written as text or as an enumeration. The reading that does not fit gives
  // an empty string, so both forms of EUR end as "M:EUR".
  if (isKind(unit, "IfcMonetaryUnit"))
    return "M:" + textOf(unit, "currency") + enumOf(unit, "currency");
  if (isKind(unit, "IfcDerivedUnit"))
    return "D:" + enumOf(unit, "unittype") + ":" + textOf(unit, "userdefinedtype");
  // Size is left out of the key on purpose: a millimetre and a foot are both "N:LENGTHUNIT", so
  // one can replace the other while Translator::scale converts the lengths.
  return "N:" + enumOf(unit, "unittype");
}

std::string upper(std::string text)
{
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return text;
}

// The prefix keeps a subcontext from matching a context with the same texts. The type is compared
// without regard to case, the identifier exactly: type Model with identifier Body gives
// "S:MODEL|Body" for a subcontext.
std::string contextKey(Record* context)
{
  return std::string(isKind(context, "IfcGeometricRepresentationSubContext") ? "S:" : "C:") +
         upper(textOf(context, "contexttype")) + "|" + textOf(context, "contextidentifier");
}

// Follows a defined type down through the types it is based on, so IfcPositiveLengthMeasure is
// found to be a length through IfcLengthMeasure. The bound of 16 steps ends a circular chain, and
// null gives false.
bool isLengthType(const NamedType* type)
{
  for (int i = 0; type && i < 16; ++i)
  {
    if (type->namedKind() != NamedType::kDefined)
      return false;
    if (type->upperName() == "IFCLENGTHMEASURE")
      return true;
    const TypeSpec* under = static_cast<const DefinedType*>(type)->underlying();
    // A type resting on a plain number or on an aggregate ends the search: an area or a ratio is
    // not a length, even though it is stored as a real too.
    if (!under || under->aggr != TypeSpec::kNone || under->base != TypeSpec::kNamed)
      return false;
    type = under->named;
  }
  return false;
}

// Values of the first model as the second holds them.
struct Translator
{
  const Schema* schema = nullptr;
  // Metres per length unit of the first model divided by the same for the second. From millimetres
  // to metres it is 0.001, so 2500 becomes 2.5.
  double scale = 1.0;
  // From a record of the first model to the one standing for it in the second. Having a key
  // already means "do not copy"; a null target marks a replaced unit whose copy is not made yet.
  std::unordered_map<const Record*, Record*> map;

  bool isLength(const TypeSpec* spec) const
  {
    return spec && spec->aggr == TypeSpec::kNone && spec->base == TypeSpec::kNamed && isLengthType(spec->named);
  }
  Value scaled(const Value& v) const
  {
    if (v.kind() == Value::kReal)
      return Value::real(v.asReal() * scale);
    // An integer length turns into a real, since the scaled value need not be whole: 2500 times
    // 0.001 is 2.5.
    if (v.kind() == Value::kInteger)
      return Value::real(double(v.asInteger()) * scale);
    return v;
  }
  // Rebuilds a value for the second model. The spec is the declared type and travels down with the
  // nesting, because a bare number shows only through it whether it is a length.
  Value translate(const Value& v, const TypeSpec* spec, int depth = 0) const
  {
    if (depth > OdDAI::detail::kMaxStepDepth)
      return Value();
    switch (v.kind())
    {
    case Value::kRef:
    {
      // A reference to a record with no counterpart becomes an unset value, so no pointer into the
      // first model gets into the second.
      const auto it = map.find(v.asRef());
      return it == map.end() ? Value() : Value::ref(it->second);
    }
    case Value::kReal:
    case Value::kInteger:
      return scale != 1.0 && isLength(spec) ? scaled(v) : v;
    case Value::kTyped:
    {
      if (v.items().empty())
        return v;
      // A typed value names its own type, and that name decides instead of the attribute's spec,
      // as when a select holds IFCLENGTHMEASURE(2500).
      const NamedType* type = schema->find(v.asName().c_str());
      if (type && scale != 1.0 && isLengthType(type))
        return Value::typed(v.asName(), scaled(v.items().front()));
      const TypeSpec* inner =
        type && type->namedKind() == NamedType::kDefined ? static_cast<const DefinedType*>(type)->underlying() : nullptr;
      return Value::typed(v.asName(), translate(v.items().front(), inner, depth + 1));
    }
    case Value::kList:
    {
      // Members are judged by the element type of the aggregate. When the spec is not an aggregate
      // they get none, and their bare numbers pass unscaled.
      const TypeSpec* member = spec && spec->aggr != TypeSpec::kNone ? spec->element : nullptr;
      std::vector<Value> items;
      items.reserve(v.items().size());
      for (const Value& item : v.items())
      {
        // A member that leads to nothing kept is left out rather than written unset.
        if (item.kind() == Value::kRef && !map.count(item.asRef()))
          continue;
        items.push_back(translate(item, member, depth + 1));
      }
      return Value::list(std::move(items));
    }
    default:
      return v;
    }
  }
};

// Puts a record made with its values into the model under the next number.
void appendRecord(ModelData* m, Record* r)
{
  // The number must be set before addNumber registers the record, and the values must be in place
  // before this call, as they are reported below.
  r->number = m->maxNumber + 1;
  r->flags |= Record::kAppended;
  m->addNumber(r);
  // Extents are extended only once they have been built.
  if (m->extentsBuilt)
    m->extents[std::size_t(r->entity->index())].push_back(r);
  const auto& attrs = r->entity->explicitAttributes();
  // Each set attribute is reported as a change from unset, so the model hears of the new record's
  // values one by one.
  for (std::size_t i = 0; i < r->values().size() && i < attrs.size(); ++i)
    if (r->values()[i].isSet())
      m->changed(r, attrs[i], Value(), r->values()[i]);
}

void appendRefs(ModelData* m, Record* owner, const char* name, const std::vector<Record*>& added)
{
  const Attribute* a = owner->entity ? owner->entity->findAttribute(name) : nullptr;
  if (!a || added.empty())
    return;
  // An unset slot starts from an empty list; an existing list keeps its members first and in
  // order. The old value is copied before the overwrite because changed needs both.
  Value& slot = m->values(owner)[std::size_t(a->position())];
  std::vector<Value> items;
  if (slot.kind() == Value::kList)
    items.assign(slot.items().begin(), slot.items().end());
  for (Record* r : added)
    items.push_back(Value::ref(r));
  const Value before = slot;
  slot = Value::list(std::move(items));
  m->changed(owner, a, before, slot);
}

Record* firstOf(OdDAI::Model* model, const char* entity)
{
  const OdDAIObjectIds ids = model->getEntityExtent(entity);
  return ids.isEmpty() ? nullptr : ids[0].record();
}
} // namespace

namespace OdIfc
{
namespace ModelOps
{
namespace
{
std::string globalIdOf(Record* r)
{
  // Reads the first value of the row as the GlobalId, so it is meant for IfcRoot instances only.
  // Without a string there the result is empty.
  const OdDAI::detail::ValueRow values = r->model->values(r);
  return !values.empty() && values[0].kind() == Value::kString ? values[0].asString().toQString().toStdString()
                                                               : std::string();
}

// The steps of combining the first model into the second, and what they share.
struct Combining
{
  Combining(ModelData* from, ModelData* into, CombineReport& report) : a(from), b(into), out(report)
  {
    // Either model's schema would do: ifcCombineModels goes on only when both share one, which
    // also lets an Entity pointer of the first be used to make records in the second.
    t.schema = a->schema;
  }

  // An instance the second holds already stands for its copy.
  bool heldAlready(const Value& v) const
  {
    return v.kind() == Value::kRef && v.asRef() && sameObject[v.asRef()->ordinal];
  }
  void mapProjects(OdDAI::Model* first, Record* project2);
  void mapContexts(OdDAI::Model* first, OdDAI::Model* second);
  void matchObjects();
  std::vector<Record*> keptRecords();
  void copyRecords(const std::vector<Record*>& kept);
  std::vector<Record*> copiesOf(const std::vector<Record*>& records);

  ModelData* a;
  ModelData* b;
  CombineReport& out;
  Translator t;
  // Copied even when no kept instance uses them; then added to the second's project.
  std::vector<Record*> forced, newUnits, newContexts;
  // Pairs of a unit that is not copied and the earlier unit of the same kind whose copy will stand
  // for it.
  std::vector<std::pair<Record*, Record*>> aliases;
  const Entity* root = nullptr;
  const Entity* relationship = nullptr;
  // Indexed by the record's ordinal in the first model; 1 where matchObjects found the object in
  // the second.
  std::vector<char> sameObject;
};

// Every project of the first stands for the second's (a sound file has one).
void Combining::mapProjects(OdDAI::Model* first, Record* project2)
{
  bool scaled = false;
  std::unordered_map<std::string, Record*> addedByKey;
  for (const OdDAIObjectId& projectId : first->getEntityExtent("IfcProject"))
  {
    Record* project1 = projectId.record();
    // Mapping the project stops the walk in keptRecords from passing through it, so what only the
    // project uses is left behind unless it is forced.
    t.map[project1] = project2;
    Record* units1 = refOf(project1, "unitsincontext");
    Record* units2 = refOf(project2, "unitsincontext");
    if (units1 && units2)
    {
      t.map[units1] = units2;
      std::unordered_map<std::string, Record*> byKey;
      // emplace keeps the first unit of each key, so a second unit of the same kind in the
      // assignment is not used as a target.
      for (Record* unit : refsOf(units2, "units"))
        byKey.emplace(unitKey(unit), unit);
      for (Record* unit : refsOf(units1, "units"))
      {
        if (t.map.count(unit))
          continue;
        const auto it = byKey.find(unitKey(unit));
        if (it != byKey.end())
          t.map[unit] = it->second;
        else if (Record* added = addedByKey[unitKey(unit)])
        {
          if (added != unit)
          {
            // Replaced, its target known once the copies are made.
            t.map[unit] = nullptr;
            aliases.emplace_back(unit, added);
          }
        }
        else
        {
          // Added once; a later unit of its kind stands for its copy.
          addedByKey[unitKey(unit)] = unit;
          forced.push_back(unit);
          newUnits.push_back(unit);
        }
      }
      // One scale serves the whole combination, so only the first project with a unit assignment
      // sets it. It stays 1 when no pair of assignments is found.
      if (!scaled)
        t.scale = metresOf(lengthUnitOf(units1)) / metresOf(lengthUnitOf(units2));
      scaled = true;
    }
  }
}

void Combining::mapContexts(OdDAI::Model* first, OdDAI::Model* second)
{
  std::unordered_map<std::string, Record*> contexts2;
  for (const OdDAIObjectId& id : second->getEntityExtent("IfcGeometricRepresentationContext"))
    contexts2.emplace(contextKey(id.record()), id.record());
  for (const OdDAIObjectId& id : first->getEntityExtent("IfcGeometricRepresentationContext"))
  {
    Record* context = id.record();
    const auto it = contexts2.find(contextKey(context));
    if (it != contexts2.end())
      t.map[context] = it->second;
    else
    {
      forced.push_back(context);
      // A subcontext hangs on its parent context by reference, so only full contexts are listed
      // for the project's representation contexts.
      if (!isKind(context, "IfcGeometricRepresentationSubContext"))
        newContexts.push_back(context);
    }
  }
}

// An object of the first whose GlobalId the second holds is that object: the
// second's instance stands for it and it is not copied. Relationships are not
// matched so; a copied one leaves out the objects the second holds already.
void Combining::matchObjects()
{
  root = a->schema->findEntity("IfcRoot");
  relationship = a->schema->findEntity("IfcRelationship");
  // The GlobalId index of the second must exist before the lookups here and in copyRecords.
  b->buildGuids();
  sameObject.assign(a->records.size(), 0);
  if (root && relationship)
    for (Record& r : a->records)
    {
      // Projects are rooted as well but already have their target from mapProjects, which must not
      // be replaced here; hence the test of the map.
      if (!live(&r) || !r.entity || !r.entity->isKindOf(root) || r.entity->isKindOf(relationship) || t.map.count(&r))
        continue;
      const auto held = b->guids.find(globalIdOf(&r));
      if (held == b->guids.end() || !live(held->second) || !held->second->entity ||
          held->second->entity->isKindOf(relationship))
        continue;
      t.map[&r] = held->second;
      sameObject[r.ordinal] = 1;
      ++out.sameObjects;
    }
}

// Kept: what is reached from the instances nothing refers to, and the
// forced ones, without passing through a replaced instance; in number order.
std::vector<Record*> Combining::keptRecords()
{
  std::vector<char> referenced(a->records.size(), 0), keep(a->records.size(), 0);
  for (Record& r : a->records)
    if (live(&r) && r.entity)
      for (const Value& v : a->values(&r))
        ModelData::forEachRef(v, [&](Record* to) { referenced[to->ordinal] = 1; });
  std::vector<Record*> stack;
  auto reach = [&](Record* r) {
    // Stopping at mapped records keeps the walk from going through a project, a replaced unit or a
    // matched object to its parts. The keep flag also ends cycles.
    if (!live(r) || keep[r->ordinal] || t.map.count(r))
      return;
    keep[r->ordinal] = 1;
    if (r->entity)
      stack.push_back(r);
  };
  for (Record& r : a->records)
    if (!referenced[r.ordinal])
      reach(&r);
  for (Record* r : forced)
    reach(r);
  // An explicit stack takes the place of recursion, so long reference chains cannot exhaust the
  // call stack.
  while (!stack.empty())
  {
    Record* r = stack.back();
    stack.pop_back();
    for (const Value& v : a->values(r))
      ModelData::forEachRef(v, reach);
  }

  // A relationship that would relate only objects the second holds adds nothing.
  auto relatesNothingNew = [&](Record* r) {
    if (!relationship || !r->entity->isKindOf(relationship))
      return false;
    // One non-empty list made up wholly of held objects is enough. A relationship to walls X and
    // Y, both held, is dropped; with a new wall Z in the list it stays.
    for (const Value& v : a->values(r))
      if (v.kind() == Value::kList && !v.items().empty() &&
          std::all_of(v.items().begin(), v.items().end(), [this](const Value& item) { return heldAlready(item); }))
        return true;
    return false;
  };
  std::vector<Record*> kept;
  for (Record& r : a->records)
    if (keep[r.ordinal])
    {
      // A record without an entity has no attribute layout to copy by, so it is only counted.
      if (!r.entity)
        ++out.skipped;
      else if (!relatesNothingNew(&r))
        kept.push_back(&r);
    }
  std::sort(kept.begin(), kept.end(), [](const Record* x, const Record* y) { return x->number < y->number; });
  return kept;
}

// The kept records copied into the second, their references translated.
void Combining::copyRecords(const std::vector<Record*>& kept)
{
  // All copies are made before any value is translated, because records may refer to later ones or
  // to each other in a circle.
  for (Record* r : kept)
  {
    Record* copy = b->newRecord(r->entity, 0);
    copy->flags |= Record::kParsed;
    t.map[r] = copy;
  }

  // Must come between the two loops: the copies exist now, and the translation below needs the
  // real target in place of the null set by mapProjects.
  for (const auto& alias : aliases)
    if (t.map.count(alias.second))
      t.map[alias.first] = t.map[alias.second];

  for (Record* r : kept)
  {
    Record* copy = t.map[r];
    const auto& attrs = r->entity->explicitAttributes();
    const OdDAI::detail::ValueRow values = a->values(r);
    OdDAI::detail::ValueRow row = b->newRow(copy, attrs.size());
    const bool relates = relationship && r->entity->isKindOf(relationship);
    for (std::size_t i = 0; i < attrs.size() && i < values.size(); ++i)
    {
      // Only list members are left out. Wall X held and door D new in one storey give a copy
      // listing D alone, while the single reference to a held storey still leads to the second's
      // storey.
      if (relates && values[i].kind() == Value::kList)
      {
        std::vector<Value> items;
        for (const Value& item : values[i].items())
          if (!heldAlready(item))
            items.push_back(item);
        row[i] = t.translate(Value::list(std::move(items)), attrs[i]->domain());
        continue;
      }
      row[i] = t.translate(values[i], attrs[i]->domain());
    }
    // GlobalIds have to stay unique within the second model, so a copy whose id is already in its
    // index gets a fresh one.
    if (root && r->entity->isKindOf(root) && !row.empty() && row[0].kind() == Value::kString &&
        b->guids.count(row[0].asString().toQString().toStdString()))
    {
      row[0] = Value::string(OdString(OdDAI::CompressedGUID::generate().c_str()));
      ++out.newGlobalIds;
    }
    appendRecord(b, copy);
  }
  out.copied = kept.size();
}

// Usable only after copyRecords, when the map leads to the copies. Records without a counterpart
// are passed over.
std::vector<Record*> Combining::copiesOf(const std::vector<Record*>& records)
{
  std::vector<Record*> copies;
  for (Record* r : records)
    if (t.map.count(r))
      copies.push_back(t.map[r]);
  return copies;
}
} // namespace

OdDAIObjectId ifcCombineModels(OdDAI::Model* first, OdDAI::Model* second, MergeLevel level, CombineReport* report)
{
  CombineReport local;
  CombineReport& out = report ? *report : local;
  // Cleared before the checks, so a refused call leaves a report of zeros and a scale of 1 rather
  // than old figures.
  out = CombineReport();
  if (level != kMergeProducts || !first || !second || first == second)
    return OdDAIObjectId();
  ModelData* a = first->data();
  ModelData* b = second->data();
  if (!a->schema || a->schema != b->schema || second->mode() != OdDAI::Model::kReadWrite)
    return OdDAIObjectId();
  Record* project2 = firstOf(second, "IfcProject");
  if (!project2)
    return OdDAIObjectId();

  // The order matters: projects and contexts are mapped before objects are matched, matching comes
  // before the walk that stops at mapped records, and the new units and contexts can be attached
  // only once their copies exist.
  Combining c(a, b, out);
  c.mapProjects(first, project2);
  c.mapContexts(first, second);
  out.lengthScale = c.t.scale;
  c.matchObjects();
  c.copyRecords(c.keptRecords());
  if (Record* units2 = refOf(project2, "unitsincontext"))
    appendRefs(b, units2, "units", c.copiesOf(c.newUnits));
  appendRefs(b, project2, "representationcontexts", c.copiesOf(c.newContexts));
  return OdDAIObjectId(project2);
}
} // namespace ModelOps
} // namespace OdIfc
