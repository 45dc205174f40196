// A hatch pattern file and a linetype file as the import commands read them.
#include "kvnFuzzBodies.h"

#include "OdqPatternFiles.h"

#include <cmath>

int kvnFuzzPatternFile(const uint8_t* data, size_t size)
{
  const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  QStringList lines;
  odqDecodeTextLines(bytes, lines);
  for (const QString& line : lines) {
    if (line.isEmpty() || line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r')))
      kvnFuzzFail("a decoded line is empty or holds a line break");
    OdString name, description;
    splitHeaderLine(OdString::fromQString(line), &name, &description);
  }
  OdqPatternFile file;
  odqParsePatternFile(bytes, file);
  if (file.names.size() != file.patterns.size() || file.names.size() != file.descriptions.size())
    kvnFuzzFail("names and patterns are out of step");
  for (const OdHatchPattern& pattern : file.patterns)
    for (const OdHatchPatternLine& line : pattern) {
      if (!std::isfinite(line.m_dLineAngle) || line.m_dashes.size() > unsigned(kOdqPatternMaxDashes))
        kvnFuzzFail("a pattern line is not finite or has too many dashes");
    }
  return 0;
}
