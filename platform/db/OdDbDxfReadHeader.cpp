// Reading a DXF file: the HEADER section, the variables the drawing takes.
#include "OdDbDxfReader.h"

#include <QTextCodec>

namespace OdDbDxfReading
{
// ---- HEADER and CLASSES ----
void DxfReader::header(const Section& s)
{
  std::string codePage;
  for (const Record& r : s.records)
    for (const Tag* t = r.begin; t < r.end; ++t)
    {
      if (t->code != 9)
        continue;
      const std::string_view var = trimmed(t->value);
      const Tag* v = t + 1 < r.end ? t + 1 : nullptr;
      if (!v)
        break;
      try
      {
        if (var == "$ACADVER")
          m_version = std::string(trimmed(v->value));
        else if (var == "$DWGCODEPAGE")
          codePage = std::string(trimmed(v->value));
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
      catch (const OdError& e)
      {
        // The drawing keeps its own value of it.
        repaired(t->line, "header variables left out", OdString(std::string(var).c_str()) + L": " + faultOf(e));
      }
    }
  m_utf8 = m_version >= "AC1021";
  // Older files' texts are in the code page they name (ANSI_1252, the
  // common one, is read as Latin-1 without a converter).
  m_codec = nullptr;
  if (!m_utf8 && codePage.size() > 5 && (codePage.compare(0, 5, "ANSI_") == 0 || codePage.compare(0, 5, "ansi_") == 0) &&
      codePage.substr(5) != "1252")
    m_codec = QTextCodec::codecForName(("windows-" + codePage.substr(5)).c_str());
  else if (!m_utf8 && (codePage.compare(0, 4, "DOS8") == 0 || codePage.compare(0, 4, "dos8") == 0))
    m_codec = QTextCodec::codecForName(("IBM" + codePage.substr(3)).c_str());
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
