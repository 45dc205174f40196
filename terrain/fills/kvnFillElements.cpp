/*
 * Turns content library objects into fill elements, and fill settings into property rows and back.
 * A path chosen in the library goes through an import, and the block that comes in gives its name
 * to a copy of the template element. Enumeration values travel as translated text: the same
 * translation that fills a combo is matched again when the text is read. The header's templates
 * build their rows and parse their numbers through the helpers here. Failure is told by the return
 * value, and a refused import also prints a console line.
 */
#include "kvnFillElements.h"

#include "IkvnConsole.h"
#include "IkvnPhysicsMaterialsModule.h"
#include "kvnContentLibraryPath.h"
#include "kvnDbXBlock.h"
#include "kvnOdDbXBlocksManager.h"
#include "kvnSourceObjectPath.h"

#include "OdDbDatabase.h"
#include "OdError.h"
#include "OdUnitsFormatter.h"

#include <cmath>

#include <QObject>
#include <QStringList>

namespace {

void tellConsole(const QString& text)
{
  if (IkvnConsole* console = getConsole())
    console->printMessage(text);
}

} // namespace

bool addFillElementFromObjectPath(OdDbDatabase* pDb, const QString& path, const FillItem& element,
                                  FillItemList& items)
{
  if (!pDb)
    return false;
  IkvnPhysicsMaterialsModule* materials = getPhysicsMaterialsModule();
  if (!materials || materials->libraryContentsPath().isEmpty())
  {
    tellConsole(QObject::tr("The content library is not available: \"%1\" was not added.").arg(path));
    return false;
  }
  QString full, error;
  kvnLibraryBlock block;
  // The import comes before the list is touched, so a failure leaves items as it was.
  if (!kvnImportLibraryBlock(pDb, path, full, block, error))
  {
    if (error.isEmpty())
      tellConsole(QObject::tr("The object \"%1\" could not be imported: nothing was added.").arg(path));
    else
      tellConsole(QObject::tr("The object \"%1\" was not added: %2").arg(path, error));
    return false;
  }
  // The template's distances, angle and modes are kept; just the name is replaced, and it is the
  // name that later finds the block.
  FillItem item = element;
  item.name = block.name;
  items.push_back(item);
  // The path is kept on the block, not in the item: fillItemsToElements reads it back from there.
  setSourceObjectPath(block.xBlockId, path);
  return true;
}

QString chooseFillElementPath(const QString& place)
{
  IkvnConsole* console = getConsole();
  if (!console)
    return QString();
  // Without this, a chooser closed with no choice could hand back the result of an earlier
  // command.
  console->clearCommandResult();
  console->runMacro(QStringLiteral("setob ") + place, true, nullptr, false);
  return console->commandResult();
}

void splitFillElementPath(const OdString& path, int& index, OdString& key)
{
  index = 0;
  key.empty();
  const QStringList sections = path.toQString().split(QLatin1Char('/'));
  if (sections.size() < 2)
    return;
  // The first and last sections are left out: "Fill/2/Angle" gives index 2 and key "Angle", while
  // "5/Angle" gives index 0, as its number is the first section.
  for (int i = 1; i + 1 < sections.size(); ++i)
  {
    bool ok = false;
    const int n = sections[i].toInt(&ok);
    if (ok)
      index = n;
  }
  key = OdString::fromQString(sections.last());
}

OdString fillEnumText(int value, QString (*textOf)(int))
{
  // The UTF-8 buffer is a temporary that lives until the end of this full expression, long enough
  // for tr() to read it.
  return OdString::fromQString(QObject::tr(textOf(value).toUtf8().constData()));
}

// The match depends on the current translation: a text made under another language may match
// nothing and then reads as value 0.
int fillEnumFromText(const OdString& text, int count, QString (*textOf)(int))
{
  for (int i = 0; i < count; ++i)
    if (text == fillEnumText(i, textOf))
      return i;
  return 0;
}

void appendFillEnumTexts(OdStringArray& values, int count, QString (*textOf)(int))
{
  for (int i = 0; i < count; ++i)
    values.push_back(fillEnumText(i, textOf));
}

bool fillPagePossibleValues(const QString& path, const QString& prefix, const char* ownKey, int ownCount,
                            QString (*ownText)(int), OdStringArray& values)
{
  // The key is searched for anywhere in the path, so the tests below run in order and the first
  // match decides.
  const auto has = [&](const char* key) { return path.contains(prefix + QLatin1String(key)); };
  if (has(kvnFillRows::kOrientation))
  {
    appendFillEnumTexts(values, kOrientRandom + 1, &orientationText);
    return true;
  }
  if (has(kvnFillRows::kDistanceMode))
  {
    appendFillEnumTexts(values, kDistanceDensity + 1, &distanceModeText);
    return true;
  }
  if (has(ownKey))
  {
    appendFillEnumTexts(values, ownCount, ownText);
    return true;
  }
  if (has(kvnFillRows::kBlock))
  {
    for (const QString& name : kvnOdDbXBlocksManager::getXBlocksInProject(' '))
      values.push_back(OdString::fromQString(name));
    return true;
  }
  return false;
}

OdPropContext addFillPageRow(OdPropContext& parent, const OdString& key, const OdVariant& value, const char* type,
                             const OdString& visibleName)
{
  const OdString typeText(type);
  OdPropContext row =
    parent.addProperty(key, OdPropContext::valueToString(parent.source(), value, typeText), typeText);
  row.setVisibleName(visibleName);
  return row;
}

OdPropContext addFillPageButton(OdPropContext& parent, const OdString& key, const char* visibleName,
                                const char* image)
{
  OdPropContext row = parent.addProperty(key, OD_T("true"), OD_T("button"));
  row.setVisibleName(OdString::fromQString(QObject::tr(visibleName)));
  row.attr(OD_T("ButtonText"), OdString());
  row.attr(OD_T("Image"), OdString(image));
  return row;
}

qint64 writeFillReportRows(OdPropContext& report, const OdString& prefix, const FillPlacedCounts& counts)
{
  // Summed in 64 bits because the counts are ints: two blocks of 2,000,000,000 copies make
  // 4,000,000,000, which an int cannot hold.
  qint64 total = 0;
  for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
  {
    OdPropContext row = report.addProperty(prefix + OdString::fromQString(it.key()),
                                           OdString::fromQString(QString::number(it.value())), OD_T("int"));
    row.setVisibleName(OdString::fromQString(it.key()));
    row.setEnabled(false);
    total += it.value();
  }
  if (total > 0)
  {
    OdPropContext sum =
      report.addProperty(prefix + OD_T("TOTAL"), OdString::fromQString(QString::number(total)), OD_T("int"));
    sum.setVisibleName(OdString::fromQString(QObject::tr("TOTAL")));
    sum.setEnabled(false);
  }
  return total;
}

QString fillItemThumbnail(const FillItem& item, OdDbDatabase* pDb)
{
  const OdDbObjectId record = resolveFillItemBlock(item, pDb);
  if (record.isNull())
    return QString();
  kvnDbXBlockPtr block = kvnOdDbXBlocksManager::getxBlockFromTableRecord(record);
  if (block.isNull())
    return QString();
  return block->localArchivePath().toQString() + QStringLiteral("/thumbnail.jpg");
}

// Use out on true alone: a text that parses to an infinite value is stored there before the final
// test returns false.
bool readFillUnits(OdDbUnitsFormatter* units, const OdString& value, bool asAngle, double& out)
{
  if (!units)
    return false;
  try
  {
    out = asAngle ? units->unformatAngle(value) : units->unformatLinear(value);
  }
  catch (const OdError&)
  {
    return false;
  }
  return std::isfinite(out);
}
