// The palette's sources of linear dimensions, as the terrain module
// registers them: the rows with the dimension's own values, edits written
// as its overrides, the mode that switches the kind in place under the same
// identity, and the registration that goes with the module.
#include "OdDbXmlPropsDimLinear.h"
#include "kvnBorderTestFixture.h"
#include "kvnDimensionUtility.h"
#include "kvnDimensionsCommands.h"
#include "IkvnDrawingUnits.h"
#include "kvnDxfCheck.h"
#include "kvnModelSpaceOf.h"
#include "kvnCommandText.h"

#include "OdDbDimStyleOverrides.h"
#include "OdDbDimension.h"
#include "OdDbLayerTable.h"
#include "OdDbTextStyleTable.h"
#include "OdDmUtil.h"
#include "OdRxObjectImpl.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cmath>

namespace
{
class DimensionProvidersTest : public BorderTest
{
protected:
  void SetUp() override
  {
    BorderTest::SetUp();
    m_pDb = newDrawing();
    ASSERT_FALSE(m_pDb.isNull());
  }
  void TearDown() override
  {
    kvnDimensionFontChooser() = m_chooser;
    m_pDb.release();
    BorderTest::TearDown();
  }

  template <class Dim>
  OdDbObjectId addDimension(double rotation = 0.0)
  {
    OdSmartPtr<Dim> pDim = Dim::createObject();
    pDim->setDatabaseDefaults(m_pDb);
    pDim->setXLine1Point(OdGePoint3d(0, 0, 0));
    pDim->setXLine2Point(OdGePoint3d(4, 3, 0));
    pDim->setDimLinePoint(OdGePoint3d(0, 2, 0));
    if (OdDbRotatedDimension* pRotated = OdDbRotatedDimension::cast(pDim).get())
      pRotated->setRotation(rotation);
    pDim->setColorIndex(3);
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return space->appendOdDbEntity(pDim);
  }
  template <class Source>
  OdSmartPtr<Source> sourceOf(const OdDbObjectId& id)
  {
    OdSmartPtr<Source> source = OdRxObjectImpl<Source, OdPropBase>::createObject();
    source->setObjectStub(id);
    return source;
  }
  static bool set(OdPropBase* source, const char* key, const QString& value,
                  OdPropSource::Action_t* action = nullptr)
  {
    OdPropSource::Action_t unused = 0;
    return source->setPropertyValue(OdString(key), OdString::fromQString(value), action ? *action : unused);
  }
  static QString xmlOf(OdPropBase* source)
  {
    OdString xml;
    return source->getPropertyValuesXml(xml) ? xml.toQString() : QString();
  }
  OdDbDimensionPtr dim(const OdDbObjectId& id) { return OdDbDimension::cast(id.safeOpenObject()); }

  OdDbDatabasePtr m_pDb;
  std::function<bool(QFont&)> m_chooser = kvnDimensionFontChooser();
};

TEST_F(DimensionProvidersTest, EditsAreTheDimensionsOwnOverrides)
{
  const OdDbObjectId id = addDimension<OdDbAlignedDimension>();
  OdSmartPtr<OdDbXmlPropsDimAligned> source = sourceOf<OdDbXmlPropsDimAligned>(id);
  const OdDbObjectId styleBefore = dim(id)->dimensionStyle();
  const double styleTxt = dim(id)->styleDimVars().txt;

  EXPECT_TRUE(set(source, "DIMAL_Sufix", QStringLiteral(" m")));
  EXPECT_EQ(dim(id)->dimpost(), OdString(OD_T("<> m")));
  EXPECT_TRUE(set(source, "DIMAL_Prefix", QStringLiteral("L=")));
  EXPECT_EQ(dim(id)->dimpost(), OdString(OD_T("L=<> m")));
  EXPECT_TRUE(set(source, "DIMAL_FontCat/TextStyleCat/DIMAL_FontSize", QStringLiteral("0.5")));
  EXPECT_DOUBLE_EQ(dim(id)->dimtxt(), 0.5);
  EXPECT_TRUE(set(source, "DIMAL_ArrowSize", QStringLiteral("0.25")));
  EXPECT_DOUBLE_EQ(dim(id)->dimasz(), 0.25);
  EXPECT_TRUE(set(source, "DIMAL_Precision", kvnDimensionUtility::getPrecisionToString(2, 1)));
  EXPECT_EQ(dim(id)->dimdec(), 1);
  EXPECT_TRUE(set(source, "DIMAL_TextVertPos", kvnDimensionUtility::VerticalPositionToStr(1)));
  EXPECT_EQ(dim(id)->dimtad(), 1);
  for (const char* text : {"TRUE", "true", "True"})
  {
    dim(id)->upgradeOpen();
    EXPECT_TRUE(set(source, "DIMAL_TextAligned", QString::fromLatin1(text)));
    EXPECT_FALSE(dim(id)->dimtih()) << text;
  }
  EXPECT_TRUE(set(source, "DIMAL_TextAligned", QString()));
  EXPECT_TRUE(dim(id)->dimtih());
  EXPECT_FALSE(xmlOf(source).contains(QStringLiteral("DIMAL_TextVertPos"))) << "no text position while not aligned";

  // Ticks: none leaves the blocks, another sets both to its arrowhead.
  EXPECT_TRUE(set(source, "DIMAL_TickType", kvnDimensionUtility::TickSymbolToString(1)));
  EXPECT_TRUE(dim(id)->dimsah());
  EXPECT_EQ(dim(id)->dimblk1(), OdDmUtil::getArrowId(kvnDimensionUtility::TickSymbolToBlkName(1), m_pDb));
  EXPECT_EQ(dim(id)->dimblk2(), dim(id)->dimblk1());
  const OdDbObjectId block = dim(id)->dimblk1();
  EXPECT_TRUE(xmlOf(source).contains(kvnDimensionUtility::TickSymbolToString(1)));
  EXPECT_TRUE(set(source, "DIMAL_TickType", kvnDimensionUtility::TickSymbolToString(0)));
  EXPECT_FALSE(dim(id)->dimsah());
  EXPECT_EQ(dim(id)->dimblk1(), block);

  // The style itself is untouched.
  EXPECT_EQ(dim(id)->dimensionStyle(), styleBefore);
  EXPECT_DOUBLE_EQ(dim(id)->styleDimVars().txt, styleTxt);

  // Refused: values that are none, keys of the other provider or in other case.
  const OdString post = dim(id)->dimpost();
  for (const auto& refused : {std::make_pair("DIMAL_ArrowSize", "wide"), std::make_pair("DIMAL_ArrowSize", "-1"),
                              std::make_pair("DIMAL_Precision", "0.0.0"), std::make_pair("DIMAL_Mode", "diagonal"),
                              std::make_pair("dimal_mode", "Aligned"), std::make_pair("DIMRT_Sufix", "x"),
                              std::make_pair("DIMAL_Nothing", "x")})
    EXPECT_FALSE(set(source, refused.first, QString::fromLatin1(refused.second))) << refused.first;
  EXPECT_DOUBLE_EQ(dim(id)->dimasz(), 0.25);
  EXPECT_EQ(dim(id)->dimpost(), post);
}

TEST_F(DimensionProvidersTest, RowsShowTheModeFromTheRotation)
{
  const struct
  {
    double rotation;
    int mode;
  } cases[] = {{0.0, 1}, {M_PI / 2, 2}, {M_PI / 2 + 0.00009, 2}, {M_PI / 2 - 0.00009, 2}, {M_PI, 0}, {0.3, 0}};
  for (const auto& c : cases)
  {
    OdSmartPtr<OdDbXmlPropsDimRotated> source = sourceOf<OdDbXmlPropsDimRotated>(addDimension<OdDbRotatedDimension>(c.rotation));
    const QString xml = xmlOf(source);
    EXPECT_TRUE(xml.contains(QStringLiteral("DIMRT_Mode"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("\"") + kvnDimensionUtility::convertModeToStr(c.mode) + QStringLiteral("\"")))
        << c.rotation;
  }
  OdSmartPtr<OdDbXmlPropsDimAligned> aligned = sourceOf<OdDbXmlPropsDimAligned>(addDimension<OdDbAlignedDimension>());
  EXPECT_TRUE(xmlOf(aligned).contains(kvnDimensionUtility::convertModeToStr(0)));
  OdStringArray values, icons;
  EXPECT_TRUE(aligned->getPropertyPossibleValues(OD_T("DIMAL_Mode"), values, icons));
  EXPECT_EQ(values.size(), 3u);
  EXPECT_TRUE(icons.isEmpty());
  EXPECT_FALSE(aligned->getPropertyPossibleValues(OD_T("DIMAL_Sufix"), values, icons));
  // An erased dimension shows and takes nothing.
  OdDbObjectId gone = addDimension<OdDbAlignedDimension>();
  gone.safeOpenObject(OdDb::kForWrite)->erase();
  OdSmartPtr<OdDbXmlPropsDimAligned> erased = sourceOf<OdDbXmlPropsDimAligned>(gone);
  EXPECT_TRUE(xmlOf(erased).isEmpty());
  EXPECT_FALSE(set(erased, "DIMAL_Sufix", QStringLiteral("x")));
}

// Aligned to vertical and back: the other kind under the same id and
// handle, with the overrides, points, colour and layer; the old object is
// not left in the drawing.
TEST_F(DimensionProvidersTest, TheModeSwitchesTheKindInPlace)
{
  const OdDbObjectId id = addDimension<OdDbAlignedDimension>();
  const OdDbHandle handle = id.getHandle();
  OdSmartPtr<OdDbXmlPropsDimAligned> aligned = sourceOf<OdDbXmlPropsDimAligned>(id);
  ASSERT_TRUE(set(aligned, "DIMAL_ArrowSize", QStringLiteral("0.7")));
  ASSERT_TRUE(set(aligned, "DIMAL_Sufix", QStringLiteral("mm")));
  EXPECT_TRUE(set(aligned, "DIMAL_Mode", kvnDimensionUtility::convertModeToStr(0))) << "aligned again: nothing";
  EXPECT_TRUE(dim(id)->isKindOf(OdDbAlignedDimension::desc()));

  ASSERT_TRUE(set(aligned, "DIMAL_Mode", kvnDimensionUtility::convertModeToStr(2)));
  OdDbRotatedDimensionPtr rotated = OdDbRotatedDimension::cast(id.safeOpenObject());
  ASSERT_FALSE(rotated.isNull());
  EXPECT_EQ(rotated->objectId().getHandle(), handle);
  EXPECT_NEAR(rotated->rotation(), M_PI / 2, 1e-12);
  EXPECT_DOUBLE_EQ(rotated->dimasz(), 0.7);
  EXPECT_EQ(rotated->dimpost(), OdString(OD_T("<>mm")));
  EXPECT_EQ(rotated->xLine2Point(), OdGePoint3d(4, 3, 0));
  EXPECT_EQ(rotated->colorIndex(), 3);
  EXPECT_EQ(rotated->ownerId(), m_pDb->getModelSpaceId());
  rotated.release();
  int inSpace = 0;
  OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    inSpace += OdDbDimension::cast(it->objectId().openObject()).isNull() ? 0 : 1;
  EXPECT_EQ(inSpace, 1);

  // The rotated source: horizontal turns it, aligned switches back.
  OdSmartPtr<OdDbXmlPropsDimRotated> source = sourceOf<OdDbXmlPropsDimRotated>(id);
  ASSERT_TRUE(set(source, "DIMRT_Mode", kvnDimensionUtility::convertModeToStr(1)));
  EXPECT_EQ(OdDbRotatedDimension::cast(id.safeOpenObject())->rotation(), 0.0);
  ASSERT_TRUE(set(source, "DIMRT_Mode", kvnDimensionUtility::convertModeToStr(0)));
  EXPECT_TRUE(dim(id)->isKindOf(OdDbAlignedDimension::desc()));
  EXPECT_FALSE(dim(id)->isKindOf(OdDbRotatedDimension::desc()));
  EXPECT_DOUBLE_EQ(dim(id)->dimasz(), 0.7);
  QCoreApplication::processEvents();  // the queued selection runs without a selection

  // Undo gives the replaced dimension back under its identity.
  m_pDb->startUndoRecord();
  ASSERT_TRUE(set(aligned, "DIMAL_Mode", kvnDimensionUtility::convertModeToStr(1)));
  EXPECT_TRUE(dim(id)->isKindOf(OdDbRotatedDimension::desc()));
  m_pDb->undo();
  EXPECT_FALSE(dim(id)->isKindOf(OdDbRotatedDimension::desc()));
  EXPECT_EQ(id.getHandle(), handle);
}

// A kind switch to a class that is not registered is refused with a line and
// leaves the dimension as it was.
TEST_F(DimensionProvidersTest, ASwitchToAClassNotLoadedIsRefused)
{
  const OdDbObjectId id = addDimension<OdDbAlignedDimension>();
  OdSmartPtr<OdDbXmlPropsDimAligned> source = sourceOf<OdDbXmlPropsDimAligned>(id);
  OdDbRotatedDimension::rxUninit();
  bool taken = true;
  EXPECT_NO_THROW(taken = set(source, "DIMAL_Mode", kvnDimensionUtility::convertModeToStr(1)));
  OdDbRotatedDimension::rxInit();
  EXPECT_FALSE(taken);
  EXPECT_TRUE(dim(id)->isKindOf(OdDbAlignedDimension::desc()));
  EXPECT_TRUE(historyHas(QStringLiteral("The dimension keeps its kind")));
}

// The font dialog makes the style of the chosen font once and makes it the
// dimension's; a cancelled dialog changes nothing; both reread the panel.
TEST_F(DimensionProvidersTest, TheFontDialogMakesTheStyleOfTheChosenFont)
{
  const OdDbObjectId id = addDimension<OdDbAlignedDimension>();
  OdSmartPtr<OdDbXmlPropsDimAligned> source = sourceOf<OdDbXmlPropsDimAligned>(id);
  const OdDbObjectId before = dim(id)->dimtxsty();
  kvnDimensionFontChooser() = [](QFont&) { return false; };
  OdPropSource::Action_t action = 0;
  EXPECT_TRUE(set(source, "DIMAL_FontCat/TextStyleCat/DIMAL_FontDialog", QString(), &action));
  EXPECT_EQ(action, 12);
  EXPECT_EQ(dim(id)->dimtxsty(), before);

  kvnDimensionFontChooser() = [](QFont& font) {
    font = QFont(QStringLiteral("Arial"), 12);
    font.setBold(true);
    font.setItalic(true);
    return true;
  };
  action = 0;
  EXPECT_TRUE(set(source, "DIMAL_FontCat/TextStyleCat/DIMAL_FontDialog", QString(), &action));
  EXPECT_EQ(action, 12);
  OdDbTextStyleTablePtr table = m_pDb->getTextStyleTableId().safeOpenObject();
  ASSERT_TRUE(table->has(OD_T("Arial_Bold_Italic")));
  const OdDbObjectId style = table->getAt(OD_T("Arial_Bold_Italic"));
  EXPECT_EQ(dim(id)->dimtxsty(), style);
  EXPECT_EQ(OdDbTextStyleTableRecordPtr(style.safeOpenObject())->textSize(), 0.0);
  OdStringArray names, icons;
  EXPECT_TRUE(source->getPropertyPossibleValues(OD_T("DIMAL_FontCat/TextStyleCat/DIMAL_FontName"), names, icons));
  EXPECT_TRUE(names.contains(OD_T("Arial_Bold_Italic")));
  // The same font again on a dimension of another style: no second style,
  // the existing one becomes the dimension's.
  ASSERT_TRUE(set(source, "DIMAL_FontCat/TextStyleCat/DIMAL_FontName", QStringLiteral("Standard")));
  ASSERT_EQ(dim(id)->dimtxsty(), m_pDb->getTextStyleStandardId());
  const int styles = int(names.size());
  EXPECT_TRUE(set(source, "DIMAL_FontCat/TextStyleCat/DIMAL_FontDialog", QString(), &action));
  EXPECT_EQ(dim(id)->dimtxsty(), style);
  names.clear();
  source->getPropertyPossibleValues(OD_T("DIMAL_FontCat/TextStyleCat/DIMAL_FontName"), names, icons);
  EXPECT_EQ(int(names.size()), styles);
  ASSERT_TRUE(set(source, "DIMAL_FontCat/TextStyleCat/DIMAL_FontName", QStringLiteral("Standard")));
  // A font name the drawing has no style for leaves the dimension's style as it was.
  set(source, "DIMAL_FontCat/TextStyleCat/DIMAL_FontName", QStringLiteral("No Such Font"));
  EXPECT_EQ(dim(id)->dimtxsty(), m_pDb->getTextStyleStandardId());
  EXPECT_TRUE(dim(id)->dimtxsty().isValid());
}

TEST_F(DimensionProvidersTest, TheModuleRegistersBothProvidersUnderBothNames)
{
  auto count = [this](const OdChar* className, bool rotated) {
    int n = 0;
    for (const OdPropBasePtr& source : propServices()->createSources(OdDbObjectId(), OdString(className)))
      n += (rotated ? dynamic_cast<OdDbXmlPropsDimRotated*>(source.get()) != nullptr
                    : dynamic_cast<OdDbXmlPropsDimAligned*>(source.get()) != nullptr)
               ? 1
               : 0;
    return n;
  };
  EXPECT_EQ(count(OD_T("OdDbAlignedDimension"), false), 1);
  EXPECT_EQ(count(OD_T("AcDbAlignedDimension"), false), 1);
  EXPECT_EQ(count(OD_T("OdDbRotatedDimension"), true), 1);
  EXPECT_EQ(count(OD_T("AcDbRotatedDimension"), true), 1);
  m_pDb.release();
  m_module = nullptr;
  unloadModules();
  EXPECT_EQ(count(OD_T("OdDbAlignedDimension"), false), 0);
  EXPECT_EQ(count(OD_T("AcDbRotatedDimension"), true), 0);
}
} // namespace

namespace
{
// "dimlinear" at the console with typed answers.
class DimLinearCommandTest : public DimensionProvidersTest
{
protected:
  // The walls are dimensioned in a drawing in metres.
  void SetUp() override
  {
    DimensionProvidersTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    kvnChangeDrawingUnit(m_pDb, OdDb::kUnitsMeters, false);
  }
  struct Edit
  {
    const char* prompt;
    const char* key;
    QString value;
  };
  // Runs the typed command; each edit goes into its panel when its prompt
  // is first shown, and must be taken.
  void runWithEdits(const QString& command, const std::vector<Edit>& edits)
  {
    std::vector<bool> applied(edits.size(), false);
    const QMetaObject::Connection hook =
      QObject::connect(m_console, &kvnConsoleService::lineAdded, [&](const QString& line, bool) {
        for (size_t i = 0; i < edits.size(); ++i)
        {
          if (applied[i] || !line.contains(QLatin1String(edits[i].prompt)))
            continue;
          const QList<OdPropSource*> panels = m_console->toolPanels(m_pDb.get());
          ASSERT_EQ(panels.size(), 1);
          OdPropSource::Action_t action = 0;
          applied[i] = panels.front()->setPropertyValue(OdString(edits[i].key),
                                                        OdString::fromQString(edits[i].value), action);
        }
      });
    m_console->executeCommand(command);
    QObject::disconnect(hook);
    for (size_t i = 0; i < edits.size(); ++i)
      EXPECT_TRUE(applied[i]) << edits[i].key;
  }
  void TearDown() override
  {
    kvnDimLinearCommand::resetOptions();
    DimensionProvidersTest::TearDown();
  }
  std::vector<OdDbDimensionPtr> dimensions() { return kvnModelSpaceOf<OdDbDimension>(m_pDb); }
  // Two walls dimensioned: 8 along the first, 5 up the second.
  void dimensionTwoWalls()
  {
    m_console->executeCommand(QStringLiteral("dimlinear - 0,0 8,0 4,-1"));
    m_console->executeCommand(QStringLiteral("dimlinear - 8,0 8,5 9,2.5"));
  }
  // Closes the drawing and opens the file at path as the current one.
  void closeAndOpen(const QString& path)
  {
    m_console->executeCommand(QStringLiteral("close"));
    m_pDb.release();
    m_console->executeCommand(QStringLiteral("open ") + kvnQuoteCommandWord(path));
    m_pDb = OdDbDatabase::cast(m_console->currentDatabase());
  }
};

TEST_F(DimLinearCommandTest, TheFirstRunMakesAnAlignedDimensionWithThePanelsOverrides)
{
  // Typed answers start with the parameter text.
  m_console->executeCommand(QStringLiteral("dimlinear mode=aligned 0,0 4,3 0,2"));
  std::vector<OdDbDimensionPtr> dims = dimensions();
  ASSERT_EQ(dims.size(), 1u);
  OdDbAlignedDimensionPtr pDim = OdDbAlignedDimension::cast(dims[0]);
  ASSERT_FALSE(pDim.isNull());
  EXPECT_EQ(pDim->xLine2Point(), OdGePoint3d(4, 3, 0));
  EXPECT_EQ(pDim->dimLinePoint(), OdGePoint3d(0, 2, 0));
  EXPECT_DOUBLE_EQ(pDim->dimtxt(), 0.3);
  EXPECT_DOUBLE_EQ(pDim->dimasz(), 0.4);
  EXPECT_EQ(pDim->dimdec(), 3);
  EXPECT_FALSE(pDim->dimsah());
  EXPECT_FALSE(pDim->dimtih());
  EXPECT_EQ(pDim->dimtad(), 0);
  EXPECT_EQ(pDim->dimpost(), OdString(OD_T("<>")));
  EXPECT_TRUE(oddbGetDimStyleOverride(pDim, 340).isNull()) << "no DIMTXSTY override";
  pDim.release();
  dims.clear();

  // A mode given as parameter stays for the next run; other texts change nothing.
  m_console->executeCommand(QStringLiteral("dimlinear MODE=VERTICAL 0,0 4,3 2,0"));
  m_console->executeCommand(QStringLiteral("dimlinear mode=diagonal 0,0 4,3 2,0"));
  m_console->executeCommand(QStringLiteral("dimlinear mode==aligned 0,0 4,3 2,0"));
  dims = dimensions();
  ASSERT_EQ(dims.size(), 4u);
  for (size_t i = 1; i < 4; ++i)
  {
    OdDbRotatedDimensionPtr pRotated = OdDbRotatedDimension::cast(dims[i]);
    ASSERT_FALSE(pRotated.isNull()) << i;
    EXPECT_NEAR(pRotated->rotation(), M_PI / 2, 1e-12) << i;
  }
}

// The kept text height and arrow size are lengths: a drawing in millimetres
// gets them at their size in metres, and a metre drawing after it again.
TEST_F(DimLinearCommandTest, TheTextAndArrowsKeepTheirSizeInEveryDrawingUnit)
{
  const struct
  {
    OdDb::UnitsValue unit;
    double text, arrow;
  } rows[] = {{OdDb::kUnitsMeters, 0.3, 0.4}, {OdDb::kUnitsMillimeters, 300.0, 400.0},
              {OdDb::kUnitsCentimeters, 30.0, 40.0}, {OdDb::kUnitsMeters, 0.3, 0.4}};
  for (const auto& row : rows)
  {
    SCOPED_TRACE(int(row.unit));
    kvnChangeDrawingUnit(m_pDb, row.unit, false);
    const size_t before = dimensions().size();
    m_console->executeCommand(QStringLiteral("dimlinear - 0,0 8000,0 4000,-1000"));
    const std::vector<OdDbDimensionPtr> dims = dimensions();
    ASSERT_EQ(dims.size(), before + 1);
    EXPECT_NEAR(dims.back()->dimtxt(), row.text, 1e-9);
    EXPECT_NEAR(dims.back()->dimasz(), row.arrow, 1e-9);
  }
}

// Values typed into the command's panel while a prompt waits, as a user
// edits them between picks.
TEST_F(DimLinearCommandTest, PanelEditsDuringTheRunShapeThePendingDimension)
{
  OdDbLayerTablePtr layers = m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
  OdDbLayerTableRecordPtr walls = OdDbLayerTableRecord::createObject();
  walls->setName(OD_T("Walls"));
  layers->add(walls);
  layers.release();
  runWithEdits(QStringLiteral("dimlinear mode=aligned 0,0 4,3 6,1"),
               {{"Second point", "TB_Color", QStringLiteral("5")},
                {"Second point", "TB_Layer", QStringLiteral("Walls")},
                {"Second point", "DIMAL_TickType", kvnDimensionUtility::TickSymbolToString(2)},
                {"Second point", "DIMAL_TextAligned", QStringLiteral("False")},
                {"Second point", "DIMAL_Prefix", QStringLiteral("L=")},
                {"Second point", "DIMAL_Sufix", QStringLiteral(" m")},
                {"Second point", "DIMAL_TextVertPos", kvnDimensionUtility::VerticalPositionToStr(1)},
                {"Second point", "DIMAL_Precision", kvnDimensionUtility::getPrecisionToString(2, 1)},
                // The kind changes while the position is asked: colour and layer go with it.
                {"Dimension position", "DIMAL_Mode", kvnDimensionUtility::convertModeToStr(2)}});
  EXPECT_TRUE(m_console->toolPanels(m_pDb.get()).isEmpty()) << "the panel goes with the run";

  std::vector<OdDbDimensionPtr> dims = dimensions();
  ASSERT_EQ(dims.size(), 1u);
  OdDbRotatedDimensionPtr pDim = OdDbRotatedDimension::cast(dims[0]);
  ASSERT_FALSE(pDim.isNull()) << "switched to a rotated dimension";
  EXPECT_NEAR(pDim->rotation(), M_PI / 2, 1e-12);
  EXPECT_EQ(pDim->xLine1Point(), OdGePoint3d(0, 0, 0));
  EXPECT_EQ(pDim->xLine2Point(), OdGePoint3d(4, 3, 0));
  EXPECT_EQ(pDim->dimLinePoint(), OdGePoint3d(6, 1, 0));
  EXPECT_EQ(pDim->colorIndex(), 5);
  EXPECT_EQ(pDim->layer(), OdString(OD_T("Walls")));
  EXPECT_TRUE(pDim->dimsah());
  const OdDbObjectId oblique = OdDmUtil::getArrowId(kvnDimensionUtility::TickSymbolToBlkName(2), m_pDb);
  EXPECT_FALSE(oblique.isNull());
  EXPECT_EQ(pDim->dimblk1(), oblique);
  EXPECT_EQ(pDim->dimblk2(), oblique);
  EXPECT_TRUE(pDim->dimtih()) << "text not aligned: horizontal inside";
  EXPECT_EQ(pDim->dimpost(), OdString(OD_T("L=<> m")));
  EXPECT_EQ(pDim->dimtad(), 1);
  EXPECT_EQ(pDim->dimdec(), 1);
  pDim.release();
  dims.clear();
}

// Multi insert (the single-insert button shown, pressed): each new dimension takes the traits of the one before; the
// run ends at a cancel with all of them kept.
TEST_F(DimLinearCommandTest, MultiInsertRepeatsWithTheTraitsOfTheLastDimension)
{
  runWithEdits(QStringLiteral("dimlinear - 0,0 4,0 2,1 10,0 14,0 12,2 20,0"),
               {{"First point", "TB_SingleInsert", QString()}, {"First point", "TB_Color", QStringLiteral("6")}});
  std::vector<OdDbDimensionPtr> dims = dimensions();
  ASSERT_EQ(dims.size(), 2u);
  EXPECT_EQ(OdDbAlignedDimension::cast(dims[1])->xLine2Point(), OdGePoint3d(14, 0, 0));
  for (const OdDbDimensionPtr& pDim : dims)
    EXPECT_EQ(pDim->colorIndex(), 6);
}

// Two walls dimensioned, one dimension edited in the palette and switched to
// vertical and back, the drawing saved and opened: nothing lost.
TEST_F(DimLinearCommandTest, EditedAndSwitchedDimensionsComeBackFromTheirFile)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("walls.dwg"));
  dimensionTwoWalls();
  std::vector<OdDbDimensionPtr> dims = dimensions();
  ASSERT_EQ(dims.size(), 2u);
  const OdDbObjectId id = dims[1]->objectId();
  const OdDbHandle handle = id.getHandle();
  dims.clear();
  OdSmartPtr<OdDbXmlPropsDimAligned> source = sourceOf<OdDbXmlPropsDimAligned>(id);
  ASSERT_TRUE(set(source, "DIMAL_ArrowSize", QStringLiteral("0.25")));
  ASSERT_TRUE(set(source, "DIMAL_Sufix", QStringLiteral(" m")));
  ASSERT_TRUE(set(source, "DIMAL_Mode", kvnDimensionUtility::convertModeToStr(2)));
  OdSmartPtr<OdDbXmlPropsDimRotated> rotated = sourceOf<OdDbXmlPropsDimRotated>(id);
  ASSERT_TRUE(set(rotated, "DIMRT_Mode", kvnDimensionUtility::convertModeToStr(0)));
  source.release();
  rotated.release();
  QCoreApplication::processEvents();
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qsave"), path}));
  closeAndOpen(path);
  ASSERT_FALSE(m_pDb.isNull());

  dims = dimensions();
  ASSERT_EQ(dims.size(), 2u);
  OdDbAlignedDimensionPtr first = OdDbAlignedDimension::cast(dims[0]);
  OdDbAlignedDimensionPtr second = OdDbAlignedDimension::cast(dims[1]);
  ASSERT_FALSE(first.isNull());
  ASSERT_FALSE(second.isNull());
  EXPECT_FALSE(second->isKindOf(OdDbRotatedDimension::desc()));
  EXPECT_EQ(second->objectId().getHandle(), handle);
  EXPECT_EQ(first->xLine2Point(), OdGePoint3d(8, 0, 0));
  EXPECT_EQ(second->xLine1Point(), OdGePoint3d(8, 0, 0));
  EXPECT_EQ(second->xLine2Point(), OdGePoint3d(8, 5, 0));
  EXPECT_EQ(second->dimLinePoint(), OdGePoint3d(9, 2.5, 0));
  EXPECT_DOUBLE_EQ(second->dimasz(), 0.25);
  EXPECT_EQ(second->dimpost(), OdString(OD_T("<> m")));
  EXPECT_DOUBLE_EQ(first->dimasz(), 0.4);
}

// Dimensions typed and saved as DXF ("saveas NAME.dxf") are read by ezdxf
// with their kind and measurement and open again as they were.
TEST_F(DimLinearCommandTest, DimensionsSavedAsDxfAreReadByOtherProgramsAndOpenAgain)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("walls.dxf"));
  dimensionTwoWalls();
  ASSERT_EQ(dimensions().size(), 2u);
  ASSERT_TRUE(m_console->runScript({QStringLiteral("saveas"), path})) << m_console->history().join('\n').toStdString();

  const kvn::testing::DxfCheck check = kvn::testing::kvnDxfCheck(path);
  KVN_DXF_CHECK_REQUIRED(check);
  EXPECT_EQ(kvn::testing::kvnDxfFaults(check).join('\n').toStdString(), "");
  const QJsonArray entities = check.json.value(QStringLiteral("entities")).toArray();
  std::vector<double> measured;
  QStringList styles;
  for (const QJsonValue& e : entities)
    if (e.toObject().value(QStringLiteral("type")).toString() == QLatin1String("DIMENSION"))
    {
      measured.push_back(e.toObject().value(QStringLiteral("measurement")).toDouble());
      styles << e.toObject().value(QStringLiteral("dimstyle")).toString();
    }
  EXPECT_EQ(measured, (std::vector<double>{8.0, 5.0}));
  // Each names the drawing's current style, as other programs look it up.
  EXPECT_EQ(styles, (QStringList{QStringLiteral("Standard"), QStringLiteral("Standard")}));

  closeAndOpen(path);
  ASSERT_FALSE(m_pDb.isNull());
  std::vector<OdDbDimensionPtr> dims = dimensions();
  ASSERT_EQ(dims.size(), 2u);
  OdDbAlignedDimensionPtr second = OdDbAlignedDimension::cast(dims[1]);
  ASSERT_FALSE(second.isNull());
  EXPECT_EQ(second->xLine1Point(), OdGePoint3d(8, 0, 0));
  EXPECT_EQ(second->xLine2Point(), OdGePoint3d(8, 5, 0));
  EXPECT_EQ(second->dimLinePoint(), OdGePoint3d(9, 2.5, 0));
  EXPECT_DOUBLE_EQ(dims[0]->measurement(), 8.0);
}

// A script's lines after the bare command name are its points, never a
// parameter text.
TEST_F(DimLinearCommandTest, AScriptsNextLinesAreThePointsOfABareCommand)
{
  m_console->clearHistory();
  m_console->runScript({QStringLiteral("dimlinear"), QStringLiteral("0,0"), QStringLiteral("4,0"),
                        QStringLiteral("2,1")});
  const QString said = m_console->history().join(QLatin1Char('|'));
  std::vector<OdDbDimensionPtr> dims = dimensions();
  ASSERT_EQ(dims.size(), 1u) << said.toStdString();
  EXPECT_EQ(OdDbAlignedDimension::cast(dims[0])->xLine2Point(), OdGePoint3d(4, 0, 0)) << said.toStdString();
  EXPECT_FALSE(said.contains(QStringLiteral("Param:"))) << said.toStdString();
}

// The same point twice is asked again; a cancel keeps what was appended.
TEST_F(DimLinearCommandTest, EqualPointsAreAskedAgainAndCancelKeepsWhatWasAppended)
{
  m_console->executeCommand(QStringLiteral("dimlinear - 1,1 1,1 5,1 3,2"));
  std::vector<OdDbDimensionPtr> dims = dimensions();
  ASSERT_EQ(dims.size(), 1u);
  EXPECT_EQ(OdDbAlignedDimension::cast(dims[0])->xLine2Point(), OdGePoint3d(5, 1, 0));
  dims.clear();
  m_console->executeCommand(QStringLiteral("dimlinear - 0,0 2,0"));  // ends without a position
  EXPECT_EQ(dimensions().size(), 1u);
}
} // namespace
