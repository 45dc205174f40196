// The converter's command line: any bytes split at NUL into an argument list
// (the program path first) and parsed; nothing is converted. What the parser
// answers must follow from the list: the usage text for "/?" or a missing
// path, one confirmation per recognised option, and the same answer twice.
#include "kvnFuzzBodies.h"

#include "kvnConverterCommandLine.h"

#include <cmath>

int kvnFuzzConverterCommandLine(const uint8_t* data, size_t size)
{
  const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  QStringList arguments{QStringLiteral("kvnModelConvert")};
  for (const QByteArray& part : bytes.split('\0')) {
    if (arguments.size() > 64)
      break;
    arguments.append(QString::fromUtf8(part));
  }
  const kvnConverterCommandLine line = kvnParseConverterCommandLine(arguments);
  const kvnConverterCommandLine again = kvnParseConverterCommandLine(arguments);
  if (again.lines != line.lines || !(again.options == line.options) || again.convert != line.convert)
    kvnFuzzFail("the same command line parsed differently");

  const QStringList usage = kvnConverterUsageLines();
  if (arguments.contains(QStringLiteral("/?"))) {
    if (line.convert || line.lines != usage || !(line.options == ConversionOptions()) || line.saveDwgCopy)
      kvnFuzzFail("\"/?\" did not give the usage text alone");
    return 0;
  }
  const bool paths = !arguments.value(1).isEmpty() && !arguments.value(2).isEmpty();
  if (line.convert != paths || line.inputPath != arguments.value(1) || line.outputPath != arguments.value(2))
    kvnFuzzFail("the paths were not taken as they stand");
  QStringList confirmations = line.lines;
  if (paths) {
    if (confirmations.isEmpty() || confirmations.takeLast() != QLatin1String("Conversion Started..."))
      kvnFuzzFail("a conversion without its start line");
  } else {
    if (confirmations.size() < usage.size() || confirmations.mid(confirmations.size() - usage.size()) != usage)
      kvnFuzzFail("a missing path without the usage text");
    confirmations = confirmations.mid(0, confirmations.size() - usage.size());
  }
  if (confirmations.size() > std::max(0, int(arguments.size()) - 3))
    kvnFuzzFail("more confirmations than options");
  for (const QString& text : confirmations)
    if (!text.startsWith(QLatin1String("*** MODEL CONVERT: Enabled Option ")))
      kvnFuzzFail("a line that confirms no option");
  if (!std::isfinite(line.options.reductionPercentage) || !std::isfinite(line.options.creaseAngle))
    kvnFuzzFail("a value that is no number was kept");
  return 0;
}
