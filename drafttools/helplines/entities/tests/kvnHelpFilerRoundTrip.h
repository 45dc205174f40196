#ifndef KVN_HELP_FILER_ROUND_TRIP_H
#define KVN_HELP_FILER_ROUND_TRIP_H

// The fields of an object written to a tagged filer, and read back into an
// object; a read that throws answers the error's code.
#include "OdDbTaggedFiler.h"
#include "OdError.h"

#include <vector>

struct kvnHelpFilerRoundTrip
{
  static std::vector<OdUInt8> record(const OdDbObject* object, OdDbDatabase* db,
                                     OdDb::FilerType type = OdDb::kFileFiler)
  {
    OdDbTaggedFilerPtr out = OdDbTaggedFiler::create(type, db);
    object->dwgOutFields(out);
    return out->takeData();
  }
  static OdResult readInto(OdDbObject* object, OdDbDatabase* db, const std::vector<OdUInt8>& data,
                           OdDb::FilerType type = OdDb::kFileFiler)
  {
    OdDbTaggedFilerPtr in = OdDbTaggedFiler::create(type, db);
    in->openForRead(data.data(), data.size());
    try
    {
      return object->dwgInFields(in);
    }
    catch (const OdError& error)
    {
      return error.code();
    }
  }
};

#endif
