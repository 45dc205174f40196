#ifndef KVN_RECORDING_FILER_H
#define KVN_RECORDING_FILER_H

// What an object writes, as the sequence of (kind, value) fields of the
// platform's tagged filer, for tests of filed layouts.
#include "OdDbTaggedFiler.h"

#include <QString>

#include <cstddef>
#include <string>
#include <vector>

struct kvnFiledField
{
  int kind;       // OdDbTaggedFiler::Kind
  QString value;  // numbers as "%.17g", points as "x,y,z", handles in hexadecimal
  bool operator==(const kvnFiledField& o) const { return kind == o.kind && value == o.value; }
};

// The fields of the filer's data from the byte offset on (read through the
// filer's own calls); an id ends the listing unless ids are asked for.
std::vector<kvnFiledField> kvnFiledFields(OdDbTaggedFiler& filer, OdUInt64 from = 0, bool ids = false);
// The fields an object writes into a new filer of the type.
std::vector<kvnFiledField> kvnRecordFields(const OdDbObject* object, OdDbDatabase* db,
                                           OdDb::FilerType type = OdDb::kFileFiler);
// "Int32 5" and the like, for messages.
QString kvnFieldText(const kvnFiledField& field);
// The texts of the first count fields the object writes from the byte offset on, one a line.
QString kvnFiledTexts(const OdDbObject* object, OdDbDatabase* db, OdUInt64 from, int count);
// A fixture's field texts one a line, as kvnFiledTexts gives them.
std::string kvnFieldLines(const char* const* fields, std::size_t count);
template <std::size_t N>
std::string kvnFieldLines(const char* const (&fields)[N])
{
  return kvnFieldLines(fields, N);
}
// The fields of a fixture's texts written into the filer ("Int8 -100",
// "Double 0.5", "Bool true"; Bool, Int8, Int16, Int32, Double and String);
// false at the first text of another kind.
bool kvnWriteFieldTexts(OdDbDwgFiler* filer, const std::vector<std::string>& texts);
// The object's record read into fresh and written again: empty when the read
// took the whole record, succeeded and gave back the same bytes, else what went wrong.
QString kvnReadBackFault(const OdDbObject* object, OdDbObject* fresh, OdDbDatabase* db);

#endif
