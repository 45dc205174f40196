/*
 * Turns numeric font codes into translated words and back, gathers a family's faces from Qt's font
 * database, finds font files and draws a text style into an image. The reverse lookups compare
 * against the forward ones, so a name is only recognised under the translation that produced it.
 * For a preview, the style's settings are copied onto the current style of a scratch database,
 * sample texts are added to its model space, and the rendered raster becomes a QImage that a
 * separate function wraps in HTML. The style has to be copied before the texts are added, because
 * they take the current one.
 */
#include "odqFontCatalogue.h"

#include "IkvnDocuments.h"
#include "IkvnProjectManager.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"
#include "OdDbText.h"
#include "OdError.h"
#include "OdGeMatrix3d.h"
#include "kvnBlockPreview.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>

namespace {

// Looks the text up at call time in the QObject context, so the QT_TR_NOOP literals below can stay
// untranslated in static storage and still follow the installed translator.
QString tr(const char* text) { return QCoreApplication::translate("QObject", text); }
OdString od(const QString& text) { return OdString::fromQString(text); }

const char* charsetText(int code)
{
  switch (code)
  {
  case 0: return QT_TR_NOOP("Ansi");
  case 1: return QT_TR_NOOP("Default");
  case 2: return QT_TR_NOOP("Symbols");
  case 77: return QT_TR_NOOP("MAC");
  case 128: return QT_TR_NOOP("Shiftjis");
  case 129: return QT_TR_NOOP("Hangeul");
  case 130: return QT_TR_NOOP("Johab");
  case 134: return QT_TR_NOOP("GB2312");
  case 136: return QT_TR_NOOP("ChineseBig5");
  case 161: return QT_TR_NOOP("Greek");
  case 162: return QT_TR_NOOP("Turkish");
  case 163: return QT_TR_NOOP("Vietnamese");
  case 177: return QT_TR_NOOP("Hebrew");
  case 178: return QT_TR_NOOP("Arabic");
  case 186: return QT_TR_NOOP("Baltic");
  case 204: return QT_TR_NOOP("Russian");
  case 222: return QT_TR_NOOP("Thai");
  case 238: return QT_TR_NOOP("EastEurope");
  case 255: return QT_TR_NOOP("OEM");
  default: return nullptr;
  }
}

const char* styleText(int code)
{
  static const char* const upright[] = {QT_TR_NOOP("Regular"), QT_TR_NOOP("Thin"),     QT_TR_NOOP("ExtraLight"),
                                        QT_TR_NOOP("Light"),   QT_TR_NOOP("Normal"),   QT_TR_NOOP("Medium"),
                                        QT_TR_NOOP("DemiBold"), QT_TR_NOOP("Bold"),    QT_TR_NOOP("ExtraBold"),
                                        QT_TR_NOOP("Black")};
  static const char* const italic[] = {
    QT_TR_NOOP("Italic"),          QT_TR_NOOP("Thin Italic"),     QT_TR_NOOP("ExtraLight Italic"),
    QT_TR_NOOP("Light Italic"),    QT_TR_NOOP("Normal Italic"),   QT_TR_NOOP("Medium Italic"),
    QT_TR_NOOP("DemiBold Italic"), QT_TR_NOOP("Bold Italic"),     QT_TR_NOOP("ExtraBold Italic"),
    QT_TR_NOOP("Black Italic")};
  // Bit 0 is the italic flag and the rest is the weight: 701 gives weight 700 and index 7, "Bold
  // Italic", while 750 is no multiple of 100 and gives null.
  const int weight = code & ~1;
  if (weight < 0 || weight > 900 || weight % 100 != 0)
    return nullptr;
  return (code & 1) ? italic[weight / 100] : upright[weight / 100];
}

} // namespace

OdString charsetName(int code)
{
  const char* text = charsetText(code);
  return text ? od(tr(text)) : OdString();
}

int charsetFromName(const OdString& name)
{
  // Codes without a text are skipped first; otherwise an empty name would equal the empty
  // charsetName(3) and return 3. An unknown name ends as 0, the same result as "Ansi".
  for (int code = 0; code <= 255; ++code)
    if (charsetText(code) && charsetName(code) == name)
      return code;
  return 0;
}

OdString pitchName(int pitchAndFamily)
{
  // The low bits hold the pitch and bits 4 to 7 the family, so 0x22 reads as "Variable Pitch" here
  // and as "Swiss" in familyName. Fixed wins when both pitch bits are set.
  if (pitchAndFamily & 1)
    return od(tr("Fixed Pitch"));
  if (pitchAndFamily & 2)
    return od(tr("Variable Pitch"));
  return od(tr("Default Pitch"));
}

int pitchFromName(const OdString& name)
{
  if (name == pitchName(1))
    return 1;
  if (name == pitchName(2))
    return 2;
  return 0;
}

OdString familyName(int pitchAndFamily)
{
  switch (pitchAndFamily & 0xF0)
  {
  case 0x10: return od(tr("Roman"));
  case 0x20: return od(tr("Swiss"));
  case 0x30: return od(tr("Modern"));
  case 0x40: return od(tr("Script"));
  case 0x50: return od(tr("Decorative"));
  default: return od(tr("DontCare"));
  }
}

int familyFromName(const OdString& name)
{
  if (name == od(tr("DontCare")))
    return 0;
  // The family comes back in its own bit position, ready to be joined with pitchFromName by OR:
  // "Swiss" and "Variable Pitch" make 32 | 2 = 34.
  for (int family : {16, 32, 48, 64, 80})
    if (familyName(family) == name)
      return family;
  return 0;
}

QString fontStyleName(int styleCode)
{
  const char* text = styleText(styleCode);
  return text ? tr(text) : QString();
}

void enumFontStylesProc(FontCatalogue& catalogue, int charset, int weight, bool italic)
{
  // The index operator creates the list when a character set is met for the first time. Nothing is
  // merged: two styles that round to the same code are listed twice.
  catalogue[charset].append(italic ? (weight | 1) : weight);
}

int charsetOfWritingSystem(int writingSystem)
{
  switch (QFontDatabase::WritingSystem(writingSystem))
  {
  case QFontDatabase::Latin: return 0;
  case QFontDatabase::Greek: return 161;
  case QFontDatabase::Cyrillic: return 204;
  case QFontDatabase::Hebrew: return 177;
  case QFontDatabase::Arabic: return 178;
  case QFontDatabase::Thai: return 222;
  case QFontDatabase::Vietnamese: return 163;
  case QFontDatabase::SimplifiedChinese: return 134;
  case QFontDatabase::TraditionalChinese: return 136;
  case QFontDatabase::Japanese: return 128;
  case QFontDatabase::Korean: return 129;
  case QFontDatabase::Symbol: return 2;
  default: return -1;
  }
}

int styleWeight(int qtWeight)
{
  // Qt's weights of the nine steps, thin to black.
  static const int steps[] = {0, 12, 25, 50, 57, 63, 75, 81, 87};
  // Picks the nearest step; the strict comparison keeps the lighter one on a tie. Qt's 50 matches
  // index 3 and gives 400, while 60, three away from both 57 and 63, gives 500. The result is
  // never 0.
  int best = 0;
  for (int i = 1; i < 9; ++i)
    if (std::abs(qtWeight - steps[i]) < std::abs(qtWeight - steps[best]))
      best = i;
  return (best + 1) * 100;
}

FontCatalogue fontCatalogue(const QString& typeface)
{
  FontCatalogue catalogue;
  QFontDatabase fonts;
  if (!fonts.hasFamily(typeface))
    return catalogue;
  const QStringList styles = fonts.styles(typeface);
  for (QFontDatabase::WritingSystem system : fonts.writingSystems(typeface))
  {
    const int charset = charsetOfWritingSystem(system);
    if (charset < 0)
      continue;
    for (const QString& style : styles)
      enumFontStylesProc(catalogue, charset, styleWeight(fonts.weight(typeface, style)), fonts.italic(typeface, style));
  }
  return catalogue;
}

QStringList shapeFontFiles()
{
  // These are bare names, which resolveFontFile turns into paths. A missing folder gives an empty
  // list.
  return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"))
    .entryList({QStringLiteral("*.shx")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

OdString resolveFontFile(const OdString& fileName)
{
  QString name = fileName.toQString();
  if (name.isEmpty())
    return fileName;
  // A path that does not exist here is cut to its file name, so a style naming "/old/romans.shx"
  // can still find "romans.shx" in either "fonts" folder.
  if (!QFileInfo::exists(name))
    name = QFileInfo(name).fileName();
  const QString program =
    QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts/") + name).absoluteFilePath();
  if (IkvnProjectManager* projects = getProjectManager())
  {
    const QString root = projects->projectPathForKind(0, QString(), true);
    if (!root.isEmpty())
    {
      const QString project = QFileInfo(root + QStringLiteral("/fonts/") + name).absoluteFilePath();
      if (QFileInfo::exists(project))
        return od(project);
      // The project's "fonts" folder is not made here.
      if (QFileInfo::exists(program) && QFileInfo(QFileInfo(project).absolutePath()).isDir())
        QFile::copy(program, project);
    }
  }
  // Also reached right after the copy above, so this call returns the program's file whether or
  // not the copy succeeded; a later call finds the project's copy.
  if (QFileInfo::exists(program))
    return od(program);
  return fileName;
}

void copyTextStyle(OdDbTextStyleTableRecord* pDest, const OdDbTextStyleTableRecord* pSource)
{
  OdString typeface;
  bool bold = false, italic = false;
  int charset = 0, pitchAndFamily = 0;
  pSource->font(typeface, bold, italic, charset, pitchAndFamily);
  pDest->setBigFontFileName(pSource->bigFontFileName());
  pDest->setFileName(pSource->fileName());
  pDest->setFont(typeface, bold, italic, charset, pitchAndFamily);
  // The file names are written again after setFont, so the values that remain are the source's,
  // whatever setFont does to them.
  pDest->setBigFontFileName(pSource->bigFontFileName());
  pDest->setFileName(pSource->fileName());
  pDest->setIsBackwards(pSource->isBackwards());
  pDest->setIsShapeFile(pSource->isShapeFile());
  pDest->setIsUpsideDown(pSource->isUpsideDown());
  pDest->setIsVertical(pSource->isVertical());
  pDest->setObliquingAngle(pSource->obliquingAngle());
  pDest->setPriorSize(pSource->priorSize());
  pDest->setTextSize(pSource->textSize());
  pDest->setXScale(pSource->xScale());
}

void addPreviewText(OdDbBlockTableRecord* pSpace, const OdString& text, double x, double y, double scale,
                    int colorIndex)
{
  if (!OdDbText::desc())
    throw OdError(OD_T("OdDbOdDbTextis not loaded"));
  OdDbDatabase* pDb = pSpace->database();
  OdDbTextPtr pText = OdDbText::createObject();
  pText->setDatabaseDefaults(pDb);
  // The text takes the database's current style, which is why renderTextStylePreview overwrites
  // that record instead of adding a new one.
  pText->setTextStyle(pDb->getTEXTSTYLE());
  const OdGePoint3d at(x, y, 0);
  pText->setPosition(at);
  pText->setNormal(OdGeVector3d::kZAxis);
  pText->setTextString(text);
  // Scaling about the insertion point multiplies the text's size but leaves the point itself in
  // place, so x and y stay the final position.
  pText->transformBy(OdGeMatrix3d::scaling(scale, at));
  pText->setColorIndex(OdUInt16(colorIndex), true);
  pSpace->appendOdDbEntity(pText);
}

QImage renderTextStylePreview(const OdDbTextStyleTableRecord* pStyle)
{
  IkvnDocuments* app = kvnFindService<IkvnDocuments>();
  OdDbHostAppServices* pServices = app ? app->hostAppServices() : nullptr;
  if (!pStyle || !pServices)
    return QImage();
  OdDbDatabasePtr pDb = pServices->createDatabase(true, OdDb::kEnglish);
  {
    // The inner block releases the record, and with it the write access, before the texts below
    // refer to the style.
    OdDbTextStyleTableRecordPtr pCurrent = pDb->getTEXTSTYLE().safeOpenObject(OdDb::kForWrite);
    copyTextStyle(pCurrent, pStyle);
  }
  // Only a probe: the device is dropped at once, and its absence is reported before any drawing
  // work is done.
  if (OdRxObjectPtr(pServices->gsBitmapDevice(nullptr, pDb, 0)).isNull())
    throw OdError(OdResult(4));
  {
    OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    addPreviewText(pSpace, OD_T("Lorem ipsum dolor sit..."), -1, -1, 2.5, 1);
    addPreviewText(pSpace, OD_T("consectetur adipiscing elit, sed do"), 0, 0, 2, 0);
    addPreviewText(pSpace, OD_T("eiusmod tempor incididunt ut labore et..."), 1, 1, 1.5, 2);
    addPreviewText(pSpace, OD_T("Ut enim ad minim..."), 1, 2, 3, 3);
  }
  // The picture is converted, never reinterpreted: its colours stay as drawn.
  OdqDataSource source;
  const QImage image = kvnRasterImageToQImage(source.renderDatabaseToRaster(pDb, 700));
  if (image.isNull())
    return QImage();
  // The larger raster is scaled down smoothly, which softens the edges of the letters. Ignoring
  // the aspect ratio makes the result exactly 350 by 350 whatever the raster's shape.
  return image.convertToFormat(QImage::Format_RGB32).scaled(350, 350, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QString textStylePreviewHtml(const QImage& preview)
{
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // A null preview writes no bytes, so the page still has its image element, with no data in it.
  if (!preview.isNull())
    preview.save(&buffer, "JPG");
  return QStringLiteral("<html><img src=\"data:image/jpeg;base64, %1\" /></html>")
    .arg(QString::fromLatin1(bytes.toBase64()));
}
