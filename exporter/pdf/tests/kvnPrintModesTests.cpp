/*
 * Checks the print modes that turn the images, hatches, texts and dimensions of a drawing grey or
 * black. The fixture builds a new drawing for each test, and its helpers append entities of known
 * colour. A test then makes a layout current, runs a mode and reads the stored colours back by
 * object id. The layout has to be current before the mode runs, because it decides which blocks
 * are walked. Expected greys are worked out with the truncating greyLevel formula, except for
 * pictures, which are held against Qt's own grey. The last test compares whole filed records
 * instead of single colours.
 */
#include "kvnPrintModes.h"

#include "kvnClaimedPictures.h"
#include "kvnRecordingFiler.h"
#include "kvnTestSupport.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDimension.h"
#include "OdDbHatch.h"
#include "OdDbLayerTable.h"
#include "OdDbMText.h"
#include "OdDbRasterImage.h"
#include "OdDbRasterImageDef.h"
#include "OdDbTaggedFiler.h"
#include "OdDbText.h"
#include "OdDbViewport.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kvn::utilities;

namespace {

OdCmColor rgb(OdUInt8 r, OdUInt8 g, OdUInt8 b)
{
  OdCmColor c;
  c.setRGB(r, g, b);
  return c;
}

// For colours that name a source instead of a value: ByLayer, ByBlock or none. rgb() can't stand
// in for it, since setRGB makes a true colour of its own.
OdCmColor method(OdCmEntityColor::ColorMethod m)
{
  OdCmColor c;
  c.setColorMethod(m);
  return c;
}

// getGradientColors fills a count and two arrays. The count is dropped because the returned array
// has its own size, which the tests assert before they index it.
OdCmColorArray gradientColors(const OdDbHatch* hatch, OdGeDoubleArray& values)
{
  unsigned int count = 0;
  OdCmColorArray colors;
  hatch->getGradientColors(count, colors, values);
  return colors;
}

// Asks for the method as well as the channels, so a ByLayer or palette colour that merely looks
// the same does not pass. A converted entity must hold a true colour.
bool isRgb(const OdCmColor& c, OdUInt8 r, OdUInt8 g, OdUInt8 b)
{
  return c.colorMethod() == OdCmEntityColor::kByColor && c.red() == r && c.green() == g && c.blue() == b;
}

class PrintModesTest : public ::testing::Test
{
protected:
  void SetUp() override { m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric); }

  // Appends first and colours afterwards, so the colour is set on an entity that already belongs
  // to the drawing. The caller's pointer stays open, and tests use it to set further properties
  // before they release it.
  OdDbObjectId add(const OdDbObjectId& blockId, OdDbEntityPtr entity, const OdCmColor& color)
  {
    OdDbBlockTableRecordPtr block = blockId.safeOpenObject(OdDb::kForWrite);
    const OdDbObjectId id = block->appendOdDbEntity(entity);
    entity->setColor(color);
    return id;
  }
  // A gradient hatch in model space, of colour (10, 20, 30), from red to blue.
  OdDbObjectId addGradient()
  {
    OdDbHatchPtr gradient = OdDbHatch::createObject();
    // The entity colour differs from both stops and its grey would be 18, so a mode that converted
    // it by mistake would show in the check for (10, 20, 30).
    const OdDbObjectId id = add(m_pDb->getModelSpaceId(), gradient, rgb(10, 20, 30));
    gradient->setHatchObjectType(OdDbHatch::kGradientObject);
    const OdCmColor colors[] = {rgb(255, 0, 0), rgb(0, 0, 255)};
    const double values[] = {0.0, 1.0};
    gradient->setGradientColors(2, colors, values);
    return id;
  }
  OdDbObjectId addText(const OdDbObjectId& blockId, const OdCmColor& color)
  {
    OdDbTextPtr text = OdDbText::createObject();
    text->setTextString(L"Plan");
    return add(blockId, text, color);
  }
  OdDbObjectId newBlock(const OdString& name)
  {
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
    // The table files its records by name, so the record gets its name before it is added.
    block->setName(name);
    OdDbBlockTablePtr table = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    return table->add(block);
  }
  OdDbObjectId addReference(const OdDbObjectId& ownerId, const OdDbObjectId& blockId)
  {
    OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
    reference->setBlockTableRecord(blockId);
    // The reference is ByLayer and not a text, so text modes are judged by the texts inside the
    // blocks alone.
    return add(ownerId, reference, method(OdCmEntityColor::kByLayer));
  }
  OdDbObjectId addLayer(const OdString& name, OdInt16 index)
  {
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
    layer->setName(name);
    layer->setColorIndex(index);
    OdDbLayerTablePtr table = m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    return table->add(layer);
  }
  // Opens the object anew on each call and so reads what the drawing stores now, not what an older
  // pointer saw.
  OdCmColor colorOf(const OdDbObjectId& id) { return OdDbEntityPtr(id.safeOpenObject())->color(); }

  // Declared before the drawing on purpose: members are destroyed in reverse order, so m_pDb lets
  // go of the database while the runtime still exists.
  OdDbRuntimeScope m_runtime;
  OdDbDatabasePtr m_pDb;
};

} // namespace

// The rows fit weights of 0.30, 0.59 and 0.11, summed first and then cut to a whole number. For
// (200, 100, 50) that is 60 + 59 + 5.5 = 124.5, so 124. Cutting each channel before the sum would
// give white 76 + 150 + 28 = 254 and fail the first row.
TEST(PrintModeGrey, FormulaTruncates)
{
  struct Case
  {
    OdUInt8 r, g, b, grey;
  };
  // Equal channels do not always keep their value: 128 gives 127 and 1 gives 0, because the
  // floating point sum lands just below the whole number, while 255 stays 255. Rounding instead of
  // truncating would break these rows.
  const Case cases[] = {{255, 255, 255, 255}, {128, 128, 128, 127}, {1, 1, 1, 0},    {255, 0, 0, 76},
                        {200, 100, 50, 124},  {0, 0, 255, 28},      {10, 20, 30, 18}, {0, 0, 0, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(greyLevel(c.r, c.g, c.b), c.grey) << int(c.r) << "," << int(c.g) << "," << int(c.b);
}

TEST_F(PrintModesTest, ANullDrawingComesBeforeTheModeAndColorChangesNothing)
{
  // Color changes nothing, yet a null drawing still gives eNullPtr here, so the null check can't
  // sit behind an early return for that mode.
  EXPECT_EQ(applyImagePrintMode(ImagePrintMode::Color, nullptr, QString()), eNullPtr);
  EXPECT_EQ(applyHatchPrintMode(HatchPrintMode::Color, nullptr), eNullPtr);
  EXPECT_EQ(applyTextPrintMode(TextPrintMode::Mono, nullptr), eNullPtr);
  EXPECT_EQ(applyDimensionPrintMode(DimensionPrintMode::Grayscale, nullptr), eNullPtr);

  const OdDbObjectId text = addText(m_pDb->getModelSpaceId(), rgb(200, 100, 50));
  m_pDb->setCurrentLayout(m_pDb->getModelSpaceId());
  EXPECT_EQ(applyTextPrintMode(TextPrintMode::Color, m_pDb), eOk);
  EXPECT_EQ(applyTextPrintMode(static_cast<TextPrintMode>(5), m_pDb), eOk) << "an unknown mode walks, changes nothing";
  EXPECT_TRUE(isRgb(colorOf(text), 200, 100, 50));
  // The same text is converted at last, which proves that the two calls before it had a text in
  // reach and left it alone by their mode.
  EXPECT_EQ(applyTextPrintMode(TextPrintMode::Grayscale, m_pDb), eOk);
  EXPECT_TRUE(isRgb(colorOf(text), 124, 124, 124));
}

TEST_F(PrintModesTest, TheWalkReachesWhatTheActiveLayoutShowsEachBlockOnce)
{
  // (2, 2, 2) turns 1 once and 0 a second time: a block converted twice shows.
  const OdDbObjectId inner = newBlock(L"Inner");
  const OdDbObjectId outer = newBlock(L"Outer");
  const OdDbObjectId unused = newBlock(L"Unused");
  const OdDbObjectId innerText = addText(inner, rgb(2, 2, 2));
  // Inner can be reached over three paths: through both references in Outer and through its own
  // reference in model space. Unused has no reference at all and must keep its colour in all the
  // runs below.
  addReference(outer, inner);
  addReference(outer, inner);
  const OdDbObjectId modelText = addText(m_pDb->getModelSpaceId(), rgb(2, 2, 2));
  addReference(m_pDb->getModelSpaceId(), outer);
  addReference(m_pDb->getModelSpaceId(), inner);
  const OdDbObjectId unusedText = addText(unused, rgb(2, 2, 2));
  const OdDbObjectId paperText = addText(m_pDb->getPaperSpaceId(), rgb(2, 2, 2));

  // A paper layout without viewport: only its own block.
  m_pDb->setCurrentLayout(m_pDb->getPaperSpaceId());
  // The grey of (2, 2, 2) is 1, so the paper text changes while the model text keeps 2.
  ASSERT_EQ(applyTextPrintMode(TextPrintMode::Grayscale, m_pDb), eOk);
  EXPECT_TRUE(isRgb(colorOf(paperText), 1, 1, 1));
  EXPECT_TRUE(isRgb(colorOf(modelText), 2, 2, 2));

  // With a viewport, model space and the blocks it reaches, each once.
  OdDbViewportPtr viewport = OdDbViewport::createObject();
  OdDbBlockTableRecordPtr(m_pDb->getPaperSpaceId().safeOpenObject(OdDb::kForWrite))->appendOdDbEntity(viewport);
  // Lets go of the pointer that holds the viewport open for writing before the mode opens entities
  // by itself.
  viewport.release();
  // A second grey run over the same drawing. The paper text goes from 1 to 0, while the model and
  // inner texts start at 2 and end at 1. Visiting Inner twice within this run would leave 0 there.
  ASSERT_EQ(applyTextPrintMode(TextPrintMode::Grayscale, m_pDb), eOk);
  EXPECT_TRUE(isRgb(colorOf(paperText), 0, 0, 0));
  EXPECT_TRUE(isRgb(colorOf(modelText), 1, 1, 1));
  EXPECT_TRUE(isRgb(colorOf(innerText), 1, 1, 1)) << "reached three ways, converted once";
  EXPECT_TRUE(isRgb(colorOf(unusedText), 2, 2, 2));

  // The model tab: model space and its blocks, not the paper layout.
  m_pDb->setCurrentLayout(m_pDb->getModelSpaceId());
  // Mono gives black whatever the colour was before, so the inner text goes from 1 to 0 and the
  // unused one shows that its block is still not reached.
  ASSERT_EQ(applyTextPrintMode(TextPrintMode::Mono, m_pDb), eOk);
  EXPECT_TRUE(isRgb(colorOf(innerText), 0, 0, 0));
  EXPECT_TRUE(isRgb(colorOf(paperText), 0, 0, 0));
  EXPECT_TRUE(isRgb(colorOf(unusedText), 2, 2, 2));
}

TEST_F(PrintModesTest, GreyIsTheColourTheEntityShows)
{
  // Layer colours are palette indices: 1 is pure red and 5 pure blue. An entity ByLayer has to be
  // resolved through its layer before greyLevel can be used, which gives 76 and 28.
  const OdDbObjectId red = addLayer(L"Red", 1);
  const OdDbObjectId blue = addLayer(L"Blue", 5);
  const OdDbObjectId onRed = addText(m_pDb->getModelSpaceId(), method(OdCmEntityColor::kByLayer));
  const OdDbObjectId onBlue = addText(m_pDb->getModelSpaceId(), method(OdCmEntityColor::kByLayer));
  const OdDbObjectId byBlock = addText(m_pDb->getModelSpaceId(), method(OdCmEntityColor::kByBlock));
  OdCmColor green;
  green.setColorIndex(3);
  const OdDbObjectId indexed = addText(m_pDb->getModelSpaceId(), green);
  OdDbEntityPtr(onRed.safeOpenObject(OdDb::kForWrite))->setLayer(red);
  OdDbEntityPtr(onBlue.safeOpenObject(OdDb::kForWrite))->setLayer(blue);
  m_pDb->setCurrentLayout(m_pDb->getModelSpaceId());

  ASSERT_EQ(applyTextPrintMode(TextPrintMode::Grayscale, m_pDb), eOk);
  EXPECT_TRUE(isRgb(colorOf(onRed), 76, 76, 76));
  EXPECT_TRUE(isRgb(colorOf(onBlue), 28, 28, 28));
  // A ByBlock colour comes from the reference that places the block, so there is no value to
  // convert and the method must survive.
  EXPECT_EQ(colorOf(byBlock).colorMethod(), OdCmEntityColor::kByBlock);
  // Index 3 is pure green: 0.59 x 255 = 150.45, cut to 150.
  EXPECT_TRUE(isRgb(colorOf(indexed), 150, 150, 150));
}

TEST_F(PrintModesTest, HatchesTurnBlackOrGrey)
{
  OdDbHatchPtr solid = OdDbHatch::createObject();
  const OdDbObjectId solidId = add(m_pDb->getModelSpaceId(), solid, rgb(200, 100, 50));
  solid->setBackgroundColor(rgb(255, 0, 0));
  solid.release();
  const OdDbObjectId gradientId = addGradient();
  OdDbHatchPtr plain = OdDbHatch::createObject();
  const OdDbObjectId plainId = add(m_pDb->getModelSpaceId(), plain, rgb(128, 128, 128));
  // A hatch without background colour, to see what each mode does with a background that was never
  // set.
  plain->setBackgroundColor(method(OdCmEntityColor::kNone));
  plain.release();
  m_pDb->setCurrentLayout(m_pDb->getModelSpaceId());

  // The grey run is wrapped in a transaction and aborted, so that the mono run below starts from
  // the original colours and not from greys.
  m_pDb->startTransaction();
  ASSERT_EQ(applyHatchPrintMode(HatchPrintMode::Grayscale, m_pDb), eOk);
  {
    // The inner block closes these read pointers before the transaction is aborted.
    OdDbHatchPtr s = solidId.safeOpenObject();
    EXPECT_TRUE(isRgb(s->color(), 124, 124, 124));
    EXPECT_TRUE(isRgb(s->backgroundColor(), 76, 76, 76));
    OdDbHatchPtr g = gradientId.safeOpenObject();
    OdGeDoubleArray gotValues;
    const OdCmColorArray got = gradientColors(g, gotValues);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(isRgb(got[0], 76, 76, 76));
    EXPECT_TRUE(isRgb(got[1], 28, 28, 28));
    // Recolouring must leave the positions of the stops alone; the second one stays at 1.0.
    EXPECT_EQ(gotValues[1], 1.0);
    EXPECT_TRUE(isRgb(g->color(), 10, 20, 30)) << "a gradient keeps its entity colour";
    OdDbHatchPtr p = plainId.safeOpenObject();
    EXPECT_TRUE(isRgb(p->color(), 127, 127, 127));
    EXPECT_EQ(p->backgroundColor().colorMethod(), OdCmEntityColor::kByColor) << "grey of the stored no-colour";
  }
  m_pDb->abortTransaction();

  ASSERT_EQ(applyHatchPrintMode(HatchPrintMode::Mono, m_pDb), eOk);
  OdDbHatchPtr s = solidId.safeOpenObject();
  EXPECT_TRUE(isRgb(s->color(), 0, 0, 0));
  // Mono removes the background instead of blackening it. Were both black, the pattern could not
  // be told from its background.
  EXPECT_EQ(s->backgroundColor().colorMethod(), OdCmEntityColor::kNone);
  OdDbHatchPtr g = gradientId.safeOpenObject();
  OdGeDoubleArray gotValues;
  const OdCmColorArray got = gradientColors(g, gotValues);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(isRgb(got[0], 0, 0, 0) && isRgb(got[1], 0, 0, 0));
  EXPECT_TRUE(isRgb(g->color(), 10, 20, 30));
}

TEST_F(PrintModesTest, DimensionsTurnIndexSevenOrGrey)
{
  OdDbRotatedDimensionPtr dim = OdDbRotatedDimension::createObject();
  const OdDbObjectId dimId = add(m_pDb->getModelSpaceId(), dim, rgb(255, 0, 0));
  // Sets two of the dimension's colour overrides and leaves the extension line colour at its
  // default, ByBlock, which the grey run must not touch.
  dim->setDimclrd(rgb(200, 100, 50));
  dim->setDimclrt(rgb(128, 128, 128));
  dim.release();
  m_pDb->setCurrentLayout(m_pDb->getModelSpaceId());

  m_pDb->startTransaction();
  ASSERT_EQ(applyDimensionPrintMode(DimensionPrintMode::Grayscale, m_pDb), eOk);
  {
    OdDbDimensionPtr d = dimId.safeOpenObject();
    EXPECT_TRUE(isRgb(d->color(), 76, 76, 76));
    // Dimension colour overrides are filed as palette indices: a grey one.
    for (const OdCmColor& c : {d->dimclrd(), d->dimclrt()})
    {
      EXPECT_EQ(c.colorMethod(), OdCmEntityColor::kByACI);
      EXPECT_TRUE(c.red() == c.green() && c.green() == c.blue()) << c.colorIndex();
    }
    EXPECT_EQ(d->dimclre().colorMethod(), OdCmEntityColor::kByBlock) << "ByBlock follows its reference";
  }
  m_pDb->abortTransaction();

  ASSERT_EQ(applyDimensionPrintMode(DimensionPrintMode::Mono, m_pDb), eOk);
  OdDbDimensionPtr d = dimId.safeOpenObject();
  // Mono, unlike grey, sets all five colours, the ByBlock extension line colour and the text fill
  // included. Index 7 is the palette entry shown as black or white to suit the background.
  for (const OdCmColor& c : {d->color(), d->dimclrd(), d->dimclre(), d->dimclrt(), d->dimtfillclr()})
  {
    EXPECT_EQ(c.colorMethod(), OdCmEntityColor::kByACI);
    EXPECT_EQ(c.colorIndex(), 7);
  }
}

TEST_F(PrintModesTest, ImagesOfOneNameEachGetTheirOwnGreyCopy)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("a")) && QDir(dir.path()).mkpath(QStringLiteral("b")) &&
              QDir(dir.path()).mkpath(QStringLiteral("grey")));
  const QString folder = dir.filePath(QStringLiteral("grey"));
  struct Source
  {
    QString path;
    QRgb pixel;
  };
  // Both files are called site.png and lie in different folders. Copies named after the base name
  // alone would overwrite each other in the grey folder.
  const Source sources[] = {{dir.filePath(QStringLiteral("a/site.png")), qRgb(255, 0, 0)},
                            {dir.filePath(QStringLiteral("b/site.png")), qRgb(0, 0, 255)}};
  OdDbObjectId defIds[2];
  for (int i = 0; i < 2; ++i)
  {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(sources[i].pixel);
    ASSERT_TRUE(image.save(sources[i].path));
    OdDbRasterImageDefPtr def = OdDbRasterImageDef::createObject();
    def->setSourceFileName(OdString::fromQString(sources[i].path));
    defIds[i] = m_pDb->addOdDbObject(def);
    // Two images share each definition, so four images must still end in two copies.
    for (int n = 0; n < 2; ++n)
    {
      OdDbRasterImagePtr raster = OdDbRasterImage::createObject();
      raster->setImageDefId(defIds[i]);
      add(m_pDb->getModelSpaceId(), raster, method(OdCmEntityColor::kByLayer));
    }
  }
  m_pDb->setCurrentLayout(m_pDb->getModelSpaceId());

  EXPECT_EQ(applyImagePrintMode(static_cast<ImagePrintMode>(2), m_pDb, folder), eOk);
  EXPECT_TRUE(QDir(folder).isEmpty()) << "mode 2 leaves images alone";

  ASSERT_EQ(applyImagePrintMode(ImagePrintMode::Grayscale, m_pDb, folder), eOk);
  EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2) << "one copy per definition";
  QStringList copies;
  for (int i = 0; i < 2; ++i)
  {
    // The mode redirects the definition to its copy, so the path read here is the new one inside
    // the grey folder.
    OdDbRasterImageDefPtr def = defIds[i].safeOpenObject();
    const QString copy = def->sourceFileName().toQString();
    EXPECT_EQ(QFileInfo(copy).absolutePath(), QFileInfo(folder).absoluteFilePath());
    copies << copy;
    const QImage grey(copy);
    ASSERT_FALSE(grey.isNull());
    EXPECT_TRUE(grey.isGrayscale());
    // Pictures follow Qt's weights and not greyLevel's: qGray gives 87 for red and 39 for blue,
    // where greyLevel gives 76 and 28. With a tolerance of 2, a copy made from the other file
    // would fail.
    const int level = qGray(grey.pixel(1, 1));
    EXPECT_NEAR(level, qGray(sources[i].pixel), 2) << "the picture of its own file";
  }
  EXPECT_NE(copies[0], copies[1]);
  EXPECT_TRUE(QImage(sources[0].path).pixel(0, 0) == sources[0].pixel) << "the source is untouched";
}

// A picture claiming a huge size is not decoded: its copy is printed as it
// is, said with the reason.
TEST_F(PrintModesTest, AnImageClaimingAHugeSizeIsPrintedAsItIsAndSaysWhy)
{
  QTemporaryDir dir;
  const QString folder = dir.filePath(QStringLiteral("grey"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString source = kvn::testing::writeFile(dir.filePath(QStringLiteral("aerial.png")), kvnPngClaiming(100000, 100000));
  OdDbRasterImageDefPtr def = OdDbRasterImageDef::createObject();
  def->setSourceFileName(OdString::fromQString(source));
  const OdDbObjectId defId = m_pDb->addOdDbObject(def);
  OdDbRasterImagePtr raster = OdDbRasterImage::createObject();
  raster->setImageDefId(defId);
  add(m_pDb->getModelSpaceId(), raster, method(OdCmEntityColor::kByLayer));
  m_pDb->setCurrentLayout(m_pDb->getModelSpaceId());
  // Cleared right before the call, since the whole list is compared and a message from the setup
  // would break the match.
  m_runtime.services().warnings.clear();
  ASSERT_EQ(applyImagePrintMode(ImagePrintMode::Grayscale, m_pDb, folder), eOk);
  EXPECT_EQ(m_runtime.services().warnings,
            std::vector<std::string>({"The image aerial.png is printed in its own colours: the picture of 100000 x 100000 "
                                      "pixels is larger than 65535 pixels on a side"}));
  EXPECT_EQ(kvn::testing::readFile(QDir(folder).filePath(QStringLiteral("aerial.png"))), kvn::testing::readFile(source))
    << "the copy as it came";
}

// The modes record the colours they change (hatch and text colours and the
// hatch background by themselves, the rest as whole records): an abort, also
// of an outer transaction, and an undo bring back every record as it was, and
// redo the printed one.
TEST_F(PrintModesTest, AbortingTheTransactionOrUndoRestoresTheDrawing)
{
  const OdDbObjectId text = addText(m_pDb->getModelSpaceId(), rgb(200, 100, 50));
  // A colour with a name and a book name besides its channels. Restoring the channels alone would
  // lose both, which the byte comparison and the check for Moss would show.
  OdCmColor named = rgb(5, 150, 5);
  named.setNames(L"Moss", L"Garden book");
  const OdDbObjectId namedText = addText(m_pDb->getModelSpaceId(), named);
  OdDbMTextPtr mtext = OdDbMText::createObject();
  const OdDbObjectId mtextId = add(m_pDb->getModelSpaceId(), mtext, method(OdCmEntityColor::kByLayer));
  mtext.release();
  OdDbHatchPtr hatch = OdDbHatch::createObject();
  const OdDbObjectId hatchId = add(m_pDb->getModelSpaceId(), hatch, rgb(1, 2, 3));
  hatch->setBackgroundColor(rgb(9, 9, 9));
  hatch.release();
  const OdDbObjectId gradientId = addGradient();
  OdDbRotatedDimensionPtr dim = OdDbRotatedDimension::createObject();
  const OdDbObjectId dimId = add(m_pDb->getModelSpaceId(), dim, rgb(255, 0, 0));
  dim->setDimclrd(rgb(200, 100, 50));
  dim.release();
  m_pDb->setCurrentLayout(m_pDb->getModelSpaceId());

  // The loops below pick entities by their position here, so a new entity belongs at the end.
  const OdDbObjectId ids[] = {text, namedText, mtextId, hatchId, gradientId, dimId};
  // Every byte each entity files in memory.
  auto records = [&] {
    std::vector<std::vector<OdUInt8>> result;
    for (const OdDbObjectId& id : ids)
    {
      // Files through the copy filer into memory, so properties that no getter of this test reads
      // are compared too.
      OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kCopyFiler, m_pDb);
      OdDbObjectPtr(id.safeOpenObject())->dwgOut(filer);
      result.emplace_back(filer->data(), filer->data() + filer->length());
    }
    return result;
  };
  const std::vector<std::vector<OdUInt8>> before = records();

  enum Way
  {
    kAbort,
    kOuterAbort,
    kUndo
  };
  // Six rounds on one drawing. Each starts from what the round before it restored, so a round must
  // end with the drawing equal to before.
  for (bool mono : {false, true})
    for (Way way : {kAbort, kOuterAbort, kUndo})
    {
      SCOPED_TRACE(std::string(mono ? "mono" : "grey") + " way " + std::to_string(int(way)));
      if (way == kUndo)
        m_pDb->startUndoRecord();
      else
        m_pDb->startTransaction();
      // Opens a second, nested transaction. It is ended normally further down, so the changes pass
      // to the outer one, whose abort has to take them back.
      if (way == kOuterAbort)
        m_pDb->startTransaction();
      applyHatchPrintMode(mono ? HatchPrintMode::Mono : HatchPrintMode::Grayscale, m_pDb);
      applyTextPrintMode(mono ? TextPrintMode::Mono : TextPrintMode::Grayscale, m_pDb);
      applyDimensionPrintMode(DimensionPrintMode::Grayscale, m_pDb);
      const std::vector<std::vector<OdUInt8>> printed = records();
      // Text, named text, hatch and gradient must have changed. The MText and the dimension, 2 and
      // 5, are not claimed to change, but the restore checks below do cover them.
      for (int i : {0, 1, 3, 4})
        EXPECT_NE(printed[size_t(i)], before[size_t(i)]) << i;
      if (way == kOuterAbort)
        m_pDb->endTransaction();
      if (way == kUndo)
      {
        m_pDb->undo();
        EXPECT_EQ(records(), before);
        m_pDb->redo();
        EXPECT_EQ(records(), printed);
        // Undoes once more after the redo, so that the next round finds the original drawing and
        // not the printed one.
        m_pDb->undo();
        m_pDb->endUndoRecord();
      }
      else
        m_pDb->abortTransaction();
      const std::vector<std::vector<OdUInt8>> after = records();
      for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i], before[i]) << i;
      EXPECT_EQ(OdDbEntityPtr(namedText.safeOpenObject())->color().colorName(), OdString(L"Moss"));
    }
}
