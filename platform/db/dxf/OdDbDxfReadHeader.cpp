// Reading a DXF file: the HEADER section, the variables the drawing takes.
#include "OdDbDxfReader.h"

#include "OdDbDxfCodePage.h"

namespace OdDbDxfReading
{
// ---- HEADER and CLASSES ----
void DxfReader::header(const Section& s)
{
  std::string codePage;
  OdUInt32 codePageLine = 0;
  std::string_view cmlStyle;
  for (const Record& r : s.records)
    for (const Tag* t = r.begin; t < r.end; ++t)
    {
      if (t->code() != 9)
        continue;
      const std::string_view var = trimmed(t->value());
      const Tag* v = t + 1 < r.end ? t + 1 : nullptr;
      if (!v)
        break;
      try
      {
        if (var == "$ACADVER")
          m_version = std::string(trimmed(v->value()));
        else if (var == "$DWGCODEPAGE")
        {
          codePage = std::string(trimmed(v->value()));
          codePageLine = v->line();
        }
        else if (var == "$CMLSTYLE" && v->code() == 2)
          cmlStyle = v->value();
        else if (var == "$INSUNITS" && v->code() == 70)
          m_insUnits = static_cast<int>(integer(*v));
        else if (var == "$MEASUREMENT" && v->code() == 70)
          m_measurement = static_cast<int>(integer(*v));
        else if (var == "$LTSCALE" && v->code() == 40)
          m_ltScale = real(*v);
        else if (var == "$TEXTSIZE" && v->code() == 40)
          m_textSize = real(*v);
        else if ((var == "$EXTMIN" || var == "$EXTMAX") && v->code() == 10)
        {
          const Tag* next = v + 1;
          while (next < r.end && next->code() != 9)
            ++next;
          OdGePoint3d p;
          if (pointAt(v, next, p))
          {
            (var == "$EXTMIN" ? m_extMin : m_extMax) = p;
            m_hasExtents = true;
          }
        }
        else if (var.size() > 1 && var[0] == '$')
          headerValue(t->line(), var.substr(1), v, r.end);
      }
      catch (const OdError& e)
      {
        // The drawing keeps its own value of it.
        repaired(t->line(), "header variables left out", OdString(std::string(var).c_str()) + L": " + faultOf(e));
      }
    }
  m_utf8 = m_allUtf8 || m_version >= "AC1021";
  // Older files' texts are in the code page they name; one not known here
  // (none named: the common one) is read as ANSI_1252. The drawing keeps it
  // for the files of those versions written from it.
  const OdCodePageId named = OdDbDxfCodePage::ofName(codePage);
  m_codePage = named != CP_UNDEFINED ? named : CP_ANSI_1252;
  if (named == CP_UNDEFINED && !m_utf8 && !codePage.empty() && trimmed(codePage) != "UNDEFINED")
    repaired(codePageLine, "texts of a code page not known read as ANSI_1252",
             L"the code page " + OdString(codePage.c_str()) + L" is not known");
  m_pImpl->m_dxfCodePage = named;
  m_pImpl->m_dxfCmlStyle = text(trimmed(cmlStyle));
}

namespace
{
// The variables read by the drawing itself (the version, the units and the
// like above), those naming objects by handle or choosing the current
// layout, which are not taken from the file, and those naming records
// (recordKindOf), taken once the tables are read.
bool isTakenFromTheFile(const std::string_view& name)
{
  static const char* const passed[] = {"ACADVER",  "ACADMAINTVER", "DWGCODEPAGE",    "HANDSEED",  "INSUNITS",
                                       "MEASUREMENT", "LTSCALE",   "TEXTSIZE",       "EXTMIN",    "EXTMAX",
                                       "TILEMODE", "CMATERIAL",    "CETRANSPARENCY", "CPLOTSTYLE"};
  for (const char* p : passed)
    if (name == p)
      return false;
  return true;
}

// The table whose record a header variable names by its name; null for a variable of another kind.
const char* recordKindOf(const std::string_view& name)
{
  static const std::pair<const char*, const char*> named[] = {
    {"CLAYER", "LAYER"},        {"CELTYPE", "LTYPE"},        {"TEXTSTYLE", "STYLE"},     {"DIMSTYLE", "DIMSTYLE"},
    {"DIMTXSTY", "STYLE"},      {"DIMBLK", "BLOCK_RECORD"},  {"DIMBLK1", "BLOCK_RECORD"}, {"DIMBLK2", "BLOCK_RECORD"},
    {"DIMLDRBLK", "BLOCK_RECORD"}, {"DIMLTYPE", "LTYPE"},    {"DIMLTEX1", "LTYPE"},      {"DIMLTEX2", "LTYPE"}};
  for (const auto& n : named)
    if (name == n.first)
      return n.second;
  return nullptr;
}
} // namespace

// A header variable of the drawing's own (its header and dimension
// variables) as the file gives it, to be set once the file is read.
void DxfReader::headerValue(OdUInt32 line, std::string_view name, const Tag* v, const Tag* end)
{
  if (!isTakenFromTheFile(name) || m_headerValues.size() >= 4096)
    return;
  const OdString key(std::string(name).c_str());
  if (const char* kind = recordKindOf(name))
  {
    if (v->code() < 1 || v->code() > 8 || m_headerRecords.size() >= 64)
      return;
    m_headerRecords.push_back(HeaderRecord{line, key, kind, text(trimmed(v->value()))});
    return;
  }
  try
  {
    m_pDb->getSysVar(key);
  }
  catch (const OdError&)
  {
    return;  // a variable the drawing does not have
  }
  OdResBufPtr value;
  const int code = v->code();
  if (code == 10)
  {
    const Tag* next = v + 1;
    while (next < end && next->code() != 9)
      ++next;
    OdGePoint3d p;
    if (!pointAt(v, next, p))
      return;
    value = OdResBuf::newRb(OdResBuf::kRt3dPoint, p);
  }
  else if (code == 40 || code == 50)
    value = OdResBuf::newRb(OdResBuf::kRtDouble, real(*v));
  else if (code == 70 || code == 62 || code == 280 || code == 290 || code == 370 || code == 380)
    value = OdResBuf::newRb(OdResBuf::kRtInt16, static_cast<OdInt16>(integer(*v)));
  else if (code == 1)
    value = OdResBuf::newRb(OdResBuf::kRtString, OdString(std::string(trimmed(v->value())).c_str()));
  else
    return;
  m_headerValues.push_back(HeaderValue{line, key, value});
}

void DxfReader::applyHeader()
{
  for (const HeaderValue& h : m_headerValues)
    try
    {
      m_pDb->setSysVar(h.name, h.value.get());
    }
    catch (const OdError& e)
    {
      // The drawing keeps its own value of it.
      repaired(h.line, "header variables left out", h.name + L": " + faultOf(e));
    }
  if (m_insUnits >= OdDb::kUnitsUndefined && m_insUnits <= OdDb::kUnitsMax)
    m_pDb->setINSUNITS(static_cast<OdDb::UnitsValue>(m_insUnits));
  if (m_ltScale > 0.0)
    m_pDb->setLTSCALE(m_ltScale);
  if (m_textSize > 0.0)
    m_pDb->setTEXTSIZE(m_textSize);
  if (m_measurement == 0 || m_measurement == 1)
    m_pDb->setMEASUREMENT(static_cast<OdDb::MeasurementValue>(m_measurement));
}

// The name of the table's record that is name in another case; empty for none.
OdString DxfReader::recordNamedAnyCase(const char* kind, const OdString& name) const
{
  OdDbSymbolTablePtr pTable = OdDbSymbolTable::cast(tableOf(kind).openObject());
  if (pTable.isNull() || name.isEmpty())
    return OdString();
  for (OdDbSymbolTableIteratorPtr it = pTable->newIterator(); !it->done(); it->step())
  {
    const OdString record = it->getRecord()->getName();
    if (record.iCompare(name) == 0)
      return record;
  }
  return OdString();
}

void DxfReader::applyHeaderRecords()
{
  for (const HeaderRecord& h : m_headerRecords)
  {
    if (h.record.isEmpty() && std::strcmp(h.kind, "BLOCK_RECORD") != 0)
      continue;  // an empty name is only an arrow's: its default block
    try
    {
      const OdString name = recordNameOf(h.kind, h.record);
      try
      {
        m_pDb->setSysVar(h.name, OdResBuf::newRb(OdResBuf::kRtString, name).get());
      }
      catch (const OdError& e)
      {
        // Names are the same whatever their case ("_Oblique" the block "_OBLIQUE").
        const OdString same = e.code() == eKeyNotFound ? recordNamedAnyCase(h.kind, name) : OdString();
        if (same.isEmpty())
          throw;
        m_pDb->setSysVar(h.name, OdResBuf::newRb(OdResBuf::kRtString, same).get());
      }
    }
    catch (const OdError& e)
    {
      // The drawing keeps its own. A record the file lacks is not told:
      // writers name their defaults without the records (ezdxf a
      // dimension style ISO-25 in every new drawing), which loses nothing.
      if (e.code() != eKeyNotFound)
        repaired(h.line, "header variables left out", h.name + L": " + faultOf(e));
    }
  }
}
} // namespace OdDbDxfReading
