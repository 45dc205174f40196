/*
 * Turns images, hatches, texts or dimensions grey or black by editing the drawing itself. Four
 * public functions share one walk, which starts at the active layout's block and follows viewports
 * and block references through a stack of block ids; each function passes it a callback that
 * recolours one family of entities and says whether it claimed the entity. Entities arrive opened
 * for read, and a callback upgrades one just before changing it. Grey values come from a colour
 * helper that lives for one call and resolves ByLayer colours, while images are copied to a folder
 * and their definitions pointed at the grey copies.
 */
#include "kvnPrintModes.h"
#include "kvnBoundedImage.h"

#include "IkvnProjectManager.h"

#include "OdDbArcAlignedText.h"
#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDimension.h"
#include "OdDbHatch.h"
#include "OdGsPainterDevice.h"
#include "OdDbHostAppServices.h"
#include "OdDbLayerTable.h"
#include "OdDbLayout.h"
#include "OdDbMText.h"
#include "OdDbRasterImage.h"
#include "OdDbRasterImageDef.h"
#include "OdDbText.h"
#include "OdDbViewport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kvn {
namespace utilities {

OdUInt8 greyLevel(OdUInt8 red, OdUInt8 green, OdUInt8 blue)
{
  // The grey the PDF writer's grey colour policy paints.
  return static_cast<OdUInt8>(odgsGreyLevel(red, green, blue));
}

OdDbObjectId activeLayoutBlockId(OdDbDatabase* pDb)
{
  // If the layout cannot be opened or has no block, the current space stands in, so the walk still
  // has a block to start from.
  OdDbLayoutPtr layout = OdDbLayout::cast(pDb->currentLayoutId().openObject());
  if (!layout.isNull() && layout->getBlockTableRecordId().isValid())
    return layout->getBlockTableRecordId();
  return pDb->currentSpaceId();
}

namespace {

OdCmColor trueColor(OdUInt8 red, OdUInt8 green, OdUInt8 blue)
{
  OdCmColor color;
  color.setRGB(red, green, blue);
  return color;
}

OdCmColor indexColor(OdInt16 index)
{
  OdCmColor color;
  color.setColorIndex(index);
  return color;
}

// Grey values of colours as an entity shows them: a ByLayer colour through
// the entity's layer (layer colours read once per call), a ByBlock colour
// left as it is, for it follows the reference the walk does not recolour.
class GreyColors
{
public:
  // False when the colour stays.
  bool grey(const OdDbEntity* entity, const OdCmColor& color, OdCmColor& result)
  {
    // Recolouring a ByBlock colour would cut its link to the block reference, so the caller is
    // told to leave it and result stays untouched.
    if (color.colorMethod() == OdCmEntityColor::kByBlock)
      return false;
    // A ByLayer colour has no components of its own worth weighing, so the layer's colour is
    // taken. The grey is then stored on the entity as a true colour, which ends its dependence on
    // the layer. On the weights given in the header, a red of 255, 0, 0 gives 76.5, truncated to
    // 76, and so the colour 76, 76, 76.
    const OdCmColor shown = color.colorMethod() == OdCmEntityColor::kByLayer ? layerColor(entity->layerId()) : color;
    const OdUInt8 g = greyLevel(shown.red(), shown.green(), shown.blue());
    result = trueColor(g, g, g);
    return true;
  }

private:
  OdCmColor layerColor(const OdDbObjectId& layerId)
  {
    auto found = m_layers.find(layerId);
    if (found != m_layers.end())
      return found->second;
    // A layer that cannot be opened counts as colour 7, and that answer is cached like a real one,
    // so the open is not tried again.
    OdCmColor color = indexColor(7);
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::cast(layerId.openObject());
    if (!layer.isNull())
      color = layer->color();
    m_layers.emplace(layerId, color);
    return color;
  }

  std::unordered_map<OdDbObjectId, OdCmColor> m_layers;
};

void makeWritable(OdDbEntity* entity)
{
  // Several setters may follow one another on the same entity; once it is open for write, a
  // further call does nothing.
  if (!entity->isWriteEnabled())
    entity->upgradeOpen();
}

// The walk shared by the four modes: change(entity opened for read) answers
// whether the entity was one of the mode's classes.
template <class Change>
OdResult walkActiveLayout(OdDbDatabase* pDb, int mode, Change change)
{
  // The null check comes before the mode check, so a null database is an error even when nothing
  // would be changed.
  if (!pDb)
    return eNullPtr;
  if (mode == 0)
    return eOk;
  // The stack replaces recursion, so deeply nested blocks do not use up the call stack.
  std::vector<OdDbObjectId> stack{activeLayoutBlockId(pDb)};
  std::unordered_set<OdDbObjectId> processed;
  while (!stack.empty())
  {
    const OdDbObjectId blockId = stack.back();
    stack.pop_back();
    // A block can be pushed many times, once per reference or viewport, but its contents are
    // handled at the first pop. This also ends the loop if blocks refer to each other in a circle.
    if (!processed.insert(blockId).second)
      continue;
    // safeOpenObject throws for an id that cannot be opened, so such a failure leaves the walk as
    // an exception and not as a result code.
    OdDbBlockTableRecordPtr block = blockId.safeOpenObject(OdDb::kForWrite);
    for (OdDbObjectIteratorPtr it = block->newIterator(true, true); !it->done(); it->step())
    {
      OdDbEntityPtr entity = it->entity(OdDb::kForRead);
      // An entity claimed by the callback is finished here. The others are checked for a way into
      // further blocks.
      if (entity.isNull() || change(entity.get()))
        continue;
      // A viewport shows model space, which is pushed whole; which part of it the viewport
      // displays plays no role.
      if (entity->isKindOf(OdDbViewport::desc()))
        stack.push_back(pDb->getModelSpaceId());
      else if (OdDbBlockReference* reference = OdDbBlockReference::cast(entity.get()).get())
        stack.push_back(reference->blockTableRecord());
    }
  }
  return eOk;
}

// A file name in folder that no file has yet: name, then name_1, name_2, ...
QString freeFilePath(const QString& folder, const QString& fileName)
{
  const QFileInfo info(fileName);
  // The number goes before the last suffix: if scan.old.tif is taken, the base is scan.old and the
  // next candidate is scan.old_1.tif. A name without a suffix gets no trailing dot.
  const QString base = info.completeBaseName();
  const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
  QString candidate = QDir(folder).filePath(fileName);
  for (int n = 1; QFileInfo::exists(candidate); ++n)
    candidate = QDir(folder).filePath(base + QLatin1Char('_') + QString::number(n) + suffix);
  return QDir::toNativeSeparators(candidate);
}

// The image file of a definition as the drawing finds it, or else the
// project's image of that bare name; empty when neither is there.
QString imageSourceFile(const OdDbRasterImageDef* def, OdDbDatabase* pDb, const QString& bareName)
{
  // The places are tried from the most specific to the most general, and each hit must be an
  // existing file, not a folder.
  const QString active = def->activeFileName().toQString();
  if (!active.isEmpty() && QFileInfo(active).isFile())
    return active;
  // A relative path is not tested here, because Qt would resolve it against the process's current
  // directory and not the drawing's. It goes to the host's search below.
  const QString source = def->sourceFileName().toQString();
  if (QFileInfo(source).isAbsolute() && QFileInfo(source).isFile())
    return source;
  if (OdDbHostAppServices* services = pDb->appServices())
  {
    const QString found = services->findFile(def->sourceFileName(), pDb).toQString();
    if (!found.isEmpty() && QFileInfo(found).isFile())
      return found;
  }
  IkvnProjectManager* projects = kvnFindService<IkvnProjectManager>();
  if (projects && !bareName.isEmpty())
  {
    const QString project = projects->projectFilePath(bareName, 3, pDb);
    if (!project.isEmpty() && QFileInfo(project).isFile())
      return project;
  }
  return QString();
}

} // namespace

OdResult applyImagePrintMode(ImagePrintMode mode, OdDbDatabase* pDb, const QString& imageFolder)
{
  // Many images can share one definition. Its id is noted before the work starts, so a definition
  // is neither copied twice nor, after a failed copy, tried again.
  std::unordered_set<OdDbObjectId> converted;
  return walkActiveLayout(pDb, int(mode), [&](OdDbEntity* entity) {
    OdDbRasterImage* image = OdDbRasterImage::cast(entity).get();
    if (!image)
      return false;
    if (mode != ImagePrintMode::Grayscale)
      return true;
    const OdDbObjectId defId = image->imageDefId();
    if (!converted.insert(defId).second)
      return true;
    OdDbRasterImageDefPtr def = defId.safeOpenObject(OdDb::kForWrite);
    // Drawings may hold Windows paths, and Qt splits on the backslash only on Windows. With the
    // slashes turned, C:\pics\a.png gives a.png on any platform.
    const QString bareName = QFileInfo(QString(def->sourceFileName().toQString()).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    const QString source = imageSourceFile(def.get(), pDb, bareName);
    if (source.isEmpty() || bareName.isEmpty())
      return true;
    // Work is done on a copy under a free name, so the user's picture stays as it was and two
    // sources with the same bare name do not overwrite each other.
    const QString target = freeFilePath(imageFolder, bareName);
    if (!QFile::copy(source, target))
      return true;
    // The picture comes from outside: read within the bound, else printed as it is.
    QString error;
    const QImage picture = kvnReadBoundedImage(target, kvnMaxImageSide, &error);
    // The grey picture overwrites the copy, its format chosen by the file's suffix. If the picture
    // could not be read, the plain copy stays and a warning gives the reason.
    if (!picture.isNull())
      picture.convertToFormat(QImage::Format_Grayscale16).save(target);
    else if (OdDbHostAppServices* services = pDb->appServices())
      services->warning(OdString::fromQString(
        QStringLiteral("The image %1 is printed in its own colours: %2").arg(bareName, error)));
    // Both names must point at the copy, since the active name is the first place a lookup here
    // consults.
    def->setSourceFileName(OdString::fromQString(target));
    def->setActiveFileName(OdString::fromQString(target));
    return true;
  });
}

OdResult applyHatchPrintMode(HatchPrintMode mode, OdDbDatabase* pDb)
{
  GreyColors greys;
  // Colours change through setters only: each records what it changes.
  OdDbSetterUndoScope setters(pDb);
  return walkActiveLayout(pDb, int(mode), [&](OdDbEntity* entity) {
    OdDbHatch* hatch = OdDbHatch::cast(entity).get();
    if (!hatch)
      return false;
    // A hatch is claimed even for an unknown mode, so the walk treats it alike whatever the mode.
    if (mode != HatchPrintMode::Mono && mode != HatchPrintMode::Grayscale)
      return true;
    OdCmColor color;
    // Gradients keep their colours in a list of stops that is read, altered and written back
    // whole, with the stop positions in values unchanged.
    if (hatch->hatchObjectType() != OdDbHatch::kHatchObject)
    {
      unsigned int count = 0;
      OdCmColorArray colors;
      OdGeDoubleArray values;
      hatch->getGradientColors(count, colors, values);
      bool changed = false;
      for (OdCmColor& c : colors)
      {
        if (mode == HatchPrintMode::Mono)
        {
          c = trueColor(0, 0, 0);
          changed = true;
        }
        else if (greys.grey(hatch, c, color))
        {
          c = color;
          changed = true;
        }
      }
      // If all stops are ByBlock in grey mode, nothing changed and the hatch is not opened for
      // write.
      if (changed)
      {
        makeWritable(hatch);
        hatch->setGradientColors(colors.size(), colors.asArrayPtr(), values.asArrayPtr());
      }
      return true;
    }
    if (mode == HatchPrintMode::Mono)
    {
      makeWritable(hatch);
      hatch->setColor(trueColor(0, 0, 0), true);
      // The background is removed rather than blackened, because black pattern lines would vanish
      // on a black fill.
      OdCmColor none;
      none.setColorMethod(OdCmEntityColor::kNone);
      hatch->setBackgroundColor(none);
      return true;
    }
    // Pattern and background are judged separately: one may be ByBlock and stay while the other
    // turns grey.
    if (greys.grey(hatch, hatch->color(), color))
    {
      makeWritable(hatch);
      hatch->setColor(color, true);
    }
    if (greys.grey(hatch, hatch->backgroundColor(), color))
    {
      makeWritable(hatch);
      hatch->setBackgroundColor(color);
    }
    return true;
  });
}

OdResult applyTextPrintMode(TextPrintMode mode, OdDbDatabase* pDb)
{
  GreyColors greys;
  OdDbSetterUndoScope setters(pDb);
  return walkActiveLayout(pDb, int(mode), [&](OdDbEntity* entity) {
    if (!entity->isKindOf(OdDbArcAlignedText::desc()) && !entity->isKindOf(OdDbText::desc()) &&
        !entity->isKindOf(OdDbMText::desc()))
      return false;
    OdCmColor color;
    // Black is set without asking the colour helper, so ByBlock texts turn black too, while grey
    // mode leaves them alone.
    if (mode == TextPrintMode::Mono)
    {
      makeWritable(entity);
      entity->setColor(trueColor(0, 0, 0), true);
    }
    else if (mode == TextPrintMode::Grayscale && greys.grey(entity, entity->color(), color))
    {
      makeWritable(entity);
      entity->setColor(color, true);
    }
    return true;
  });
}

OdResult applyDimensionPrintMode(DimensionPrintMode mode, OdDbDatabase* pDb)
{
  GreyColors greys;
  return walkActiveLayout(pDb, int(mode), [&](OdDbEntity* entity) {
    OdDbDimension* dimension = OdDbDimension::cast(entity).get();
    if (!dimension)
      return false;
    if (mode == DimensionPrintMode::Mono)
    {
      // Colour index 7 is used here where hatches and texts get true black; it is shown black on a
      // light background and white on a dark one.
      const OdCmColor white = indexColor(7);
      makeWritable(dimension);
      dimension->setColor(white, true);
      dimension->setDimclrd(white);
      dimension->setDimclre(white);
      dimension->setDimclrt(white);
      dimension->setDimtfillclr(white);
      return true;
    }
    if (mode != DimensionPrintMode::Grayscale)
      return true;
    // The dimension's own colour and its four colour variables are converted one by one. A
    // variable left ByBlock follows the dimension's own colour, which has been greyed just above
    // unless it is ByBlock itself.
    OdCmColor color;
    if (greys.grey(dimension, dimension->color(), color))
    {
      makeWritable(dimension);
      dimension->setColor(color, true);
    }
    if (greys.grey(dimension, dimension->dimclrd(), color))
    {
      makeWritable(dimension);
      dimension->setDimclrd(color);
    }
    if (greys.grey(dimension, dimension->dimclre(), color))
    {
      makeWritable(dimension);
      dimension->setDimclre(color);
    }
    if (greys.grey(dimension, dimension->dimclrt(), color))
    {
      makeWritable(dimension);
      dimension->setDimclrt(color);
    }
    if (greys.grey(dimension, dimension->dimtfillclr(), color))
    {
      makeWritable(dimension);
      dimension->setDimtfillclr(color);
    }
    return true;
  });
}

} // namespace utilities
} // namespace kvn
