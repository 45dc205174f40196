// Reading a DXF file: the HEADER section, the variables the drawing takes.
#include "OdDbDxfReader.h"

namespace OdDbDxfReading
{
// ---- HEADER and CLASSES ----
void DxfReader::header(const Section& s)
{
  for (const Record& r : s.records)
    for (const Tag* t = r.begin; t < r.end; ++t)
    {
      if (t->code != 9)
        continue;
      const std::string_view var = trimmed(t->value);
      const Tag* v = t + 1 < r.end ? t + 1 : nullptr;
      if (!v)
        break;
      if (var == "$ACADVER")
        m_version = std::string(trimmed(v->value));
      else if (var == "$INSUNITS" && v->code == 70)
        m_insUnits = static_cast<int>(integer(*v));
      else if (var == "$MEASUREMENT" && v->code == 70)
        m_measurement = static_cast<int>(integer(*v));
      else if (var == "$LTSCALE" && v->code == 40)
        m_ltScale = real(*v);
      else if (var == "$TEXTSIZE" && v->code == 40)
        m_textSize = real(*v);
      else if ((var == "$EXTMIN" || var == "$EXTMAX") && v->code == 10)
      {
        const Tag* next = v + 1;
        while (next < r.end && next->code != 9)
          ++next;
        OdGePoint3d p;
        if (pointAt(v, next, p))
        {
          (var == "$EXTMIN" ? m_extMin : m_extMax) = p;
          m_hasExtents = true;
        }
      }
    }
  m_utf8 = m_version >= "AC1021";
}

void DxfReader::applyHeader()
{
  if (m_insUnits >= OdDb::kUnitsUndefined && m_insUnits <= OdDb::kUnitsMax)
    m_pDb->setINSUNITS(static_cast<OdDb::UnitsValue>(m_insUnits));
  if (m_ltScale > 0.0)
    m_pDb->setLTSCALE(m_ltScale);
  if (m_textSize > 0.0)
    m_pDb->setTEXTSIZE(m_textSize);
  if (m_measurement == 0 || m_measurement == 1)
    m_pDb->setMEASUREMENT(static_cast<OdDb::MeasurementValue>(m_measurement));
}
} // namespace OdDbDxfReading
