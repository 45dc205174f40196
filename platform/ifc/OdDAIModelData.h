#ifndef OD_DAI_MODEL_DATA_H
#define OD_DAI_MODEL_DATA_H

// What a model holds: its instance records, the source text they are parsed
// from, and the indexes built on first use (extents, GUIDs, inverses).
#include "OdDAIModel.h"
#include "OdStepSyntax.h"

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace OdIfcGeom
{
class Composition;
}

namespace OdDAI
{
namespace detail
{
// The bytes instances are parsed from (a mapped file or a buffer), kept while the model lives.
class Source
{
public:
  virtual ~Source() = default;
  virtual const char* data() const = 0;
  virtual std::size_t size() const = 0;
};

struct InverseRef
{
  Record* from;
  const Attribute* attribute;
};

struct ModelData : RefResolver
{
  Model* owner = nullptr;
  const Schema* schema = nullptr;
  OdAnsiString schemaName;
  int mode = Model::kReadWrite;
  std::shared_ptr<Source> source;
  std::deque<Record> records;
  std::uint64_t maxNumber = 0;
  std::vector<std::string> warnings;
  int danglingWarnings = 0;

  // number -> record: dense when the numbers are, else hashed
  std::vector<Record*> dense;
  std::unordered_map<std::uint64_t, Record*> sparse;

  bool extentsBuilt = false;
  std::vector<std::vector<Record*>> extents; // by entity index, own type only, number order
  bool extentsSorted = true;
  bool guidsBuilt = false;
  std::unordered_map<std::string, Record*> guids;
  bool inversesBuilt = false;
  std::vector<std::vector<InverseRef>> inverses; // by record ordinal
  // The composed geometry the instances draw (OdIfcFile::composeEntities).
  std::shared_ptr<OdIfcGeom::Composition> composition;

  ~ModelData() override;
  Record* resolve(std::uint64_t number) override;
  void addNumber(Record* r);
  Record* newRecord(const Entity* entity, std::uint64_t number);
  // The values of an instance, parsed on first access (empty for a damaged span).
  std::vector<Value>& values(Record* r);
  ApplicationInstance* open(Record* r);

  void buildExtents();
  void buildGuids();
  void buildInverses();
  // Keeps the indexes in step with a value written over an old one.
  void changed(Record* r, const Attribute* a, const Value& before, const Value& after);
  void addRefs(Record* r, const Attribute* a, const Value& v, bool add, int depth);
  // Keeps the first hundred warnings and counts the rest.
  void warn(const std::string& text)
  {
    if (warnings.size() < 100)
      warnings.push_back(text);
    else
      ++moreWarnings;
  }
  std::size_t moreWarnings = 0;
};

// A value read as its attribute's type declares it; empty when unset or of another shape.
OdRxValue toRx(const Value& v, const TypeSpec* spec, Model* model);
// A value to put, checked against the attribute's type; false when it is of another kind.
bool fromRx(const OdRxValue& in, const TypeSpec* spec, ModelData* model, Value& out);

// The class an instance of that entity is made as: the early-bound class of the entity or
// of its nearest supertype that has one, else OdIfc::OdIfcInstance.
typedef ApplicationInstance* (*InstanceFactory)();
InstanceFactory factoryFor(const Entity* entity);
void registerFactory(const char* upperEntityName, InstanceFactory factory);
} // namespace detail
} // namespace OdDAI

#endif
