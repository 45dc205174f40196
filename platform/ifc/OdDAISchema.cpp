/*
 * Turns a line-based text table into a linked dictionary of types, entities and attributes. The
 * constructor reads the table once, creating the types and keeping names it cannot resolve yet;
 * link then turns those names into pointers and flattens what entities inherit, so a line may
 * refer to a type defined further down. Lookups by name fold case through one upper-case map,
 * while the kind, select and subtype tests just follow the pointers that link has set. A Schema
 * owns its types, specs and attributes, so pointers handed out are good as long as it lives. The
 * built-in schemas are built on first request and kept in function statics.
 */
#include "OdDAISchema.h"

#include "schema/OdIfcSchemaData.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>
#include <sstream>
#include <stdexcept>

namespace
{
std::string upper(const char* s, size_t n)
{
  std::string out(s, n);
  // The cast keeps bytes above 127 out of the negative range, for which toupper is undefined.
  for (char& c : out)
    c = char(std::toupper((unsigned char)c));
  return out;
}
std::string lower(const std::string& s)
{
  std::string out(s);
  for (char& c : out)
    c = char(std::tolower((unsigned char)c));
  return out;
}
std::vector<std::string> words(const std::string& line)
{
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string w;
  while (in >> w)
    out.push_back(w);
  return out;
}
} // namespace

namespace OdDAI
{
OdTCKind TypeSpec::kind() const
{
  // Must come first: an aggregate leaves base at kNamed and named at null, so falling through to
  // the second switch would dereference null.
  if (aggr != kNone)
    return tkSequence;
  switch (base)
  {
  case kInteger: return tkInteger;
  case kReal: return tkReal;
  case kNumber: return tkNumber;
  case kBoolean: return tkBoolean;
  case kLogical: return tkLogical;
  case kString: return tkString;
  case kBinary: return tkBinary;
  case kNamed: break;
  }
  switch (named->namedKind())
  {
  // Recurses until something other than a defined type is reached: a defined type over another one
  // over REAL gives tkReal, one over a list gives tkSequence.
  case NamedType::kDefined: return static_cast<const DefinedType*>(named)->underlying()->kind();
  case NamedType::kEnumeration: return tkEnumeration;
  case NamedType::kSelect: return tkSelect;
  case NamedType::kEntity: return tkObjectId;
  }
  return tkNull;
}

NamedType::NamedType(Kind kind, const std::string& name)
  : m_kind(kind), m_name(name.c_str(), int(name.size())), m_upper(upper(name.c_str(), name.size())), m_lower(lower(name))
{
}

int EnumerationType::find(const char* item, size_t length) const
{
  // ".ABC." of length 5 becomes "ABC" of length 3. The length test keeps a lone "." from counting
  // as both dots.
  if (length >= 2 && item[0] == '.' && item[length - 1] == '.')
  {
    ++item;
    length -= 2;
  }
  for (size_t i = 0; i < m_items.size(); ++i)
  {
    const std::string& s = m_items[i];
    // Items are stored in upper case without dots, so only the input is folded below. Comparing
    // lengths first means the input needs no terminator.
    if (s.size() != length)
      continue;
    size_t k = 0;
    while (k < length && std::toupper((unsigned char)item[k]) == (unsigned char)s[k])
      ++k;
    if (k == length)
      return int(i);
  }
  return -1;
}

int EnumerationType::find(const char* item) const { return find(item, std::strlen(item)); }

bool SelectType::accepts(const NamedType* type) const
{
  // Selects of the IFC schemas nest a few levels; bounded all the same.
  struct Walk
  {
    static bool run(const SelectType* s, const NamedType* t, int depth)
    {
      // Ends the walk with a refusal should a select reach itself through its items.
      if (depth > 16)
        return false;
      for (const NamedType* item : s->items())
      {
        if (item == t)
          return true;
        if (item->namedKind() == kSelect && run(static_cast<const SelectType*>(item), t, depth + 1))
          return true;
        // An entity item admits its subtypes too, so an instance of a subtype passes although the
        // select does not list it.
        if (item->namedKind() == kEntity && t->namedKind() == kEntity &&
            static_cast<const Entity*>(t)->isKindOf(static_cast<const Entity*>(item)))
          return true;
      }
      return false;
    }
  };
  return type && Walk::run(this, type, 0);
}

bool Entity::isKindOf(const Entity* other) const
{
  if (!other)
    return false;
  const Entity* e = this;
  // Climbs the difference in depth and compares once: from depth 5 to an entity of depth 2 is
  // three steps. If the other entity lies deeper the loop does not run and the result is false.
  // The climb cannot pass the root, because link counts depth from there.
  for (int n = m_depth - other->m_depth; n > 0; --n)
    e = e->m_super;
  return e == other;
}

const Attribute* Entity::findAttribute(const char* lowerName) const
{
  // The comparison is exact, so the caller must pass the name in lower case. Inherited attributes
  // come first in the list and win over an own one of the same name.
  for (const Attribute* a : m_attributes)
    if (a->lowerName() == lowerName)
      return a;
  return nullptr;
}

const InverseAttribute* Entity::findInverse(const char* lowerName) const
{
  for (const InverseAttribute* a : m_inverses)
    if (a->lowerName() == lowerName)
      return a;
  return nullptr;
}

Schema::Schema(const char* text)
{
  std::istringstream in(text);
  std::string line;
  Entity* current = nullptr;
  while (std::getline(in, line))
  {
    const std::vector<std::string> w = words(line);
    if (w.empty())
      continue;
    const std::string& tag = w[0];
    if (tag == "S" && w.size() == 2)
      m_name = OdAnsiString(w[1].c_str());
    else if (tag == "T" && w.size() >= 3)
    {
      std::unique_ptr<NamedType> t;
      if (w[2] == "D" && w.size() >= 4)
      {
        auto d = std::make_unique<DefinedType>(w[1]);
        d->m_underlying = parseSpec(w, 3);
        t = std::move(d);
      }
      else if (w[2] == "E")
      {
        auto e = std::make_unique<EnumerationType>(w[1]);
        // The order of the words becomes the ordinal that find returns, and upper case is what
        // find compares against.
        e->m_items.assign(w.begin() + 3, w.end());
        for (std::string& item : e->m_items)
          item = upper(item.c_str(), item.size());
        t = std::move(e);
      }
      else if (w[2] == "S")
      {
        auto s = std::make_unique<SelectType>(w[1]);
        // Item names wait for link, since the types may be defined later. The raw pointer survives
        // the move of the unique_ptr, which leaves the object where it is.
        m_selects.emplace_back(s.get(), std::vector<std::string>(w.begin() + 3, w.end()));
        t = std::move(s);
      }
      else
        throw std::runtime_error("schema table: bad type line " + line);
      // A later type of the same name takes over the map entry; the earlier one stays owned by
      // m_types.
      m_byUpper[t->upperName()] = t.get();
      m_types.push_back(std::move(t));
      current = nullptr;
    }
    else if (tag == "N" && w.size() == 4)
    {
      auto e = std::make_unique<Entity>(w[1]);
      e->m_superName = w[2] == "-" ? std::string() : w[2];
      e->m_abstract = w[3] == "1";
      current = e.get();
      m_byUpper[e->upperName()] = e.get();
      m_types.push_back(std::move(e));
    }
    else if (tag == "A" && current && w.size() >= 4)
    {
      auto a = std::make_unique<Attribute>();
      a->m_name = OdAnsiString(w[1].c_str());
      a->m_lower = lower(w[1]);
      a->m_optional = w[2] == "1";
      a->m_type = parseSpec(w, 3);
      a->m_owner = current;
      current->m_ownAttributes.push_back(std::move(a));
    }
    else if (tag == "R" && current && w.size() == 2)
      current->m_derivedNames.push_back(lower(w[1]));
    else if (tag == "I" && current && w.size() >= 4)
    {
      auto a = std::make_unique<InverseAttribute>();
      a->m_name = OdAnsiString(w[1].c_str());
      a->m_lower = lower(w[1]);
      // The last word names the attribute being inverted and is cut off before the type is parsed.
      // In "I Name S0:? Target Attr" the spec starts at word 2 and ends with Target.
      std::vector<std::string> spec(w.begin(), w.end() - 1);
      a->m_type = parseSpec(spec, 2);
      a->m_forName = lower(w.back());
      current->m_ownInverses.push_back(std::move(a));
    }
    else
      throw std::runtime_error("schema table: bad line " + line);
  }
  link();
}

Schema::~Schema() = default;

// Builds a spec from the words at that place, recursing for an aggregate's members. Specs are held
// by unique_ptr, so the pointer taken here stays good while the recursion grows m_specs.
const TypeSpec* Schema::parseSpec(const std::vector<std::string>& w, size_t from)
{
  if (from >= w.size())
    throw std::runtime_error("schema table: missing type");
  m_specs.push_back(std::make_unique<TypeSpec>());
  TypeSpec* spec = m_specs.back().get();
  const std::string& word = w[from];
  static const char* const kBases[] = {"INTEGER", "REAL", "NUMBER", "BOOLEAN", "LOGICAL", "STRING", "BINARY"};
  const size_t colon = word.find(':');
  // "L1:3 REAL" becomes a list with lower 1, upper 3 and a REAL element, "S0:?" a set whose upper
  // is -1. Without a word after it, the prefix is taken for a type name and fails in link.
  if (from + 1 < w.size() && colon != std::string::npos && std::strchr("LSAB", word[0]))
  {
    spec->aggr = word[0] == 'L' ? TypeSpec::kList : word[0] == 'S' ? TypeSpec::kSet : word[0] == 'A' ? TypeSpec::kArray : TypeSpec::kBag;
    spec->lower = std::atoi(word.c_str() + 1);
    const std::string hi = word.substr(colon + 1);
    spec->upper = hi == "?" ? -1 : std::atoi(hi.c_str());
    spec->element = parseSpec(w, from + 1);
    return spec;
  }
  for (int i = 0; i < 7; ++i)
    if (word == kBases[i])
    {
      // The cast relies on kBases having the order of the first seven values of TypeSpec::Base;
      // change both together.
      spec->base = TypeSpec::Base(i);
      return spec;
    }
  // Not a simple type, so it must be a named one. Its named pointer is null until link fills it,
  // and kind() must not be called before that.
  m_unresolved.emplace_back(spec, word);
  return spec;
}

// The order matters: supertypes must be linked before attributes are flattened, and the flattening
// must be complete before inverses look up their attributes. A name that cannot be found throws,
// so no half-linked schema reaches a caller.
void Schema::link()
{
  for (auto& t : m_types)
    t->m_schema = this;
  for (auto& u : m_unresolved)
  {
    const NamedType* t = find(u.second.c_str());
    if (!t)
      throw std::runtime_error("schema table: unknown type " + u.second);
    u.first->named = t;
  }
  for (auto& sel : m_selects)
    for (const std::string& item : sel.second)
    {
      const NamedType* t = find(item.c_str());
      if (!t)
        throw std::runtime_error("schema table: unknown select item " + item);
      sel.first->m_items.push_back(t);
    }
  for (auto& t : m_types)
    if (t->namedKind() == NamedType::kEntity)
    {
      Entity* e = static_cast<Entity*>(t.get());
      if (!e->m_superName.empty())
      {
        const NamedType* s = find(e->m_superName.c_str());
        if (!s || s->namedKind() != NamedType::kEntity)
          throw std::runtime_error("schema table: unknown supertype " + e->m_superName);
        e->m_super = static_cast<const Entity*>(s);
        const_cast<Entity*>(e->m_super)->m_subtypes.push_back(e);
      }
      // The index equals the place in m_entityList, which is what lets the done flags below be
      // addressed by it.
      e->m_index = int(m_entityList.size());
      m_entityList.push_back(e);
    }
  // Attributes flattened from the root down; depth for the kind test.
  std::vector<Entity*> order;
  for (const Entity* e : m_entityList)
    order.push_back(const_cast<Entity*>(e));
  std::vector<bool> done(order.size(), false);
  for (Entity* e : order)
  {
    // Collects the entity and its ancestors that are not done yet, then works from the topmost
    // down. For C under B under A the chain is C, B, A and the work goes A, B, C; when B's own
    // turn comes its chain is empty.
    std::vector<Entity*> chain;
    for (Entity* p = e; p && !done[size_t(p->m_index)]; p = const_cast<Entity*>(p->m_super))
    {
      chain.push_back(p);
      // In a cycle nothing gets marked done, so the chain would grow without end.
      if (chain.size() > 64)
        throw std::runtime_error("schema table: supertype cycle");
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
      Entity* x = *it;
      if (x->m_super)
      {
        x->m_depth = x->m_super->m_depth + 1;
        // Copying the supertype's finished list keeps inherited attributes at the same positions
        // in a subtype. With three inherited attributes the first own one gets position 3.
        x->m_attributes = x->m_super->m_attributes;
        x->m_derived = x->m_super->m_derived;
        x->m_inverses = x->m_super->m_inverses;
      }
      for (auto& a : x->m_ownAttributes)
      {
        a->m_position = int(x->m_attributes.size());
        x->m_attributes.push_back(a.get());
        x->m_derived.push_back(false);
      }
      // Runs after the lists are complete, as names are matched against inherited attributes. The
      // flags were copied from the supertype, so a mark also holds for subtypes below.
      for (const std::string& d : x->m_derivedNames)
        for (size_t i = 0; i < x->m_attributes.size(); ++i)
          if (x->m_attributes[i]->lowerName() == d)
            x->m_derived[i] = true;
      for (auto& inv : x->m_ownInverses)
      {
        const NamedType* target = inv->m_type->aggr == TypeSpec::kNone ? inv->m_type->named : inv->m_type->element->named;
        if (!target || target->namedKind() != NamedType::kEntity)
          throw std::runtime_error("schema table: inverse without an entity target");
        inv->m_target = static_cast<const Entity*>(target);
        inv->m_for = nullptr;
        // Replace an inherited inverse of the same name (a redeclaration).
        auto same = std::find_if(x->m_inverses.begin(), x->m_inverses.end(),
                                 [&](const InverseAttribute* o) { return o->lowerName() == inv->lowerName(); });
        // Overwriting the slot keeps the inherited order and leaves the supertype's own list as it
        // was.
        if (same != x->m_inverses.end())
          *same = inv.get();
        else
          x->m_inverses.push_back(inv.get());
      }
      done[size_t(x->m_index)] = true;
    }
  }
  for (const Entity* e : m_entityList)
    for (auto& inv : e->m_ownInverses)
    {
      // Needs a pass of its own, because the target may have been flattened after the entity that
      // declares the inverse.
      inv->m_for = inv->m_target->findAttribute(inv->m_forName.c_str());
      if (!inv->m_for)
        throw std::runtime_error("schema table: inverse of an unknown attribute " + inv->m_forName);
    }
}

const NamedType* Schema::find(const char* name, size_t length) const
{
  const auto it = m_byUpper.find(upper(name, length));
  return it == m_byUpper.end() ? nullptr : it->second;
}

const NamedType* Schema::find(const char* name) const { return find(name, std::strlen(name)); }

const Entity* Schema::findEntity(const char* name) const
{
  const NamedType* t = find(name);
  return t && t->namedKind() == NamedType::kEntity ? static_cast<const Entity*>(t) : nullptr;
}

namespace
{
// Threads that arrive during the first build wait for it. If the constructor throws, the flag
// stays unset and the next call tries again. Each schema needs its own slot and flag.
const Schema* load(const char* (*text)(), std::unique_ptr<Schema>& slot, std::once_flag& once)
{
  std::call_once(once, [&] { slot = std::make_unique<Schema>(text()); });
  return slot.get();
}
} // namespace

const Schema* Schema::ifc4x3()
{
  static std::unique_ptr<Schema> s;
  static std::once_flag once;
  return load(odIfcSchemaText_IFC4X3, s, once);
}
const Schema* Schema::ifc4()
{
  static std::unique_ptr<Schema> s;
  static std::once_flag once;
  return load(odIfcSchemaText_IFC4, s, once);
}
const Schema* Schema::ifc2x3()
{
  static std::unique_ptr<Schema> s;
  static std::once_flag once;
  return load(odIfcSchemaText_IFC2X3, s, once);
}

const Schema* Schema::forName(const char* name)
{
  const std::string n = upper(name, std::strlen(name));
  // Takes "IFC4X3" and "IFC4X3_ADD2" in any case, but not "IFC4X30", where the seventh character
  // is no underscore.
  if (n.compare(0, 6, "IFC4X3") == 0 && (n.size() == 6 || n[6] == '_'))
    return ifc4x3();
  if (n == "IFC4")
    return ifc4();
  if (n == "IFC2X3")
    return ifc2x3();
  return nullptr;
}
} // namespace OdDAI
