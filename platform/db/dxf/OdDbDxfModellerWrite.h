#ifndef OD_DB_DXF_MODELLER_WRITE_H
#define OD_DB_DXF_MODELLER_WRITE_H

// The modeller data of a DXF file being written (OdDbDxfModeller gives the
// two forms): an entity read from a file of the other generation gets its
// data in this file's form, and a file of the 2013 generation its ACDSDATA
// section, with the records the drawing kept and those of data converted
// from text.
#include "OdDbDxfModeller.h"

#include "OdString.h"

#include <unordered_map>
#include <utility>
#include <vector>

class OdDbDatabase;
class OdDbStub;
class OdDbDatabaseImpl;
class OdDbObject;
class OdDbProxyData;

namespace OdDbDxfWriting
{
class TextFiler;

class ModellerData
{
public:
  // ac1015: the file is of the 2000..2010 generations (text), else of 2013 on.
  ModellerData(OdDbDatabaseImpl* pImpl, bool ac1015) : m_pImpl(pImpl), m_ac1015(ac1015) {}

  // The items of an entity read from a file of the other generation with
  // its modeller data in that one's form, in this file's (converted): text
  // as SAB of a record of ACDSDATA for the 2013 generation, the SAB of its
  // record as text for the older one; text a binary file gave spelled as
  // text files spell it. False when there is nothing to convert, or data
  // that is not converted (written as the drawing has it, counted for the
  // warning).
  bool convert(const OdDbObject* pObj, const OdDbProxyData& d, OdDbDxfModeller::Items& converted);

  // The ACDSDATA section a file of the 2013 generation gave, into such a
  // file: its records but those of entities erased, when one names any left,
  // then those of the data convert made.
  void writeSection(TextFiler& f) const;

  // Whether every entity's modeller text a file of the older generations
  // gave converts to the 2013 generation's binary form; else the first
  // that does not in why.
  static bool textConverts(OdDbDatabase* pDb, OdString& why);

  // One warning to the drawing's services of the entities whose data was
  // written unconverted; none when all were converted.
  void warnUnconverted(OdDbDatabase* pDb) const;

private:
  OdDbDatabaseImpl* m_pImpl;
  bool m_ac1015;
  // The SAB data converted from entities' text, by their handles, for ACDSDATA.
  std::vector<std::pair<OdUInt64, std::vector<OdUInt8>>> m_madeDs;
  size_t m_unconverted = 0;
  OdString m_firstUnconverted;
  // The indexes of the drawing's kept ACDSDATA records by the entity each
  // names, made at the first linked entity.
  std::unordered_multimap<const OdDbStub*, size_t> m_recordsOf;
  bool m_recordsIndexed = false;
};
} // namespace OdDbDxfWriting

#endif
