// An import options file (".kvnImpOpts") as the import reads it: any bytes
// read into the record, which then writes and reads again to the same record.
#include "kvnFuzzBodies.h"
#include "kvnFuzzQtJsonLeaks.h"
#include "kvnFuzzSupport.h"

#include "kvnLoadingOptions.h"

#include <QFile>

namespace
{
QByteArray written(const LoadingOptions& options, const QString& name)
{
  const QString path = kvnFuzzPath(name);
  if (!options.writeJson(path))
    kvnFuzzFail("a record read cannot be written");
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    kvnFuzzFail("the written record cannot be opened");
  return file.readAll();
}
} // namespace

int kvnFuzzImportOptions(const uint8_t* data, size_t size)
{
  // readJson takes a path, so the input goes through a file first.
  const QString input =
    kvnFuzzWrite(QStringLiteral("input.kvnImpOpts"), QByteArray(reinterpret_cast<const char*>(data), int(size)));
  const kvnFuzzQtJsonLeaksIgnored qtJsonLeaks;
  LoadingOptions options;
  // A marker value: it must survive the read, which shows that no content of the file reaches this
  // field.
  options.unitScale = 0.5;
  if (!options.readJson(input, false, false))
  {
    // Only empty input or input above the size limit may be refused; a single stray byte must
    // still read.
    if (size > 0 && size <= size_t(kvnLoadingOptionsFileLimit))
      kvnFuzzFail("a file with content was refused");
    return 0;
  }
  if (options.unitScale != 0.5 || !options.sourceFilenames.isEmpty())
    kvnFuzzFail("a field without a key was changed");
  // RevitExchange and Ifc serve as the highest accepted values, so an enumerator added after
  // either one must replace it here.
  if (int(options.importerHelperType) > int(ImporterHelperType::RevitExchange) ||
      int(options.importerFileType) > int(ImporterFileType::Ifc))
    kvnFuzzFail("an importer type out of range was kept");
  const QByteArray first = written(options, QStringLiteral("first.kvnImpOpts"));
  LoadingOptions again;
  if (!again.readJson(kvnFuzzPath(QStringLiteral("first.kvnImpOpts")), false, false))
    kvnFuzzFail("a written record does not read");
  // The two written files are compared, not the input with the first, because arbitrary input may
  // differ in layout or content from what writeJson produces.
  if (written(again, QStringLiteral("second.kvnImpOpts")) != first)
    kvnFuzzFail("a record read does not read again to the same record");
  return 0;
}
