#ifndef OD_DB_PLACE_HOLDER_H
#define OD_DB_PLACE_HOLDER_H

// An object with no data of its own: it holds a dictionary entry (the
// default plot style name "Normal", for example).
#include "OdDbObject.h"

class OdDbPlaceHolder : public OdDbObject
{
public:
  ODDB_DECLARE_MEMBERS(OdDbPlaceHolder);

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  OdDbPlaceHolder();
};
typedef OdSmartPtr<OdDbPlaceHolder> OdDbPlaceHolderPtr;

// A named variable of a dictionary: a schema number and a value text.
class OdDbDictionaryVar : public OdDbObject
{
public:
  ODDB_DECLARE_MEMBERS(OdDbDictionaryVar);

  OdInt16 schema() const;
  void setSchema(OdInt16 schema);
  OdString value() const;
  void setValue(const OdString& value);
  // The value read as a number (0 when it is not one).
  int valueAsInt() const;
  double valueAsDouble() const;
  void setValue(int value);
  void setValue(double value);

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  OdDbDictionaryVar();

private:
  OdString m_value;
  OdInt16 m_schema = 0;
};
typedef OdSmartPtr<OdDbDictionaryVar> OdDbDictionaryVarPtr;

#endif
