#ifndef OD_DAI_SCHEMA_H
#define OD_DAI_SCHEMA_H

// The schema dictionary: entities with their attributes, defined types, selects
// and enumerations of the IFC4X3 (ADD2), IFC4 and IFC2X3 schemas.
#include "OdString.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// The kinds of IFC values.
enum OdTCKind
{
  tkNull = 0,
  tkInteger = 1,
  tkReal = 2,
  tkBoolean = 3,
  tkLogical = 4,
  tkBinary = 5,
  tkDefined = 6,
  tkExtended = 7,
  tkString = 8,
  tkObjectId = 9,
  tkSelect = 10,
  tkEnumeration = 11,
  tkSequence = 12,
  tkAny = 13,
  tkLast = 14,
  tkNumber = 15
};

namespace OdDAI
{
class Schema;
class Entity;
class NamedType;
class SelectType;

// The type of an attribute or of an aggregate's members.
struct TypeSpec
{
  enum Aggr : std::uint8_t { kNone, kList, kSet, kArray, kBag };
  enum Base : std::uint8_t { kInteger, kReal, kNumber, kBoolean, kLogical, kString, kBinary, kNamed };
  Aggr aggr = kNone;
  Base base = kNamed;
  int lower = 0;
  int upper = -1; // -1: unbounded
  const TypeSpec* element = nullptr; // members of an aggregate
  const NamedType* named = nullptr;  // kNamed

  // The value kind of this type, defined types resolved to what they stand for.
  OdTCKind kind() const;
};

class NamedType
{
public:
  enum Kind { kDefined, kEnumeration, kSelect, kEntity };
  virtual ~NamedType() = default;
  Kind namedKind() const { return m_kind; }
  // As the schema writes it ("IfcLabel"), upper case ("IFCLABEL"), lower case.
  const OdAnsiString& name() const { return m_name; }
  const std::string& upperName() const { return m_upper; }
  const std::string& lowerName() const { return m_lower; }
  const Schema* schema() const { return m_schema; }

protected:
  NamedType(Kind kind, const std::string& name);

private:
  friend class Schema;
  const Schema* m_schema = nullptr;
  Kind m_kind;
  OdAnsiString m_name;
  std::string m_upper, m_lower;
};

class DefinedType : public NamedType
{
public:
  DefinedType(const std::string& name) : NamedType(kDefined, name) {}
  const TypeSpec* underlying() const { return m_underlying; }

private:
  friend class Schema;
  const TypeSpec* m_underlying = nullptr;
};

class EnumerationType : public NamedType
{
public:
  EnumerationType(const std::string& name) : NamedType(kEnumeration, name) {}
  const std::vector<std::string>& items() const { return m_items; }
  // The ordinal of an item (any case, with or without the dots), -1 when it has none.
  int find(const char* item, size_t length) const;
  int find(const char* item) const;

private:
  friend class Schema;
  std::vector<std::string> m_items;
};

class SelectType : public NamedType
{
public:
  SelectType(const std::string& name) : NamedType(kSelect, name) {}
  const std::vector<const NamedType*>& items() const { return m_items; }
  // True when a value of that named type or an instance of that entity may stand
  // here, through nested selects too.
  bool accepts(const NamedType* type) const;

private:
  friend class Schema;
  std::vector<const NamedType*> m_items;
};

class Attribute
{
public:
  const OdAnsiString& name() const { return m_name; }
  const std::string& lowerName() const { return m_lower; }
  bool isOptional() const { return m_optional; }
  const TypeSpec* domain() const { return m_type; }
  OdTCKind domainKind() const { return m_type->kind(); }
  const Entity* owner() const { return m_owner; }
  // The position among the entity's explicit attributes, inherited ones first.
  int position() const { return m_position; }

private:
  friend class Schema;
  OdAnsiString m_name;
  std::string m_lower;
  bool m_optional = false;
  const TypeSpec* m_type = nullptr;
  const Entity* m_owner = nullptr;
  int m_position = 0;
};

class InverseAttribute
{
public:
  const OdAnsiString& name() const { return m_name; }
  const std::string& lowerName() const { return m_lower; }
  // The aggregate (or the single target) it gathers.
  const TypeSpec* domain() const { return m_type; }
  const Entity* target() const { return m_target; }
  const Attribute* inverted() const { return m_for; }

private:
  friend class Schema;
  OdAnsiString m_name;
  std::string m_lower;
  const TypeSpec* m_type = nullptr;
  const Entity* m_target = nullptr;
  const Attribute* m_for = nullptr;
  std::string m_forName;
};

class Entity : public NamedType
{
public:
  Entity(const std::string& name) : NamedType(kEntity, name) {}
  const Entity* supertype() const { return m_super; }
  bool isAbstract() const { return m_abstract; }
  // True for this entity and its subtypes.
  bool isKindOf(const Entity* other) const;
  const std::vector<const Entity*>& subtypes() const { return m_subtypes; }
  // Every explicit attribute, the supertypes' first, in definition order.
  const std::vector<const Attribute*>& explicitAttributes() const { return m_attributes; }
  // True where a supertype's attribute is redeclared as derived (written '*').
  bool isDerived(int position) const { return m_derived[size_t(position)]; }
  const Attribute* findAttribute(const char* lowerName) const;
  int attributeCount() const { return int(m_attributes.size()); }
  // Own and inherited inverse attributes.
  const InverseAttribute* findInverse(const char* lowerName) const;
  const std::vector<const InverseAttribute*>& inverseAttributes() const { return m_inverses; }
  int index() const { return m_index; }

private:
  friend class Schema;
  const Entity* m_super = nullptr;
  std::string m_superName;
  bool m_abstract = false;
  int m_index = 0;
  int m_depth = 0;
  std::vector<const Entity*> m_subtypes;
  std::vector<const Attribute*> m_attributes;
  std::vector<bool> m_derived;
  std::vector<std::string> m_derivedNames;
  std::vector<const InverseAttribute*> m_inverses;
  std::vector<std::unique_ptr<Attribute>> m_ownAttributes;
  std::vector<std::unique_ptr<InverseAttribute>> m_ownInverses;
};

class Schema
{
public:
  // The tables of a schema: "IFC4X3" (every IFC 4.3 release name), "IFC4", "IFC2X3";
  // null for another name. Built once, on first use.
  static const Schema* forName(const char* name);
  static const Schema* ifc4x3();
  static const Schema* ifc4();
  static const Schema* ifc2x3();

  // The released name this schema's models are written under ("IFC4X3_ADD2").
  const OdAnsiString& name() const { return m_name; }
  const NamedType* find(const char* name, size_t length) const; // any case
  const NamedType* find(const char* name) const;
  const Entity* findEntity(const char* name) const;
  const std::vector<const Entity*>& entities() const { return m_entityList; }

  // Reads a table in the generator's line form; throws std::runtime_error when it is not one.
  explicit Schema(const char* text);
  ~Schema();
  Schema(const Schema&) = delete;
  Schema& operator=(const Schema&) = delete;

private:
  const TypeSpec* parseSpec(const std::vector<std::string>& words, size_t from);
  void link();
  OdAnsiString m_name;
  std::vector<std::unique_ptr<NamedType>> m_types;
  std::vector<std::unique_ptr<TypeSpec>> m_specs;
  std::unordered_map<std::string, const NamedType*> m_byUpper;
  std::vector<const Entity*> m_entityList;
  std::vector<std::pair<TypeSpec*, std::string>> m_unresolved;
  std::vector<std::pair<SelectType*, std::vector<std::string>>> m_selects;
};
} // namespace OdDAI

#endif
