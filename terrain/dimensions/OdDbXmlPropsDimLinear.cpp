/*
 * Feeds a property panel with the editable rows of aligned and rotated dimensions and writes edits
 * back to the drawing. Reading runs from a source object through dimensionOf to
 * kvnDimLinearOptions::of, and kvnWriteDimLinearRows turns those options into rows. An edit goes
 * through applyEdit, which maps the prefixed key to a plain name, reads the text into options
 * filled from the dimension, and writes back just the option of that name. The Mode row differs:
 * it may replace the whole object with one of the other kind. The init functions must run before
 * the property services can create these sources.
 */
#include "OdDbXmlPropsDimLinear.h"

#include "IkvnGraphics.h"
#include "IkvnConsole.h"
#include "OdPropContext.h"
#include "OdPropServices.h"
#include "kvnDimensionReplacement.h"
#include "kvnDimensionUtility.h"
#include "kvnEntityStylePanel.h"

#include "OdDbDatabase.h"
#include "OdDbDimension.h"
#include "OdDbTextStyleTable.h"
#include "OdDmUtil.h"
#include "OdGiTextStyle.h"
#include "OdRxObjectImpl.h"
#include "OdUnitsFormatter.h"

#include <QCoreApplication>
#include <QFontDialog>
#include <QGuiApplication>

#include <cmath>

namespace
{
// Uses the "QObject" translation context, so the labels must be listed under that context to be
// found.
QString tr(const char* text) { return QCoreApplication::translate("QObject", text); }
OdString od(const QString& text) { return OdString::fromQString(text); }
// Puts the prefix in place of each "@": prefix "DIMAL" and "@_Mode" give "DIMAL_Mode". Rows are
// written and recognised through this same function, so the two sides agree on the keys.
OdString key(const QString& prefix, const char* rest) { return od(QString::fromLatin1(rest).replace(QLatin1String("@"), prefix)); }

// True as well when there is no application object or it is a plain QCoreApplication, since a
// dialog cannot be shown then either.
bool headless()
{
  const QString platform = QGuiApplication::platformName();
  return !qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || platform == QLatin1String("offscreen") ||
         platform == QLatin1String("minimal");
}

// A rotated dimension's mode from its rotation.
int modeOfRotation(double rotation)
{
  // Zero is compared exactly, while the quarter turn has a tolerance of 0.0001. So 1.5708 gives 2,
  // and 0.7854 gives 0, the same mode an aligned dimension has.
  if (rotation == 0.0)
    return 1;
  return std::fabs(rotation - kvnDimQuarterTurn) < 0.0001 ? 2 : 0;
}

// Text without a formatter comes from fixed arguments, not from the settings of a drawing.
// kvnReadDimLength has the matching fallback for the way back.
QString lengthText(const OdPropBase& source, double value)
{
  if (OdDbUnitsFormatter* formatter = source.formatter())
    return formatter->formatLinear(value).toQString();
  return OdUnitsFormatter::formatL(value, 2, 4, 0, 0).toQString();
}

// Falls back to 2, decimal units, when there is no database to ask.
int lunitsOf(OdDbDatabase* pDb) { return pDb ? int(pDb->getLUNITS()) : 2; }

// The dimension of a source, of its class; null when there is none or it is erased.
template <class Dim>
OdSmartPtr<Dim> dimensionOf(const OdPropBase& source, OdDb::OpenMode mode)
{
  // Opened for read first, so a null, erased or wrong object is turned away before any write
  // access is requested.
  OdDbObjectPtr pObj = source.openObject(OdDb::kForRead);
  if (pObj.isNull() || pObj->isErased())
    return OdSmartPtr<Dim>();
  OdSmartPtr<Dim> pDim = Dim::cast(pObj);
  // An object of another class is an error and throws, unlike a missing or erased one, which gives
  // null. Callers must be ready for both.
  if (pDim.isNull())
    throw OdError_NotThatKindOfClass(pObj->isA(), Dim::desc());
  if (mode == OdDb::kForWrite && !pDim->isWriteEnabled())
    pDim->upgradeOpen();
  return pDim;
}

// The dimension replaced by one of the other kind under its identity, with
// its overrides, points, colour and layer; the console's selection made again.
OdDbDimensionPtr switchKind(OdDbDimension* pOld, bool toRotated, int mode)
{
  // Made first: a class that is not loaded refuses before anything changed.
  OdDbDimensionPtr pNew;
  if (toRotated)
    pNew = OdDbRotatedDimension::createObject();
  else
    pNew = OdDbAlignedDimension::createObject();
  using namespace kvn::utils::dim;
  // The extension dictionary is moved, not copied, so it goes on with the new object. The callback
  // carries over the overrides that the panel edits; a new row backed by another dimension
  // variable needs its line here too, or a change of mode would lose its value.
  replaceDimension(pOld, pNew, kCopyPoints | kCopyColorAndLayer | kMoveExtensionDictionary,
                   [mode](const OdDbDimension& from, OdDbDimension& to) {
                     to.setDimclrt(from.dimclrt());
                     to.setDimtxsty(from.dimtxsty());
                     to.setDimsah(from.dimsah());
                     to.setDimblk1(from.dimblk1());
                     to.setDimblk2(from.dimblk2());
                     to.setDimtad(from.dimtad());
                     to.setDimtih(from.dimtih());
                     to.setDimasz(from.dimasz());
                     to.setDimtxt(from.dimtxt());
                     to.setDimdec(from.dimdec());
                     to.setDimpost(from.dimpost());
                     // The cast succeeds just for a rotated target, so an aligned one gets no
                     // rotation. Mode 1 gives 0.0 and mode 2 the quarter turn.
                     if (OdDbRotatedDimension* pRotated = OdDbRotatedDimension::cast(&to).get())
                       pRotated->setRotation(mode == 1 ? 0.0 : kvnDimQuarterTurn);
                   });
  return pNew;
}

// The rows' edits of one dimension; false for a key that is none of them.
bool applyEdit(OdDbDimension* pDim, const OdPropBase& source, const QString& prefix, bool rotatedSource,
               const OdString& path, const OdString& value, OdPropSource::Action_t& action)
{
  const QString name = kvnDimLinearKeyName(prefix, path);
  if (name.isEmpty())
    return false;
  OdDbDatabase* pDb = pDim->database();
  SFontStyleDataReference fonts;
  kvnDimensionUtility::init(pDb, fonts);
  // Options start from the dimension's present values, because some writes need more than the
  // edited field: a new prefix is stored together with the suffix already there.
  kvnDimLinearOptions o = kvnDimLinearOptions::of(pDim, fonts);
  if (name == QLatin1String("FontCat/TextStyleCat/FontDialog"))
  {
    QFont font;
    font.fromString(o.fontName);
    QString styleName;
    OdDbObjectId id;
    // The chosen font's style becomes the dimension's, made or already there.
    if (kvnDimensionFontChooser()(font))
    {
      // The result only tells a new style from an existing one, so it is not used here. The id
      // decides: it is valid in both cases and stays null without a database, which leaves the
      // dimension's style alone.
      kvnAddTextStyleForFont(pDb, font, styleName, id, fonts);
      if (id.isValid())
        pDim->setDimtxsty(id);
    }
    // Set whether or not a font was chosen. The options read above are not written back on this
    // path.
    action = kvnRereadPanelAction;
  }
  else if (kvnReadDimLinearValue(name, value, source, pDb, fonts, o) != 1)
    return false;
  else if (name == QLatin1String("Mode"))
  {
    OdDbRotatedDimension* pRotated = OdDbRotatedDimension::cast(pDim).get();
    // A rotated dimension that stays rotated keeps its object and only gets a new angle.
    if (rotatedSource && pRotated && o.mode != 0)
      pRotated->setRotation(o.mode == 1 ? 0.0 : kvnDimQuarterTurn);
    else if (rotatedSource == (o.mode == 0))
    {
      try
      {
        switchKind(pDim, o.mode != 0, o.mode);
      }
      catch (const OdError& e)
      {
        // The other kind cannot be made: refused before anything changed.
        if (IkvnConsole* console = getConsole())
          console->printMessage(QStringLiteral("The dimension keeps its kind: %1").arg(e.description().toQString()));
        return false;
      }
      // Leaves before the recompute below, since pDim has been replaced by the new dimension and
      // is no longer the one to update.
      return true;
    }
  }
  else
    kvnWriteDimLinearOption(pDim, name, o);
  pDim->recomputeDimBlock(true);
  return true;
}

// Gives false and adds no rows when the source has no live dimension. The font table is filled
// from the dimension's own database first, because the options look up the font name in it.
template <class Dim>
bool writeRowsOf(const OdPropBase& source, OdPropContext& root, const QString& prefix)
{
  OdSmartPtr<Dim> pDim = dimensionOf<Dim>(source, OdDb::kForRead);
  if (pDim.isNull())
    return false;
  SFontStyleDataReference fonts;
  kvnDimensionUtility::init(pDim->database(), fonts);
  kvnWriteDimLinearRows(root, source, prefix, kvnDimLinearOptions::of(pDim, fonts), pDim->database());
  return true;
}

// The dimension is opened only to reach its database, which supplies the units and the text styles
// for the lists.
template <class Dim>
bool possibleValuesOf(const OdPropBase& source, const QString& prefix, const OdString& path, OdStringArray& values)
{
  OdSmartPtr<Dim> pDim = dimensionOf<Dim>(source, OdDb::kForRead);
  if (pDim.isNull())
    return false;
  SFontStyleDataReference fonts;
  kvnDimensionUtility::init(pDim->database(), fonts);
  return kvnDimLinearPossibleValues(prefix, path, pDim->database(), fonts, values);
}

// OdRxObjectImpl supplies the reference counting that the smart pointer relies on, so sources are
// created through it and not with plain new.
OdPropBasePtr createAlignedSource() { return OdRxObjectImpl<OdDbXmlPropsDimAligned, OdPropBase>::createObject(); }
OdPropBasePtr createRotatedSource() { return OdRxObjectImpl<OdDbXmlPropsDimRotated, OdPropBase>::createObject(); }

// Without property services nothing is done in either direction. Removal passes the same names and
// factory as registration, so both calls must be given the same pair.
void registerTwice(const OdChar* od, const OdChar* ac, OdPropSourceFactory factory, bool on)
{
  OdPropServices* services = getPropServices();
  if (!services)
    return;
  for (const OdChar* name : {od, ac})
    if (on)
      services->registerSourceFactory(OdString(name), factory, -1);
    else
      services->unregisterSourceFactory(OdString(name), factory);
}
} // namespace

bool kvnReadDimLength(const OdPropBase& source, const OdString& text, double& value)
{
  try
  {
    OdDbUnitsFormatter* formatter = source.formatter();
    value = formatter ? formatter->unformatLinear(text) : OdUnitsFormatter::unformatL(text);
    // Infinity and NaN are refused like unreadable text, so neither can reach a dimension
    // variable.
    return std::isfinite(value);
  }
  catch (const OdError&)
  {
    return false;
  }
}

kvnDimLinearOptions kvnDimLinearOptions::of(const OdDbDimension* pDim, const SFontStyleDataReference& fonts)
{
  kvnDimLinearOptions o;
  // For an aligned dimension the cast gives null and mode keeps its default, 0.
  if (const OdDbRotatedDimension* pRotated = OdDbRotatedDimension::cast(pDim).get())
    o.mode = modeOfRotation(pRotated->rotation());
  // Splits the single DIMPOST text into two fields; kvnWriteDimLinearOption joins them again
  // around "<>".
  kvnDimensionUtility::splitPost(pDim->dimpost().toQString(), o.prefix, o.suffix);
  o.precision = int(pDim->dimdec());
  // The arrow block counts only while DIMSAH is on. With it off the tick type is 0, whatever block
  // is still stored. The first arrow stands for both, as the writer sets the two alike.
  o.tickType = pDim->dimsah() ? kvnDimensionUtility::TickSymbolFromBlkName(OdDmUtil::arrowName(pDim->dimblk1())) : 0;
  o.arrowSize = pDim->dimasz();
  // DIMTIH keeps text horizontal, so it is the opposite of aligned text, and the writer negates it
  // again.
  o.textAligned = !pDim->dimtih();
  o.textVertPos = int(pDim->dimtad());
  o.textStyle = pDim->dimtxsty();
  o.fontName = kvnDimensionUtility::findFontNameByObjectID(fonts, o.textStyle);
  o.color = pDim->dimclrt();
  o.fontSize = pDim->dimtxt();
  return o;
}

int kvnReadDimLinearValue(const QString& name, const OdString& value, const OdPropBase& source, OdDbDatabase* pDb,
                          const SFontStyleDataReference& fonts, kvnDimLinearOptions& o)
{
  const QString text = value.toQString();
  if (name == QLatin1String("FontCat/TextStyleCat/FontSize") || name == QLatin1String("ArrowSize"))
  {
    double v = 0.0;
    // Zero and negative sizes are refused, and the options keep their former value.
    if (!kvnReadDimLength(source, value, v) || v <= 0.0)
      return 0;
    (name == QLatin1String("ArrowSize") ? o.arrowSize : o.fontSize) = v;
  }
  else if (name == QLatin1String("Sufix"))
    o.suffix = text;
  else if (name == QLatin1String("Prefix"))
    o.prefix = text;
  else if (name == QLatin1String("Precision") || name == QLatin1String("TickType") ||
           name == QLatin1String("TextVertPos") || name == QLatin1String("Mode"))
  {
    // The converters report text they do not know with a negative number. Zero is a real value,
    // such as no decimals or mode 0, so the test below is for less than zero.
    const int v = name == QLatin1String("Precision")  ? kvnDimensionUtility::getPrecisionFromString(text)
                  : name == QLatin1String("TickType") ? kvnDimensionUtility::TickSymbolFromStr(text)
                  : name == QLatin1String("Mode")     ? kvnDimensionUtility::convertModeFromStr(text)
                                                      : kvnDimensionUtility::VerticalPositionFromStr(text);
    // Picks the field to assign by the same names as the chain above. A name added to one chain
    // must be added to the other, or its value lands in textVertPos.
    if (v < 0)
      return 0;
    (name == QLatin1String("Precision")  ? o.precision
     : name == QLatin1String("TickType") ? o.tickType
     : name == QLatin1String("Mode")     ? o.mode
                                         : o.textVertPos) = v;
  }
  else if (name == QLatin1String("FontCat/TextStyleCat/FontName"))
  {
    o.fontName = text;
    // The id is looked up along with the name because the dimension stores the id; the name serves
    // for display.
    o.textStyle = kvnDimensionUtility::findObjectIDByFontName(fonts, text);
  }
  else if (name == QLatin1String("TextAligned"))
    o.textAligned = text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
  else if (name == QLatin1String("FontCat/TextStyleCat/Color"))
  {
    OdPropServices* services = getPropServices();
    // Needs the property services to read a colour; without them the edit is refused.
    if (!services || !services->parseColor(pDb, value, o.color))
      return 0;
  }
  else
    return -1;
  return 1;
}

void kvnWriteDimLinearOption(OdDbDimension* pDim, const QString& name, const kvnDimLinearOptions& o)
{
  // An empty name matches every row, which is how all options are written in one call.
  auto is = [&name](const char* row) { return name.isEmpty() || name == QLatin1String(row); };
  if (is("FontCat/TextStyleCat/Color"))
    pDim->setDimclrt(o.color);
  if (is("FontCat/TextStyleCat/FontName") && o.textStyle.isValid())
    pDim->setDimtxsty(o.textStyle);
  if (is("TickType"))
  {
    // Type 0 only switches DIMSAH off and leaves the stored arrow blocks as they are. Reading the
    // dimension again then gives 0, since DIMSAH is looked at first.
    pDim->setDimsah(o.tickType != 0);
    if (o.tickType != 0)
    {
      const OdDbObjectId block =
        OdDmUtil::getArrowId(kvnDimensionUtility::TickSymbolToBlkName(o.tickType), pDim->database());
      // Both ends get the same block, which lets the reader look at the first one alone.
      pDim->setDimblk1(block);
      pDim->setDimblk2(block);
    }
  }
  if (is("TextVertPos"))
    pDim->setDimtad(OdUInt16(o.textVertPos));
  if (is("TextAligned"))
    pDim->setDimtih(!o.textAligned);
  if (is("ArrowSize"))
    pDim->setDimasz(o.arrowSize);
  if (is("FontCat/TextStyleCat/FontSize"))
    pDim->setDimtxt(o.fontSize);
  if (is("Precision"))
    pDim->setDimdec(OdUInt16(o.precision));
  // Either name rewrites the whole text, so both fields must hold current values. Prefix "L=" and
  // suffix " mm" give "L=<> mm", where "<>" is the place of the measured value.
  if (is("Prefix") || is("Sufix"))
    pDim->setDimpost(od(o.prefix + QStringLiteral("<>") + o.suffix));
}

void kvnWriteDimLinearRows(OdPropContext& root, const OdPropBase& source, const QString& prefix,
                           const kvnDimLinearOptions& o, OdDbDatabase* pDb)
{
  // The nesting of category and property forms the paths that come back with edits, for example
  // "DIMAL_FontCat/TextStyleCat/DIMAL_FontSize". A renamed or moved row needs the same change in
  // the key list of kvnDimLinearKeyName.
  OdPropContext font = root.addCategory(key(prefix, "@_FontCat"));
  font.setVisibleName(od(tr("Font"))).setExpandable(false);
  OdPropContext style = font.addProperty(OD_T("TextStyleCat"), OdString(), OD_T("toolbar"));
  style.addProperty(key(prefix, "@_FontName"), od(o.fontName), OD_T("combo"))
    .setVisibleName(OdString())
    .attr(OD_T("Comment"), od(tr("Name")));
  // Stays empty without property services; the colour row is added all the same.
  OdString colorText;
  if (OdPropServices* services = getPropServices())
    services->formatColor(colorText, o.color);
  style.addProperty(key(prefix, "@_Color"), colorText, OD_T("odcolor"))
    .setVisibleName(OdString())
    .attr(OD_T("Comment"), od(tr("Color")));
  style.addProperty(key(prefix, "@_FontSize"), od(lengthText(source, o.fontSize)), OD_T("distance"))
    .setVisibleName(OdString())
    .attr(OD_T("Comment"), od(tr("Size")));
  style.addProperty(key(prefix, "@_FontDialog"), OdString(), OD_T("button"))
    .setButtonText(OdString())
    .setVisibleName(OdString())
    .setImageHeight(16)
    .attr(OD_T("Image"), OD_T(":/data/images/command_toolbars/img_043.png"));

  root.addProperty(key(prefix, "@_Mode"), od(kvnDimensionUtility::convertModeToStr(o.mode)), OD_T("combo"))
    .setVisibleName(od(tr("Mode")));
  root.addProperty(key(prefix, "@_Sufix"), od(o.suffix), OD_T("string")).setVisibleName(od(tr("Sufix")));
  root.addProperty(key(prefix, "@_Prefix"), od(o.prefix), OD_T("string")).setVisibleName(od(tr("Prefix")));
  // The precision text depends on the drawing's linear units, so the same number can read
  // differently in another drawing. The list of choices is built from the same units.
  root.addProperty(key(prefix, "@_Precision"), od(kvnDimensionUtility::getPrecisionToString(lunitsOf(pDb), o.precision)),
                   OD_T("combo"))
    .setVisibleName(od(tr("Precision")));
  root.addProperty(key(prefix, "@_TickType"), od(kvnDimensionUtility::TickSymbolToString(o.tickType)), OD_T("combo"))
    .setVisibleName(od(tr("Tick Type")));
  root.addProperty(key(prefix, "@_ArrowSize"), od(lengthText(source, o.arrowSize)), OD_T("distance"))
    .setVisibleName(od(tr("Arrow Size")));
  root.addProperty(key(prefix, "@_TextAligned"), o.textAligned ? OD_T("true") : OD_T("false"), OD_T("bool"))
    .setVisibleName(od(tr("Text Aligned")));
  // The vertical position is offered only while the text is aligned. Its key is still recognised
  // in an edit when the row is absent.
  if (o.textAligned)
    root.addProperty(key(prefix, "@_TextVertPos"), od(kvnDimensionUtility::VerticalPositionToStr(o.textVertPos)),
                     OD_T("combo"))
      .setVisibleName(od(tr("Text Position")));
}

QString kvnDimLinearKeyName(const QString& prefix, const OdString& path)
{
  static const char* const kKeys[] = {"@_FontCat/TextStyleCat/@_FontDialog", "@_FontCat/TextStyleCat/@_FontSize",
                                      "@_Sufix",       "@_Prefix",     "@_Precision", "@_TickType",
                                      "@_TextVertPos", "@_ArrowSize",  "@_FontCat/TextStyleCat/@_FontName",
                                      "@_TextAligned", "@_Mode",       "@_FontCat/TextStyleCat/@_Color"};
  // Compares whole paths, so a key with the other prefix does not match. With "DIMRT",
  // "DIMRT_FontCat/TextStyleCat/DIMRT_Color" gives "FontCat/TextStyleCat/Color", the form that the
  // reading and writing functions expect.
  for (const char* k : kKeys)
    if (key(prefix, k) == path)
      return QString::fromLatin1(k).remove(QLatin1String("@_"));
  return QString();
}

bool kvnDimLinearPossibleValues(const QString& prefix, const OdString& path, OdDbDatabase* pDb,
                                const SFontStyleDataReference& fonts, OdStringArray& values)
{
  // A key that is not ours gives an empty name, which matches no branch and ends in false. The
  // same happens for rows with free text, such as "Prefix".
  const QString name = kvnDimLinearKeyName(prefix, path);
  QStringList list;
  if (name == QLatin1String("Precision"))
    kvnDimensionUtility::addPrecisionList(lunitsOf(pDb), list);
  else if (name == QLatin1String("TickType"))
    kvnDimensionUtility::addTickSymbolList(list);
  else if (name == QLatin1String("TextVertPos"))
    kvnDimensionUtility::addTextVerticalPositionList(list);
  else if (name == QLatin1String("FontCat/TextStyleCat/FontName"))
    kvnDimensionUtility::addFontStyleList(fonts, list);
  else if (name == QLatin1String("Mode"))
    kvnDimensionUtility::addModeList(list);
  else
    return false;
  // Choices are added after whatever the caller's array already holds.
  for (const QString& item : list)
    values.append(od(item));
  return true;
}

std::function<bool(QFont&)>& kvnDimensionFontChooser()
{
  // One chooser is shared by all callers. It is returned by reference, so assigning to the result
  // replaces it for every later call. The font passed in is where the dialog starts, and it
  // changes only when the user accepts.
  static std::function<bool(QFont&)> chooser = [](QFont& font) {
    if (headless())
      return false;
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, nullptr, QString(), QFontDialog::DontUseNativeDialog);
    if (ok)
      font = chosen;
    return ok;
  };
  return chooser;
}

bool kvnAddTextStyleForFont(OdDbDatabase* pDb, const QFont& font, QString& styleName, OdDbObjectId& id,
                            SFontStyleDataReference& fonts)
{
  // Set before any early return, so the caller has the name even without a database. Bold comes
  // before italic: a bold italic Arial is "Arial_Bold_Italic". This order has to stay, since
  // existing styles are found by this name.
  styleName = font.family();
  if (font.bold())
    styleName += QStringLiteral("_Bold");
  if (font.italic())
    styleName += QStringLiteral("_Italic");
  if (!pDb)
    return false;
  OdDbTextStyleTablePtr pTable = pDb->getTextStyleTableId().safeOpenObject();
  if (pTable->has(od(styleName)))
  {
    // An existing style is taken as it stands; its settings are not compared with the chosen font.
    id = pTable->getAt(od(styleName));
    return false;
  }
  OdDbTextStyleTableRecordPtr pRecord = OdDbTextStyleTableRecord::createObject();
  IkvnGraphics* app = kvnFindService<IkvnGraphics>();
  // The graphics service is optional. Without it, or when it returns no style, the record is built
  // from the family, bold and italic of the Qt font and the defaults below.
  const OdGiTextStyle* pStyle =
    app ? app->textStyleFor(od(font.family()), font.pointSizeF(), font.bold(), font.italic(), 32, 0, 2) : nullptr;
  OdString typeface = od(font.family());
  bool bold = font.bold(), italic = font.italic();
  int charset = 0, pitchAndFamily = 34;
  if (pStyle)
  {
    pStyle->font(typeface, bold, italic, charset, pitchAndFamily);
    pRecord->setBigFontFileName(pStyle->bigFontFileName());
    pRecord->setIsShapeFile(pStyle->isShxFont());
    // Bit 2 marks backward text and bit 4 upside-down text, so a style with both gets 6.
    pRecord->setFlagBits(OdUInt8((pStyle->isBackward() ? 2 : 0) | (pStyle->isUpsideDown() ? 4 : 0)));
  }
  pRecord->setName(od(styleName));
  if (pStyle)
  {
    pRecord->setFileName(pStyle->ttfFileName());
    pRecord->setObliquingAngle(pStyle->obliquingAngle());
    pRecord->setXScale(pStyle->xScale());
    pRecord->setIsVertical(pStyle->isVertical());
  }
  pRecord->setFont(typeface, bold, italic, charset, pitchAndFamily);
  // Size 0 means the style has no fixed height, so the dimension's own DIMTXT, the font size row,
  // decides how tall the text is.
  pRecord->setTextSize(0.0);
  // The table was opened for read and is made writable only now, so finding an existing style
  // never needs write access.
  pTable->upgradeOpen();
  id = pTable->add(pRecord);
  // Keeps the caller's table in step with the drawing, so the new style can be found without
  // filling the table again.
  kvnDimensionUtility::addFontStyle(fonts, styleName, id);
  return true;
}

template <class Dim>
bool kvnDimLinearSourceOf<Dim>::getPropertyValues(OdPropContext& root) const
{
  return writeRowsOf<Dim>(*this, root, m_prefix);
}

template <class Dim>
bool kvnDimLinearSourceOf<Dim>::getPropertyPossibleValues(const OdString& path, OdStringArray& values,
                                                          OdStringArray&) const
{
  return possibleValuesOf<Dim>(*this, m_prefix, path, values);
}

// The one method that asks for write access. False means that there is no dimension, the key is
// not one of these rows, the value was refused or the change of kind failed.
template <class Dim>
bool kvnDimLinearSourceOf<Dim>::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  OdSmartPtr<Dim> pDim = dimensionOf<Dim>(*this, OdDb::kForWrite);
  return !pDim.isNull() && applyEdit(pDim, *this, m_prefix, m_rotated, path, value, action);
}

// The member functions are defined here and not in the header, so other source files can link to
// them only through these two instantiations. A further dimension class needs its own line.
template class kvnDimLinearSourceOf<OdDbAlignedDimension>;
template class kvnDimLinearSourceOf<OdDbRotatedDimension>;

// The page name is translated once, at construction, and getDisplayName returns a reference to the
// stored text.
OdDbXmlPropsDimRotated::OdDbXmlPropsDimRotated()
  : kvnDimLinearSourceOf("DIMRT", true), m_pageName(od(tr("Rotated Dimension")))
{
}

namespace
{
// A dimension class's source as the property services know it, under both class names.
struct Provider
{
  // Used in the log text only; the two class names below are what gets registered.
  const char* kind;
  const OdChar* od;
  const OdChar* ac;
  OdPropSourceFactory factory;
};
const Provider kAligned{"AlignedDimension", OD_T("OdDbAlignedDimension"), OD_T("AcDbAlignedDimension"),
                        &createAlignedSource};
const Provider kRotated{"RotatedDimension", OD_T("OdDbRotatedDimension"), OD_T("AcDbRotatedDimension"),
                        &createRotatedSource};

// The source on and off as the module loads and unloads, said in the log.
void switchProvider(const Provider& p, bool on)
{
  if (on)
    qDebug("Initializing %s properties provider", p.kind);
  else
    qDebug("UnInitializing %s properties provider", p.kind);
  // Turning off uses the same record as turning on, so names and factory match what was
  // registered.
  registerTwice(p.od, p.ac, p.factory, on);
  if (on)
    qDebug("Initialized %s properties provider", p.kind);
}
}

// Each init call is paired with the uninit of the same kind, and the two kinds can be switched
// independently.
void initAlignedDimensionPropertiesProvider() { switchProvider(kAligned, true); }
void uninitAlignedDimensionPropertiesProvider() { switchProvider(kAligned, false); }
void initRotatedDimensionPropertiesProvider() { switchProvider(kRotated, true); }
void uninitRotatedDimensionPropertiesProvider() { switchProvider(kRotated, false); }
