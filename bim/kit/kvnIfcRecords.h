#ifndef KVN_IFC_RECORDS_H
#define KVN_IFC_RECORDS_H

// IFC 4.3 property and quantity sets in memory. Every property set of the
// catalogue is a class Pset_<name> derived from DwgSerializableProps whose
// default constructor fills its map (kvnPsets.h); quantity sets are Qto_
// classes of DwgSerializableQtos. Maps are keyed by the untranslated IFC
// name, ordered by character code. The records keep nothing through a filer.
#include "OdString.h"

#include <QString>

#include <map>
#include <memory>
#include <string>

class OdDbDwgFiler;

namespace kvn {
namespace ifc {
namespace v4_3_TC1 {

class IDwgSerializable
{
public:
  IDwgSerializable() = default;
  IDwgSerializable(const IDwgSerializable&) {}
  IDwgSerializable& operator=(const IDwgSerializable&) { return *this; }
  virtual ~IDwgSerializable() = default;
  virtual void dwgOutFiler(OdDbDwgFiler* filer) const = 0;
  virtual void dwgInFiler(OdDbDwgFiler* filer) = 0;
};

// The kind of a property; the type text ifcType depends on it.
enum TypeProperty : int
{
  SingleValue = 0,      // the IFC value type
  EnumeratedValue = 1,  // a catalogue enumeration, "PEnum_..."
  BoundedValue = 2,     // the value type of the bounds
  TableValue = 3,       // defining and defined types joined by ","
  ReferenceValue = 4,   // the IFC entity referred to
  ListValue = 5         // the type of the elements
};

class Prop : public IDwgSerializable
{
public:
  Prop() = default;
  Prop(const QString& name, const QString& description, TypeProperty typeProperty, const OdString& ifcType,
       const OdString& value)
    : name(name), description(description), typeProperty(typeProperty), ifcType(ifcType), value(value)
  {
  }
  void dwgOutFiler(OdDbDwgFiler*) const override {}
  void dwgInFiler(OdDbDwgFiler*) override {}

  QString name;
  QString description;
  TypeProperty typeProperty = SingleValue;
  OdString ifcType;
  OdString value;
};

enum QtoType : int
{
  Length = 0,
  Area = 1,
  Volume = 2,
  Weight = 3
};

class Qto : public IDwgSerializable
{
public:
  Qto() = default;
  Qto(const QString& name, const QString& description, QtoType qtoType, const OdString& value)
    : name(name), description(description), qtoType(qtoType), value(value)
  {
  }
  void dwgOutFiler(OdDbDwgFiler*) const override {}
  void dwgInFiler(OdDbDwgFiler*) override {}

  QString name;
  QString description;
  QtoType qtoType = Length;
  OdString value;
};

class DwgSerializableProps : public IDwgSerializable
{
public:
  typedef std::map<std::wstring, Prop> PropMap;

  DwgSerializableProps() = default;
  DwgSerializableProps(const DwgSerializableProps& other) = default;
  // The entries move; the source keeps its flag.
  DwgSerializableProps(DwgSerializableProps&& other) noexcept
    : IDwgSerializable(), props(std::move(other.props)), doEnable(other.doEnable)
  {
    other.props.clear();
  }
  DwgSerializableProps& operator=(const DwgSerializableProps& other)
  {
    if (this != &other)
      props = other.props;
    doEnable = other.doEnable;
    return *this;
  }
  DwgSerializableProps& operator=(DwgSerializableProps&& other) noexcept
  {
    if (this != &other)
    {
      props = std::move(other.props);
      other.props.clear();
    }
    doEnable = other.doEnable;
    return *this;
  }

  PropMap& getProps() { return props; }
  const PropMap& getProps() const { return props; }
  bool getDoEnable() const { return doEnable; }
  void setDoEnable(bool enable) { doEnable = enable; }

  void dwgOutFiler(OdDbDwgFiler*) const override {}
  void dwgInFiler(OdDbDwgFiler*) override {}

protected:
  PropMap props;
  bool doEnable = true;
};

class DwgSerializableQtos : public IDwgSerializable
{
public:
  typedef std::map<std::wstring, Qto> QtoMap;

  DwgSerializableQtos() = default;
  DwgSerializableQtos(const DwgSerializableQtos& other) = default;
  DwgSerializableQtos(DwgSerializableQtos&& other) noexcept : IDwgSerializable(), qtos(std::move(other.qtos))
  {
    other.qtos.clear();
  }
  DwgSerializableQtos& operator=(const DwgSerializableQtos& other)
  {
    if (this != &other)
      qtos = other.qtos;
    return *this;
  }
  DwgSerializableQtos& operator=(DwgSerializableQtos&& other) noexcept
  {
    if (this != &other)
    {
      qtos = std::move(other.qtos);
      other.qtos.clear();
    }
    return *this;
  }

  QtoMap& getQtos() { return qtos; }
  const QtoMap& getQtos() const { return qtos; }

  void dwgOutFiler(OdDbDwgFiler*) const override {}
  void dwgInFiler(OdDbDwgFiler*) override {}

protected:
  QtoMap qtos;
};

// One property of a generated set's table; the name is translated in the
// context "QObject" when the set is built.
struct PsetRow
{
  const char* key;
  TypeProperty kind;
  const char* ifcType;
  const char* description;
};

// The one quantity of a generated quantity set.
struct QtoRow
{
  const char* key;
  QtoType type;
  const char* description;
};

// Fills a new set from its table. The entries of each table are built once
// and copied afterwards, until a translator is installed or removed.
void fillPSet(DwgSerializableProps& set, const PsetRow* rows, int count);
// Replaces the map of a new quantity set with its one quantity, or none.
void fillQtoSet(DwgSerializableQtos& set, const QtoRow* row);

// A new set of the class of exactly that name; empty for any other text.
std::unique_ptr<DwgSerializableProps> createPSet(const std::wstring& name);

// The text a new property of the type receives: "0" or "1" for numbers,
// "UNSET" for enumerations, the local clock for dates and times, else empty.
OdString getDefaultValueForPSetType(const OdString& ifcType);
// The number of type names the default table knows.
size_t defaultTableSize();

} // namespace v4_3_TC1
} // namespace ifc
} // namespace kvn

#endif
