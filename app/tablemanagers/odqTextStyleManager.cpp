/*
 * Lists, previews, edits, creates, renames and removes the text styles of the current drawing
 * through a property page, which a widget or a modal dialog can host. One selection, shared by the
 * whole process, ties the parts together: a click stores a style name, the next fill turns that
 * name into an id, and the edits and value lists work on that id. A fill therefore has to come
 * before them. Edits go to the drawing at once, and most ask for a rebuild so that the rows and
 * the preview are read again. The refusal functions return the reason as text, which the callers
 * show.
 */
#include "odqTextStyleManager.h"

#include "odqFontCatalogue.h"
#include "OdqPropertyDialog.h"

#include "IkvnMainWindow.h"
#include "IkvnMessages.h"
#include "IkvnConsole.h"
#include "OdDbAnnotativeObjectPE.h"
#include "OdDbDatabase.h"
#include "OdDbTextStyleTable.h"
#include "OdError.h"
#include "OdPropContext.h"
#include "OdPropServices.h"
#include "OdUnitsFormatter.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("QObject", text); }
OdString od(const QString& text) { return OdString::fromQString(text); }
OdString odTr(const char* text) { return od(tr(text)); }

// May be null, in which case the dialogs simply have no parent.
QWidget* mainWindow()
{
  IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
  return app ? static_cast<QWidget*>(app->mainWindow()) : nullptr;
}

// Without the message service the text is dropped and the caller carries on.
void tellRefusal(const QString& title, const QString& text)
{
  if (IkvnMessages* app = kvnFindService<IkvnMessages>())
    app->messageBox(title, text, QString(), QString(), QMessageBox::NoIcon, QMessageBox::Ok, -1);
}

// Null when there is no console or when its current database is not an OdDbDatabase, so callers
// test it first.
OdDbDatabase* currentDrawing()
{
  IkvnConsole* console = getConsole();
  return console ? OdDbDatabase::cast(console->currentDatabase()).get() : nullptr;
}

// The comparison is exact, including case. Rename, removal and the enabled state of their buttons
// all rest on it.
bool isFixedStyle(const QString& name)
{
  return name == QLatin1String("Standard") || name == QLatin1String("Annotative");
}

// setValue compares with the same "true", so the text written here and the text read there must
// match.
OdPropContext addBoolProperty(OdPropContext& parent, const OdChar* name, const OdString& visibleName, bool value)
{
  OdPropContext p = parent.addProperty(name, value ? OD_T("true") : OD_T("false"), OD_T("bool"));
  p.setVisibleName(visibleName);
  return p;
}
OdPropContext addButtonProperty(OdPropContext& parent, const OdChar* name, const OdString& visibleName)
{
  OdPropContext p = parent.addProperty(name, OdString(), OD_T("button"));
  p.setVisibleName(visibleName);
  return p;
}
OdPropContext addComboProperty(OdPropContext& parent, const OdChar* name, const OdString& visibleName,
                               const OdString& value)
{
  OdPropContext p = parent.addProperty(name, value, OD_T("combo"));
  p.setVisibleName(visibleName);
  return p;
}
OdPropContext addDoubleProperty(OdPropContext& parent, const OdChar* name, const OdString& visibleName, double value,
                                const OdChar* type = OD_T("double"))
{
  OdPropContext p = parent.addProperty(name, OdPropContext::valueToString(nullptr, OdVariant(value), type), type);
  p.setVisibleName(visibleName);
  return p;
}

OdString fileNamePart(const OdString& path) { return od(QFileInfo(path.toQString()).fileName()); }

// Blanks around the number are ignored, and text that is no finite number counts as zero: " 2.5 "
// gives 2.5, while "abc" and "inf" give 0.
double numberOf(const QString& text)
{
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  return ok && std::isfinite(value) ? value : 0.0;
}

// Does nothing unless showTextStyleDialog has a dialog running, as only that function stores the
// id.
void refreshOpenDialog()
{
  const QString id = textStyleSelection().openTextStyleDialogId;
  if (id.isEmpty())
    return;
  if (OdPropServices* services = getPropServices())
    services->refreshSources(od(id), nullptr, true);
}

// The new style starts as a copy of the selected one, or with the defaults of a fresh record when
// none can be opened.
bool newStyle(OdDbDatabase* pDb)
{
  // The error ends up in setTextStylePageValue, which shows it as a message.
  if (!OdDbTextStyleTableRecord::desc())
    throw OdError(OD_T("OdDbOdDbTextStyleTableRecordis not loaded"));
  OdDbTextStyleTablePtr pTable = pDb->getTextStyleTableId().safeOpenObject(OdDb::kForWrite);
  OdDbTextStyleTableRecordPtr pRecord = OdDbTextStyleTableRecord::createObject();
  OdDbTextStyleTableRecordPtr pSelected =
    OdDbTextStyleTableRecord::cast(textStyleSelection().selectedTextStyleId.openObject());
  if (!pSelected.isNull())
    copyTextStyle(pRecord, pSelected);
  // Naming comes after the copy, so the free name stands whatever the copy brought along.
  const QString name = freeTextStyleName(pDb);
  pRecord->setName(od(name));
  // Only the name is stored, and only after the table took the record. The rebuild that follows
  // finds the id by this name.
  if (pTable->add(pRecord).isValid())
    textStyleSelection().selectedTextStyleName = od(name);
  return true;
}

// A reason found beforehand and a failed erase share one message box. The result is true even
// after a refusal, because the button press itself was handled.
bool removeStyle(OdDbDatabase* pDb)
{
  const OdDbObjectId id = textStyleSelection().selectedTextStyleId;
  QString refusal = textStyleRemovalRefusal(pDb, id);
  if (refusal.isEmpty())
  {
    OdDbObjectPtr pRecord = id.safeOpenObject(OdDb::kForWrite);
    const OdResult res = pRecord->erase();
    if (res != eOk)
      refusal = tr("The drawing refused to remove the style: %1").arg(OdError(res).description().toQString());
  }
  if (!refusal.isEmpty())
    tellRefusal(tr("Invalid operation"), refusal);
  return true;
}

bool setValue(const QString& path, const QString& value, OdPropSource::Action_t& action)
{
  // Rows are told apart by the last part of the path and list entries by the part before it:
  // "Main/StylesCat/StylesList/Notes" gives the name "Notes" and the parent "StylesList".
  const QString name = path.section(QLatin1Char('/'), -1);
  const QString parent = path.contains(QLatin1Char('/')) ? path.section(QLatin1Char('/'), -2, -2) : QString();
  const bool on = value == QLatin1String("true");
  TextStyleSelection& selection = textStyleSelection();
  const OdPropSource::Action_t rebuild = OdPropSource::Action_t(12);
  // Tested before the button names, so a style that happens to be called "NewStyle" is selected
  // rather than taken for the button.
  if (parent == QLatin1String("StylesList") && value == QLatin1String("<setCurrent>"))
  {
    selection.selectedTextStyleName = od(name);
    action = rebuild;
    return true;
  }
  OdDbDatabase* pDb = currentDrawing();
  if (!pDb)
    return false;
  if (name == QLatin1String("NewStyle"))
  {
    newStyle(pDb);
    action = rebuild;
    return true;
  }
  if (name == QLatin1String("RemoveStyle"))
  {
    removeStyle(pDb);
    action = rebuild;
    return true;
  }
  if (name == QLatin1String("RenameStyle"))
  {
    renameSelectedTextStyle();
    action = rebuild;
    return true;
  }
  static const char* const edits[] = {"FontType",     "FontName",   "FontStyle", "Charset",   "Pitch",
                                      "Family",       "FontFile",   "BigFontFile", "FontHeight", "PriorSize",
                                      "Annotative",   "MatchTextOrientation",   "WidthFactor", "ObliqueAngle",
                                      "UpsideDown",   "Backward",   "Vertical"};
  // Unknown rows leave here, before the record is opened for writing. A new editable row needs its
  // name in this list as well as a branch below.
  if (std::none_of(std::begin(edits), std::end(edits), [&name](const char* e) { return name == QLatin1String(e); }))
    return false;
  OdDbTextStyleTableRecordPtr pRecord = selection.selectedTextStyleId.safeOpenObject(OdDb::kForWrite);
  OdString typeface;
  bool bold = false, italic = false;
  int charset = 0, pitchAndFamily = 0;
  // The font is written only as a whole, so all five values are read first, one is replaced, and
  // writeFont puts the set back.
  pRecord->font(typeface, bold, italic, charset, pitchAndFamily);
  auto writeFont = [&] { pRecord->setFont(typeface, bold, italic, charset, pitchAndFamily); };
  if (name == QLatin1String("Annotative") || name == QLatin1String("MatchTextOrientation"))
  {
    // A style without the annotative extension accepts the edit and stays unchanged.
    OdDbAnnotativeObjectPEPtr pAnno = OdDbAnnotativeObjectPE::cast(pRecord);
    if (pAnno.isNull())
      return true;
    // The drawing keeps no match-orientation flag of a style: that row stores nothing.
    if (name == QLatin1String("Annotative"))
      pAnno->setAnnotative(pRecord, on);
    return true;
  }
  // Pitch and family share one integer, so changing one carries the other over: family 32 with
  // pitch 2 is 34, and choosing pitch 1 writes 33. The font type is compared with the translated
  // text, which must be the one the list offers; other text means a shape font. The commas keep an
  // assignment and writeFont in one statement, as the else chain requires. Heights that are no
  // number are stored as 0.
  if (name == QLatin1String("FontType"))
    pRecord->setIsShapeFile(value != tr("True Type"));
  else if (name == QLatin1String("FontName"))
    typeface = od(value), writeFont();
  else if (name == QLatin1String("FontStyle"))
  {
    // "Bold Italic" sets both flags, "Italic" only the second, and "Regular" neither.
    bold = value.startsWith(QLatin1String("bold"), Qt::CaseInsensitive);
    italic = value.endsWith(QLatin1String("italic"), Qt::CaseInsensitive);
    writeFont();
  }
  else if (name == QLatin1String("Charset"))
    charset = charsetFromName(od(value)), writeFont();
  else if (name == QLatin1String("Pitch"))
    pitchAndFamily = familyFromName(familyName(pitchAndFamily)) | pitchFromName(od(value)), writeFont();
  else if (name == QLatin1String("Family"))
    pitchAndFamily = pitchFromName(pitchName(pitchAndFamily)) | familyFromName(od(value)), writeFont();
  else if (name == QLatin1String("FontFile"))
    pRecord->setFileName(resolveFontFile(od(value)));
  else if (name == QLatin1String("BigFontFile"))
    pRecord->setBigFontFileName(resolveFontFile(od(value)));
  else if (name == QLatin1String("FontHeight"))
    pRecord->setTextSize(numberOf(value));
  else if (name == QLatin1String("PriorSize"))
    pRecord->setPriorSize(numberOf(value));
  else if (name == QLatin1String("WidthFactor"))
    pRecord->setXScale(OdUnitsFormatter::unformatL(od(value)));
  else if (name == QLatin1String("ObliqueAngle"))
    pRecord->setObliquingAngle(pDb->formatter().unformatAngle(od(value)));
  else if (name == QLatin1String("UpsideDown"))
    pRecord->setIsUpsideDown(on);
  else if (name == QLatin1String("Backward"))
    pRecord->setIsBackwards(on);
  else if (name == QLatin1String("Vertical"))
    pRecord->setIsVertical(on);
  // The font type decides which rows are visible, and other edits can change the preview, so the
  // page is built anew.
  action = rebuild;
  return true;
}

} // namespace

// Created on first use and returned by reference, so a change made through one caller is seen by
// the others.
TextStyleSelection& textStyleSelection()
{
  static TextStyleSelection selection;
  return selection;
}

// Settles which style is selected, reads it, and then writes the rows. It also updates the shared
// selection, on which the other handlers rely.
bool getTextStylePageValues(OdPropContext& root)
{
  OdDbDatabase* pDb = currentDrawing();
  OdDbSymbolTablePtr pTable = pDb ? OdDbSymbolTable::cast(pDb->getTextStyleTableId().openObject()) : nullptr;
  // This covers a missing drawing as well, because the table pointer is then null.
  if (pTable.isNull())
  {
    // Told, never thrown into the dialog.
    tellRefusal(tr("Text Styles"), tr("Unable to open Text styles table."));
    return false;
  }
  TextStyleSelection& selection = textStyleSelection();
  // The drawing's current style is the fallback. A record with the selected name replaces it
  // during the walk, so a name that was removed or belongs to another drawing does not leave a
  // stale id behind.
  selection.selectedTextStyleId = pDb->getTEXTSTYLE();
  QStringList names;
  // The walk starts at the beginning of the table and skips erased records.
  for (OdDbSymbolTableIteratorPtr it = pTable->newIterator(true, true); !it->done(); it->step())
  {
    OdDbSymbolTableRecordPtr p = it->getRecord();
    if (p.isNull())
      continue;
    names << p->getName().toQString();
    if (!selection.selectedTextStyleName.isEmpty() && selection.selectedTextStyleName == p->getName())
      selection.selectedTextStyleId = it->getRecordId();
  }
  OdDbTextStyleTableRecordPtr pStyle = OdDbTextStyleTableRecord::cast(selection.selectedTextStyleId.openObject());
  if (pStyle.isNull())
  {
    tellRefusal(tr("Text Styles"), tr("Unable to open Text styles table."));
    return false;
  }
  // On the first fill nothing has been chosen yet, and taking the name here gives the list a
  // marked row.
  if (selection.selectedTextStyleName.isEmpty())
    selection.selectedTextStyleName = pStyle->getName();
  OdString typeface;
  bool bold = false, italic = false;
  int charset = 0, pitchAndFamily = 0;
  pStyle->font(typeface, bold, italic, charset, pitchAndFamily);
  const bool shape = pStyle->isShapeFile();
  OdDbAnnotativeObjectPEPtr pAnno = OdDbAnnotativeObjectPE::cast(pStyle);
  const bool annotative = !pAnno.isNull() && pAnno->annotative(pStyle);
  // Despite its name, this flag also governs the Remove button.
  const bool renameable = !isFixedStyle(pStyle->getName().toQString());

  // The row names below are a contract with setValue and getTextStylePagePossibleValues, which
  // recognise a row by its name alone, whatever its category. Renaming a row means changing it
  // there too, while moving it to another category does not.
  OdPropContext main = root.addCategory(OD_T("Main"));
  main.setVisibleName(OdString()).setLayout(1).setExpandable(false);
  {
    OdPropContext styles = main.addCategory(OD_T("StylesCat"));
    styles.setVisibleName(OdString()).setExpandable(false);
    {
      OdPropContext list = styles.addProperty(OD_T("StylesList"), OdString(), OD_T("tree"));
      list.setVisibleName(odTr("Styles")).attr(OD_T("alignment"), OD_T("fill"));
      for (const QString& n : names)
        list.addCategory(od(n)).setIsCurrent(od(n) == selection.selectedTextStyleName);
    }
    // Drawn from the stored record, so an edit shows up in the preview with the next fill.
    styles.addProperty(OD_T("FontPreview"), od(textStylePreviewHtml(renderTextStylePreview(pStyle))), OD_T("htmllabel"))
      .setVisibleName(OD_T("Font Preview"));
    OdPropContext buttons = styles.addCategory(OD_T("ButtonsCat"));
    buttons.setVisibleName(OdString()).setExpandable(false).setLayout(1);
    addButtonProperty(buttons, OD_T("NewStyle"), odTr("New Style"));
    addButtonProperty(buttons, OD_T("RenameStyle"), odTr("Rename Style")).setEnabled(renameable);
    addButtonProperty(buttons, OD_T("RemoveStyle"), odTr("Remove Style")).setEnabled(renameable);
  }
  OdPropContext fonts = main.addCategory(OD_T("FontsCat"));
  fonts.setVisibleName(OdString()).setExpandable(false);
  {
    OdPropContext font = fonts.addCategory(OD_T("Font"));
    font.setVisibleName(odTr("Font")).setExpandable(false);
    // Rows for both font kinds are added each time and the flag only hides the ones that do not
    // apply.
    addComboProperty(font, OD_T("FontType"), odTr("Font Type"), shape ? odTr("Shapes Font") : odTr("True Type"));
    OdPropContext fontName = font.addProperty(OD_T("FontName"), typeface, OD_T("font"));
    fontName.setVisibleName(odTr("Font Name")).setVisible(!shape);
    // Weight and slant are packed into one code, 700 or 400 with the lowest bit for italic: bold
    // italic is 701 and plain is 400.
    addComboProperty(font, OD_T("FontStyle"), odTr("Font Style"), od(fontStyleName((bold ? 700 : 400) | (italic ? 1 : 0))))
      .setVisible(!shape);
    addComboProperty(font, OD_T("Charset"), odTr("Charset"), charsetName(charset)).setVisible(!shape);
    addComboProperty(font, OD_T("Pitch"), odTr("Pitch"), pitchName(pitchAndFamily)).setVisible(!shape);
    addComboProperty(font, OD_T("Family"), odTr("Family"), familyName(pitchAndFamily)).setVisible(!shape);
    // For information only; setValue has no branch for this row.
    addBoolProperty(font, OD_T("IsDependent"), odTr("Is External Ref"), pStyle->isDependent()).setEnabled(false);
    addComboProperty(font, OD_T("FontFile"), odTr("Font File"), fileNamePart(pStyle->fileName())).setVisible(shape);
    addComboProperty(font, OD_T("BigFontFile"), odTr("Big Font File"), fileNamePart(pStyle->bigFontFileName()))
      .setVisible(shape);
  }
  {
    OdPropContext size = fonts.addCategory(OD_T("Size"));
    size.setVisibleName(odTr("Size")).setExpandable(false);
    addDoubleProperty(size, OD_T("FontHeight"), odTr("Font Height"), pStyle->textSize());
    addDoubleProperty(size, OD_T("PriorSize"), odTr("Prior Size"), pStyle->priorSize());
    addBoolProperty(size, OD_T("Annotative"), odTr("Annotative"), annotative);
    // The row starts unchecked on each fill, as there is no stored value to show.
    addBoolProperty(size, OD_T("MatchTextOrientation"), odTr("Match Text Orientation"), false).setEnabled(annotative);
  }
  {
    OdPropContext modifiers = fonts.addCategory(OD_T("Modifiers"));
    modifiers.setVisibleName(odTr("Modifiers")).setExpandable(false);
    addDoubleProperty(modifiers, OD_T("WidthFactor"), odTr("Width Factor"), pStyle->xScale());
    // The record holds radians and the row shows degrees: 0.5236 appears as about 30.
    addDoubleProperty(modifiers, OD_T("ObliqueAngle"), odTr("Oblique Angle"), pStyle->obliquingAngle() * 180.0 / M_PI);
    addBoolProperty(modifiers, OD_T("UpsideDown"), odTr("Upside Down"), pStyle->isUpsideDown());
    addBoolProperty(modifiers, OD_T("Backward"), odTr("Backward"), pStyle->isBackwards());
    addBoolProperty(modifiers, OD_T("Vertical"), odTr("Vertical"), pStyle->isVertical());
  }
  return true;
}

// Opening a missing style for writing throws an OdError, and so may other drawing calls. It is
// turned into a message and a false result here; exceptions of other types pass through.
bool setTextStylePageValue(const OdString& path, const OdString& value, OdPropSource::Action_t& action)
{
  try
  {
    return setValue(path.toQString(), value.toQString(), action);
  }
  catch (const OdError& e)
  {
    tellRefusal(tr("Text Styles"), tr("The text style edit was refused: %1").arg(e.description().toQString()));
    return false;
  }
}

// Answers for the style that the last fill selected. Rows without a list of their own, such as
// FontName, return false.
bool getTextStylePagePossibleValues(const OdString& path, OdStringArray& values, OdStringArray&)
{
  const QString name = path.toQString().section(QLatin1Char('/'), -1);
  OdDbTextStyleTableRecordPtr pStyle =
    OdDbTextStyleTableRecord::cast(textStyleSelection().selectedTextStyleId.openObject());
  OdString typeface;
  bool bold = false, italic = false;
  int charset = 0, pitchAndFamily = 0;
  // Without a style the typeface stays empty and the charset 0, and the branches below work with
  // these.
  if (!pStyle.isNull())
    pStyle->font(typeface, bold, italic, charset, pitchAndFamily);
  if (name == QLatin1String("Charset"))
  {
    // With no typeface to ask, the list offers every charset code from 0 to 255 that has a name.
    if (pStyle.isNull())
    {
      for (int code = 0; code <= 255; ++code)
        if (!charsetName(code).isEmpty())
          values.append(charsetName(code));
      return true;
    }
    // Only charsets found for the style's typeface are offered, again leaving out codes without a
    // name.
    const FontCatalogue catalogue = fontCatalogue(typeface.toQString());
    for (int code : catalogue.keys())
      if (!charsetName(code).isEmpty())
        values.append(charsetName(code));
    return true;
  }
  if (name == QLatin1String("FontStyle"))
  {
    // Several style codes can have the same name, so each name is listed once, at its first place.
    QStringList seen;
    for (int code : fontCatalogue(typeface.toQString()).value(charset))
    {
      const QString text = fontStyleName(code);
      if (!text.isEmpty() && !seen.contains(text))
      {
        seen << text;
        values.append(od(text));
      }
    }
    return true;
  }
  if (name == QLatin1String("FontFile") || name == QLatin1String("BigFontFile"))
  {
    QStringList files = shapeFontFiles();
    const QString stored = pStyle.isNull() ? QString()
                           : (name == QLatin1String("FontFile") ? pStyle->fileName() : pStyle->bigFontFileName()).toQString();
    // A stored .shx name that is not among the known files is added, so the style's present value
    // can still be picked.
    if (!stored.isEmpty() && stored.endsWith(QLatin1String(".shx"), Qt::CaseInsensitive) && !files.contains(stored))
      files << stored;
    for (const QString& f : files)
      values.append(od(f));
    return true;
  }
  if (name == QLatin1String("Family"))
  {
    // Family codes are multiples of 16, which leaves the low bits of the shared integer to the
    // pitch codes 1 and 2.
    for (int family : {0, 16, 32, 48, 64, 80})
      values.append(familyName(family));
    return true;
  }
  if (name == QLatin1String("Pitch"))
  {
    values.append(odTr("Default Pitch"));
    values.append(pitchName(1));
    values.append(pitchName(2));
    return true;
  }
  if (name == QLatin1String("FontType"))
  {
    // These translated texts have to equal those used in the fill and in setValue, since the
    // choice comes back as text.
    values.append(odTr("True Type"));
    values.append(odTr("Shapes Font"));
    return true;
  }
  return false;
}

// The page keeps no state of its own, so several pages would all show the one shared selection.
ConfigurablePropBasePtr createTextStylePage()
{
  return ConfigurablePropBase::create(odTr("Text Styles"), &getTextStylePageValues, &setTextStylePageValue,
                                      &getTextStylePagePossibleValues, OdString());
}

// The style is opened for reading and stays so while the user is asked; write access is taken only
// once the name has passed the checks.
void renameSelectedTextStyle()
{
  TextStyleSelection& selection = textStyleSelection();
  OdDbTextStyleTableRecordPtr pStyle = OdDbTextStyleTableRecord::cast(selection.selectedTextStyleId.openObject());
  if (!pStyle.isNull() && isFixedStyle(pStyle->getName().toQString()))
    tellRefusal(tr("Invalid operation"), tr("You can't rename a readonly item."));
  else if (!pStyle.isNull())
  {
    const QString answer = QInputDialog::getText(mainWindow(), tr("Style Name"), tr("Style Name"), QLineEdit::Normal,
                                                 selection.selectedTextStyleName.toQString());
    // A cancelled box gives an empty answer, which counts as no change, like the old name.
    if (!answer.isEmpty() && answer != selection.selectedTextStyleName.toQString())
    {
      const QString refusal = textStyleRenameRefusal(pStyle->database(), pStyle->objectId(), answer);
      if (refusal.isEmpty())
      {
        // The record was opened for reading, and setName needs it open for writing.
        pStyle->upgradeOpen();
        pStyle->setName(od(answer));
        // The selection has to follow the rename, otherwise the next fill would not find the old
        // name and would fall back to the drawing's current style.
        selection.selectedTextStyleName = od(answer);
      }
      else if (refusal != QLatin1String("-"))
        tellRefusal(tr("Invalid operation"), refusal);
    }
  }
  // Runs after a refusal or a cancel too, which costs no more than a redraw.
  refreshOpenDialog();
}

// Gives an empty text when the name may be used and "-" when it is the present name, which callers
// treat as nothing to do or say. Any other text is a reason for the user.
QString textStyleRenameRefusal(OdDbDatabase* pDb, const OdDbObjectId& styleId, const QString& name)
{
  OdDbTextStyleTableRecordPtr pStyle = OdDbTextStyleTableRecord::cast(styleId.openObject());
  if (!pDb || pStyle.isNull())
    return tr("The text style is not in the drawing.");
  const QString old = pStyle->getName().toQString();
  // Comes before the test for fixed styles, so confirming "Standard" unchanged is not reported as
  // an error.
  if (name == old)
    return QStringLiteral("-");
  if (isFixedStyle(old))
    return tr("You can't rename a readonly item.");
  if (name.trimmed().isEmpty())
    return tr("A style name cannot be empty.");
  if (OdDbSymbolTableRecord::validateName(od(name)) != eOk)
    return tr("A style name cannot hold < > / \\ \" : ; ? * | , = or `.");
  OdDbSymbolTablePtr pTable = pDb->getTextStyleTableId().safeOpenObject();
  // Names that differ only in case count as equal. The style's own record is left out, so "notes"
  // can become "Notes".
  for (OdDbSymbolTableIteratorPtr it = pTable->newIterator(); !it->done(); it->step())
  {
    OdDbSymbolTableRecordPtr p = it->getRecord();
    if (!p.isNull() && it->getRecordId() != styleId && p->getName().toQString().compare(name, Qt::CaseInsensitive) == 0)
      return tr("A style named \"%1\" exists already.").arg(name);
  }
  return QString();
}

// An empty text means the style may be erased. The function itself erases nothing.
QString textStyleRemovalRefusal(OdDbDatabase* pDb, const OdDbObjectId& styleId)
{
  OdDbTextStyleTableRecordPtr pStyle = OdDbTextStyleTableRecord::cast(styleId.openObject());
  if (!pDb || pStyle.isNull())
    return tr("The text style is not in the drawing.");
  const QString name = pStyle->getName().toQString();
  if (isFixedStyle(name))
    return tr("The style \"%1\" cannot be removed.").arg(name);
  if (pDb->getTEXTSTYLE() == styleId)
    return tr("The style \"%1\" is the current text style.").arg(name);
  // purge does not erase; it takes out of the list the ids that are still referenced. An emptied
  // list therefore means that something in the drawing uses the style.
  OdDbObjectIdArray ids;
  ids.append(styleId);
  pDb->purge(ids);
  if (ids.isEmpty())
    return tr("The style \"%1\" is in use.").arg(name);
  return QString();
}

// With "NewStyle" and "NewStyle1" present the result is "NewStyle2". The bound ends the search at
// "NewStyle99999".
QString freeTextStyleName(OdDbDatabase* pDb)
{
  OdDbSymbolTablePtr pTable = pDb->getTextStyleTableId().safeOpenObject();
  QString name = QStringLiteral("NewStyle");
  for (int n = 1; pTable->has(od(name)) && n < 100000; ++n)
    name = QStringLiteral("NewStyle%1").arg(n);
  return name;
}

// The dialog is closed before the page is released, because the services were given only a raw
// pointer to it.
TextStyleWidget::~TextStyleWidget()
{
  if (!dialogId.isEmpty())
    if (OdPropServices* services = getPropServices())
      services->closeDialog(od(dialogId));
  pageSource = nullptr;
}

// Without the property services the widget comes back with an empty layout and an empty dialogId,
// which the destructor and refreshOpenDialog both check for.
TextStyleWidget* createTextStyleWidget()
{
  auto* widget = new TextStyleWidget(mainWindow());
  widget->setObjectName(QStringLiteral("TextStylesDialog"));
  widget->setWindowTitle(tr("Text Styles"));
  auto* layout = new QVBoxLayout;
  OdPropServices* services = getPropServices();
  if (services)
  {
    OdString id;
    services->createDialog(id, odTr("Text Styles"), layout, nullptr);
    widget->dialogId = id.toQString();
    // The widget has to hold the page, since addSourceToDialog receives a plain pointer taken from
    // it.
    widget->pageSource = createTextStylePage();
    services->addSourceToDialog(id, widget->pageSource.get(), OdString(), OD_T("Properties"), nullptr, L':');
  }
  widget->setLayout(layout);
  return widget;
}

void showTextStyleDialog()
{
  QDialog dialog(mainWindow());
  auto* widget = createTextStyleWidget();
  // Stored before the dialog runs, so that a rename made inside it can refresh the page.
  textStyleSelection().openTextStyleDialogId = widget->dialogId;
  dialog.setWindowTitle(widget->windowTitle());
  // The widget was created under the main window; moved here, it is destroyed together with the
  // dialog.
  widget->setParent(&dialog);
  auto* layout = new QVBoxLayout(&dialog);
  // The dialog follows its contents in size, which change when a font type hides or shows rows.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  dialog.setSizeGripEnabled(false);
  layout->addWidget(widget);
  auto* row = new QHBoxLayout;
  auto* setCurrent = new QPushButton(tr("Set Current Style"), &dialog);
  setCurrent->setObjectName(QStringLiteral("SetCurrentStyle"));
  auto* cancel = new QPushButton(tr("Cancel"), &dialog);
  cancel->setObjectName(QStringLiteral("Cancel"));
  row->addWidget(setCurrent);
  row->addWidget(cancel);
  layout->addLayout(row);
  // The drawing and the id are looked up at the click, as both may have changed while the dialog
  // was open. TEXTSTYLE is written only for a live style that is not current already, and the
  // dialog closes in either case.
  QObject::connect(setCurrent, &QPushButton::clicked, &dialog, [&dialog] {
    OdDbDatabase* pDb = currentDrawing();
    const OdDbObjectId id = textStyleSelection().selectedTextStyleId;
    if (pDb && id.isValid() && !id.isErased() && id != pDb->getTEXTSTYLE())
      pDb->setTEXTSTYLE(id);
    dialog.accept();
  });
  // Cancel only leaves TEXTSTYLE alone. Edits made on the page are already in the drawing and
  // remain.
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  // Run as every dialog: answered by a script, never waited on headless.
  execDialog(&dialog);
  // Once the dialog has ended its id must go, or later renames would ask the services to refresh a
  // closed dialog.
  textStyleSelection().openTextStyleDialogId.clear();
}
