/*
 * Feeds a property dialog with an editable view of a plot style table and takes the edits back.
 * getPropertyValues builds the tree of grid rows, buttons and general values,
 * getPropertyPossibleValues fills the combo lists, and setPropertyValue receives each edit as a
 * path and a text. Edits change the clone made by setTable, so that call has to come before there
 * is anything to show or change. The path of an edit also sets the current style, which the add
 * and delete buttons then use. Values travel as translated texts, so each text function has a
 * parser that must stay its counterpart.
 */
#include "PlotStyleEditDialogSource.h"

#include "kvnConversions.h"
#include "IkvnConsole.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "OdPropContext.h"
#include "OdRxDynamicLinker.h"
#include "OdqPlotDialog.h"
#include "OdqPropColorControls.h"
#include "OdqPropValueTexts.h"
#include "OdqPropertyDialog.h"

#include <QBuffer>
#include <QColorDialog>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace {

// The parsers compare against these translated texts, so a text shown in a list must come through
// here to be recognised when it returns.
QString tr(const char* text) { return QCoreApplication::translate("PlotStyleEditDialogSource", text); }

// The index is the linetype code, 0 to 31. The last entry doubles as the text for codes out of
// range, so the order and the length are both fixed by linetypeText.
const char* const kLinetypes[] = {"Solid", "Dashed", "Dotted", "Dash Dot", "Short Dash", "Medium Dash", "Long Dash",
  "Short Dash x2", "Medium Dash x2", "Long Dash x2", "M.Dash L.Dash", "M.Dash S.Dash S.Dash", "L.Dash S.Dash",
  "L.Dash Dot Dot", "L.Dash Dot", "M.Dash Dot S.Dash Dot", "Sparse Dot", "ISO Dash", "ISO Dash Space",
  "ISO Long Dash Dot", "ISO L.Dash Dot Dot", "ISO L.Dash Dot Dot Dot", "ISO Dot", "ISO L.Dash S.Dash",
  "ISO L.Dash S.Dash S.Dash", "ISO Dash Dot", "ISO Dash Dash Dot", "ISO Dash Dot Dot", "ISO Dash Dash Dot Dot",
  "ISO Dash Dot Dot Dot", "ISO Dash Dash Dot Dot Dot", "Use Object Linetype"};
// The index is the fill code less 64: code 66 is entry 2, "Crosshatch". Entry 9 stands for code 73
// and for codes outside the range.
const char* const kFills[] = {"Solid", "Checkerboard", "Crosshatch", "Diamonds", "Horizontal Bars", "Slant Left",
  "Slant Right", "Square Dots", "Vertical Bars", "Use Object Style"};
const char* const kEnds[] = {"Butt", "Square", "Round", "Diamond", "Use Object Style"};
const char* const kUseObjectStyle = "Use Object Style";
const char* const kUseObjectColor = "Use Object Color";
const char* const kUseObjectLineweight = "Use Object Lineweight";
const char* const kMore = "More...";
const char* const kGrid = "StyleParamsGrid";

// Base widths of the grid's fourteen columns.
const int kColumnWidths[14] = {105, 120, 220, 125, 125, 125, 155, 150, 170, 320, 300, 270, 270, 230};

// The first code whose text matches without regard to case, else the fallback.
int codeOfText(const QString& text, const std::function<QString(int)>& textOf, int first, int last, int fallback)
{
  // With two equal texts the lower code wins. A code whose text is empty is skipped, which lets a
  // caller shut a code out of the search.
  for (int code = first; code <= last; ++code)
  {
    const QString candidate = textOf(code);
    if (!candidate.isEmpty() && candidate.compare(text, Qt::CaseInsensitive) == 0)
      return code;
  }
  return fallback;
}

bool isWhite(const OdCmEntityColor& color)
{
  return color.red() == 255 && color.green() == 255 && color.blue() == 255;
}

// The value as a base-10 integer: the leading digits (with a sign), 0 without.
long leadingInteger(const QString& text)
{
  // Reading stops at the first character that is no digit, or after twelve characters: "12abc"
  // gives 12, "-5" gives -5, and "abc" or a lone "-" fails to convert and gives 0.
  int end = 0;
  if (end < text.size() && (text[end] == QLatin1Char('-') || text[end] == QLatin1Char('+')))
    ++end;
  while (end < text.size() && text[end].isDigit() && end < 12)
    ++end;
  bool ok = false;
  const long value = text.left(end).toLong(&ok, 10);
  return ok ? value : 0;
}

void setBit(OdUInt16& flags, OdUInt16 bit, bool on)
{
  // The operators work on int, hence the casts back to the 16-bit type. The other bits of the
  // policy stay as they are.
  flags = on ? OdUInt16(flags | bit) : OdUInt16(flags & ~bit);
}

// Greyscale on or off, with the explicit-colour rule.
void setGrayscale(OdPsPlotStyleData& data, bool on)
{
  // The greyscale bit must be set first, because the rule reads it to decide on the
  // explicit-colour bit.
  setBit(data.colorPolicy, OdPsPlotStyleData::kGrayscale, on);
  PlotStyleEditDialogSource::applyExplicitColorRule(data);
}

OdPsPlotStyleServices* plotStyleServices()
{
  // Null when there is no linker, when the module does not load or when it has another type.
  // saveAs reports that case like a failed write.
  OdRxDynamicLinker* linker = odrxDynamicLinker();
  OdRxModulePtr pModule = linker ? linker->loadModule(OD_T("PlotStyleServices"), true) : OdRxModulePtr();
  return dynamic_cast<OdPsPlotStyleServices*>(pModule.get());
}

OdString od(const QString& text) { return OdString::fromQString(text); }

} // namespace

PlotStyleEditDialogSourcePtr PlotStyleEditDialogSource::createObject()
{
  // Attaching lets the smart pointer take over the reference the new object starts with. Without
  // it the count would stay one too high and the object would never be freed.
  return PlotStyleEditDialogSourcePtr(new OdRxObjectImpl<PlotStyleEditDialogSource>(), kOdRxObjAttach);
}

PlotStyleEditDialogSource::PlotStyleEditDialogSource()
{
  setPageName(OD_T("Plot Styles"));
}

void PlotStyleEditDialogSource::setTablePath(const OdString& path)
{
  // The path serves saveAs as the source of its proposed file name; no table is read from it here.
  m_tablePath = kvnToQString(path);
}

void PlotStyleEditDialogSource::setTable(OdPsPlotStyleTable* pTable)
{
  // The caller's table must outlive its use through loadedTable, since this is a plain pointer.
  // The clone is held by a smart pointer and takes the edits.
  m_loadedTable = pTable;
  m_editedTable = pTable ? pTable->cloneTable() : OdPsPlotStyleTablePtr();
}

void PlotStyleEditDialogSource::forEachPlotStyle(const OdPsPlotStyleTable* pTable, const StyleVisitor& visit)
{
  // No table means no visits, so callers can pass a null pointer.
  if (!pTable)
    return;
  for (unsigned i = 0; i < pTable->plotStyleSize(); ++i)
  {
    const OdPsPlotStyle& style = pTable->plotStyleAt(i);
    OdPsPlotStyleData data;
    data = style.data;
    // In a colour-dependent table the row name is the position counted from 0, as in "7";
    // otherwise it is the style's own name. styleOfRow reverses exactly this, so both must change
    // together.
    visit(pTable->isColorDependent() ? OdString().format(OD_T("%u"), i) : style.name, style, data);
  }
}

// ---- Texts of values

QString PlotStyleEditDialogSource::linetypeText(int code)
{
  // An unknown code such as 77 reads as "Use Object Linetype", and that text goes back in as 31.
  return tr(kLinetypes[code >= 0 && code < 31 ? code : 31]);
}

int PlotStyleEditDialogSource::linetypeFromText(const QString& text)
{
  return codeOfText(text, linetypeText, 0, 31, 0);
}

QString PlotStyleEditDialogSource::fillStyleText(int code)
{
  return tr(kFills[code >= 64 && code < 73 ? code - 64 : 9]);
}

int PlotStyleEditDialogSource::fillStyleFromText(const QString& text)
{
  return codeOfText(text, fillStyleText, 64, 73, 64);
}

QString PlotStyleEditDialogSource::endStyleText(int code)
{
  return tr(kEnds[code >= 0 && code < 4 ? code : 4]);
}

int PlotStyleEditDialogSource::endStyleFromText(const QString& text)
{
  return codeOfText(text, endStyleText, 0, 4, 4);
}

QString PlotStyleEditDialogSource::joinStyleText(int code)
{
  // Codes 0 to 3 have entries here. Both 4 and 5 read as "Use Object Style", but the parser skips
  // 4, so the text comes back as 5.
  static const char* const joins[] = {"Miter", "Bevel", "Round", "Diamond"};
  return tr(code >= 0 && code < 4 ? joins[code] : kUseObjectStyle);
}

int PlotStyleEditDialogSource::joinStyleFromText(const QString& text)
{
  // Code 4 has no text of its own.
  return codeOfText(text, [](int code) { return code == 4 ? QString() : joinStyleText(code); }, 0, 5, 0);
}

QString PlotStyleEditDialogSource::lineweightText(double lineweight)
{
  // Zero means that the object's own lineweight applies, so it must be caught before the value is
  // looked up as a lineweight. lineweightFromText maps the text back to 0.
  if (lineweight == 0.0)
    return tr(kUseObjectLineweight);
  return OdqPropValueTexts::lineweightToText(int(lineweight));
}

double PlotStyleEditDialogSource::lineweightFromText(const QString& text)
{
  if (text == tr(kUseObjectLineweight))
    return 0.0;
  return OdqPropValueTexts::lineweightFromName(text);
}

QString PlotStyleEditDialogSource::colorText(const OdCmEntityColor& color)
{
  // White stands for the object's colour here, so an explicit white cannot be told apart from it.
  // Colours that are not given by RGB read the same way.
  if (!color.isByColor() || isWhite(color))
    return tr(kUseObjectColor);
  return OdqPropValueTexts::entityColorToText(color);
}

OdCmEntityColor PlotStyleEditDialogSource::colorFromText(const QString& text)
{
  // The parsed colour goes through its screen colour, so the result is in RGB form whatever kind
  // of colour the text named.
  const QColor screen = swatchColorOf(OdqPropValueTexts::entityColorFromText(text));
  return OdCmEntityColor(OdUInt8(screen.red()), OdUInt8(screen.green()), OdUInt8(screen.blue()));
}

bool PlotStyleEditDialogSource::boolFromText(const QString& text)
{
  // "TRUE" and "1" give true. Everything else gives false, including an empty text.
  return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1");
}

void PlotStyleEditDialogSource::applyExplicitColorRule(OdPsPlotStyleData& data)
{
  // The bit follows the colour first and greyscale then overrules it. Red with greyscale on ends
  // with the bit clear but keeps red in the record, so turning greyscale off brings the bit back.
  setBit(data.colorPolicy, OdPsPlotStyleData::kExplicitColor, !isWhite(data.color));
  if ((data.colorPolicy & OdPsPlotStyleData::kGrayscale) && (data.colorPolicy & OdPsPlotStyleData::kExplicitColor))
    setBit(data.colorPolicy, OdPsPlotStyleData::kExplicitColor, false);
}

// ---- Value handling

OdPsPlotStyle* PlotStyleEditDialogSource::styleOfRow(const OdString& rowName)
{
  if (rowName.isEmpty() || m_editedTable.isNull())
    return nullptr;
  // Named tables are searched by name. The position test below would reject such names, or take a
  // style called "3" for the fourth row.
  if (!m_editedTable->isColorDependent())
    return m_editedTable->plotStyle(rowName);
  // A row name that is no position names no style.
  bool ok = false;
  // toUInt refuses signs below zero and other text, and the bound below refuses a position past
  // the end, so "-1" and "abc" both give null.
  const uint position = rowName.toQString().toUInt(&ok, 10);
  return ok && position < m_editedTable->plotStyleSize() ? &m_editedTable->plotStyleAt(position) : nullptr;
}

bool PlotStyleEditDialogSource::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  // For "StyleParamsGrid/7/StyleColor" the name is "StyleColor" and the row is "7". A path without
  // the grid keeps the current style, which is how a button press reaches the row chosen before.
  const QStringList parts = path.toQString().split(QLatin1Char('/'));
  const QString name = parts.last();
  const QString text = value.toQString();
  OdPsPlotStyleData data;
  const int grid = parts.indexOf(QLatin1String(kGrid));
  if (grid >= 0 && grid + 1 < parts.size())
    m_currentStyleName = od(parts.at(grid + 1));
  OdPsPlotStyle* pStyle = styleOfRow(m_currentStyleName);
  // Edits work on a copy of the record, which is written back at the end if it differs. Without a
  // style the copy is a default record.
  if (pStyle)
    data = pStyle->data;

  // The row name was already taken from the path above, so there is nothing left to do. Going on
  // would pass the marker text to a cell's parser.
  if (text == QLatin1String("<setCurrent>"))
  {
    // A selection only; the value is no cell's.
    action = 0;
    return true;
  }
  if (text.contains(QLatin1String("<actionTrigger:")))
  {
    action = 0;
    // "<actionTrigger:x:5>" splits into three pieces, and dropping the first leaves the column
    // number at index 1.
    QStringList pieces = QString(text).remove(QLatin1Char('>')).split(QLatin1Char(':'));
    pieces.removeFirst();
    // Columns 0 and 1 hold the name and the description, which are not copied to other styles.
    if (pieces.size() >= 2 && pieces.at(1) != QLatin1String("0") && pieces.at(1) != QLatin1String("1"))
    {
      copyColumnToAll(pieces.at(1).toInt(), data);
      action = 12;
    }
    return true;
  }

  bool changed = false;  // the record is to be written back
  // Most setters do not report a change, so comparing with this copy is what finds it.
  const OdPsPlotStyleData before = data;
  // The three are tried in turn until one knows the name. They return true even when they refuse
  // the value, so false from here means an unknown name and not a bad value.
  if (!setNameField(name, value, pStyle, action) && !setStyleDataField(name, text, data, action, changed) &&
      !pressButton(name, action))
    return false;
  // The delete button can remove the very style pStyle points to. Buttons and name fields leave
  // data alone, so the stale pointer is not followed here; a setter that does both would break
  // this.
  if (changed || data != before)
  {
    if (pStyle)
      pStyle->data = data;
    else
      m_spareStyleData = data;
  }
  return true;
}

bool PlotStyleEditDialogSource::setNameField(const QString& name, const OdString& value, OdPsPlotStyle* pStyle,
                                             Action_t& action)
{
  // The fields here write straight to the cloned table or its style, not to the caller's copy of
  // the record.
  const QString text = value.toQString();
  if (name == QLatin1String("GeneralDescription"))
  {
    action = 0;
    if (m_editedTable.get() && m_editedTable->description() != value)
      m_editedTable->setDescription(value);
  }
  else if (name == QLatin1String("GeneralApplyScaleFactor"))
  {
    action = 0;
    if (m_editedTable.get() && boolFromText(text) != m_editedTable->isApplyScaleFactor())
    {
      m_editedTable->setApplyScaleFactor(boolFromText(text));
      action = 12;
    }
  }
  else if (name == QLatin1String("GeneralScaleFactor"))
  {
    action = 0;
    bool ok = false;
    const double factor = text.toDouble(&ok);
    if (m_editedTable.get() && ok && std::isfinite(factor) && factor != m_editedTable->scaleFactor())
      m_editedTable->setScaleFactor(factor);
  }
  else if (name == QLatin1String("StyleName"))
  {
    action = 0;
    // Renames to an empty name or to another style's name are refused.
    if (pStyle && pStyle->name != value && m_editedTable->renamePlotStyle(pStyle->name, value))
    {
      // A named table finds its current style by name, so the stored name has to follow the
      // rename. In a colour-dependent table it is a position and stays valid.
      if (!m_editedTable->isColorDependent())
        m_currentStyleName = value;
      action = 12;
    }
  }
  else if (name == QLatin1String("StyleDescription"))
  {
    action = 0;
    if (pStyle && pStyle->description != value)
      pStyle->description = value;
  }
  else
    return false;
  return true;
}

bool PlotStyleEditDialogSource::setStyleDataField(const QString& name, const QString& text, OdPsPlotStyleData& data,
                                                  Action_t& action, bool& changed)
{
  if (name == QLatin1String("StyleColor"))
  {
    action = 0;
    // Stays true for a text from the list. A cancelled colour dialog clears it, and then neither
    // the colour nor the policy bits are touched.
    bool chosen = true;
    OdCmEntityColor color;
    if (text == tr(kMore))
    {
      QColorDialog dialog(swatchColorOf(data.color));
      dialog.setWindowTitle(QString());
      dialog.setOption(QColorDialog::DontUseNativeDialog);
      chosen = execDialog(&dialog) == QDialog::Accepted && dialog.currentColor().isValid();
      if (chosen)
      {
        const QColor c = dialog.currentColor();
        color = OdCmEntityColor(OdUInt8(c.red()), OdUInt8(c.green()), OdUInt8(c.blue()));
      }
    }
    else
      color = colorFromText(text);
    // Choosing the present colour again is no change, so the rule is not applied and the policy
    // bits stay as loaded.
    if (chosen && color != data.color)
    {
      data.color = color;
      applyExplicitColorRule(data);
      action = 12;
      changed = true;
    }
  }
  else if (name == QLatin1String("StyleDither"))
  {
    action = 0;
    setBit(data.colorPolicy, OdPsPlotStyleData::kDithering, boolFromText(text));
  }
  else if (name == QLatin1String("StyleGrayScale"))
  {
    action = 0;
    // The setter also recalculates the explicit-colour bit, so it runs only when greyscale really
    // flips. Sending the same value again leaves the record untouched.
    if (boolFromText(text) != bool(data.colorPolicy & OdPsPlotStyleData::kGrayscale))
      setGrayscale(data, boolFromText(text));
  }
  else if (name == QLatin1String("StylePen") || name == QLatin1String("StyleVirtualPen") ||
           name == QLatin1String("StyleScreening"))
  {
    action = 0;
    // Kept inside the cell's range.
    const bool pen = name == QLatin1String("StylePen");
    const bool virtualPen = name == QLatin1String("StyleVirtualPen");
    const long high = pen ? 32 : virtualPen ? 255 : 100;
    // For a pen, "500" becomes 32 and "-3" becomes 0. Clamping comes before the cast, since a
    // large number would not survive the narrowing to 16 bits.
    const OdInt16 number = OdInt16(std::max(0L, std::min(high, leadingInteger(text))));
    (pen ? data.physicalPen : virtualPen ? data.virtualPen : data.screening) = number;
  }
  else if (name == QLatin1String("StyleAdaptiveLineType"))
  {
    action = 0;
    data.adaptiveLinetype = boolFromText(text);
  }
  else if (name == QLatin1String("StyleLineType"))
  {
    action = 0;
    data.linetype = OdInt16(linetypeFromText(text));
  }
  else if (name == QLatin1String("StyleLineWeight"))
  {
    action = 0;
    // A text that names no lineweight changes nothing.
    const double lineweight = lineweightFromText(text);
    // The lookup answers -100 for a text it does not know, and storing that would put an invalid
    // lineweight in the record.
    if (lineweight != -100.0)
      data.lineweight = lineweight;
  }
  else if (name == QLatin1String("StyleLineEndStyle"))
  {
    action = 0;
    data.endStyle = OdInt16(endStyleFromText(text));
  }
  else if (name == QLatin1String("StyleLineJoinStyle"))
  {
    action = 0;
    data.joinStyle = OdInt16(joinStyleFromText(text));
  }
  else if (name == QLatin1String("StyleFillStyle"))
  {
    action = 0;
    data.fillStyle = OdInt16(fillStyleFromText(text));
  }
  else
    return false;
  return true;
}

bool PlotStyleEditDialogSource::pressButton(const QString& name, Action_t& action)
{
  // A button that can do nothing still counts as handled. addStyle and deleteStyle then leave the
  // action as the caller passed it.
  if (name == QLatin1String("StyleAddButton"))
    addStyle(action);
  else if (name == QLatin1String("StyleRemoveButton"))
    deleteStyle(action);
  else if (name == QLatin1String("StyleEditLWButton"))
    action = 0;
  else if (name == QLatin1String("StyleSaveAsButton"))
  {
    action = 0;
    saveAs();
  }
  else
    return false;
  return true;
}

void PlotStyleEditDialogSource::copyColumnToAll(int column, const OdPsPlotStyleData& source)
{
  // Columns below 2 and above 13 have no record field to copy.
  if (column < 2 || column > 13 || m_editedTable.isNull())
    return;
  // The loop also overwrites the style the values came from. That is harmless because the source
  // is the caller's own copy and not a reference into the table.
  for (unsigned i = 0; i < m_editedTable->plotStyleSize(); ++i)
  {
    OdPsPlotStyleData& d = m_editedTable->plotStyleAt(i).data;
    // The numbers are the positions of the cells as getPropertyValues adds them. Moving a cell
    // there means renumbering here.
    switch (column)
    {
    // The rule runs for each style because its own greyscale bit decides: a red copied to a
    // greyscale style does not get the explicit-colour bit.
    case 2: d.color = source.color; applyExplicitColorRule(d); break;
    case 3:
      setBit(d.colorPolicy, OdPsPlotStyleData::kDithering, source.colorPolicy & OdPsPlotStyleData::kDithering);
      break;
    case 4: setGrayscale(d, source.colorPolicy & OdPsPlotStyleData::kGrayscale); break;
    case 5: d.physicalPen = source.physicalPen; break;
    case 6: d.virtualPen = source.virtualPen; break;
    case 7: d.screening = source.screening; break;
    case 8: d.adaptiveLinetype = source.adaptiveLinetype; break;
    case 9: d.linetype = source.linetype; break;
    case 10: d.lineweight = source.lineweight; break;
    case 11: d.endStyle = source.endStyle; break;
    case 12: d.joinStyle = source.joinStyle; break;
    case 13: d.fillStyle = source.fillStyle; break;
    }
  }
}

void PlotStyleEditDialogSource::addStyle(Action_t& action)
{
  // Rows of a colour-dependent table are known by position, so styles are added to named tables
  // only.
  if (m_editedTable.isNull() || m_editedTable->isColorDependent())
    return;
  // The model: the current style, else the first by name, else a fresh style.
  OdPsPlotStyle model;
  if (const OdPsPlotStyle* pCurrent = m_editedTable->plotStyle(m_currentStyleName))
    model = *pCurrent;
  else if (m_editedTable->plotStyleSize() > 0)
    model = m_editedTable->plotStyleAt(0);
  OdString name = od(tr("New Style"));
  // Counts up to the first free name: with "New Style" and "New Style 1" taken, the result is "New
  // Style 2". The current style does not move to the new one.
  for (int n = 1; m_editedTable->plotStyle(name); ++n)
    name = od(tr("New Style %1").arg(n));
  m_editedTable->addPlotStyle(name, model);
  action = 12;
}

void PlotStyleEditDialogSource::deleteStyle(Action_t& action)
{
  // The last style cannot be deleted. The delete button is enabled under the same conditions in
  // getPropertyValues.
  if (m_editedTable.isNull() || m_editedTable->isColorDependent() || m_editedTable->plotStyleSize() < 2 ||
      m_currentStyleName.isEmpty())
    return;
  m_editedTable->removePlotStyle(m_currentStyleName);
  // The name must go with its style; otherwise later edits and the row marking would refer to a
  // style that no longer exists.
  m_currentStyleName = OdString();
  action = 12;
}

void PlotStyleEditDialogSource::saveAs()
{
  // Without a table this only settles the extension of the proposal; nothing is written in that
  // case.
  const bool colorDependent = m_editedTable.isNull() || m_editedTable->isColorDependent();
  const QString extension = colorDependent ? QStringLiteral(".ctb") : QStringLiteral(".stb");
  QString base = QFileInfo(m_tablePath).fileName();
  // Cuts at the last dot only, so "site.a4.ctb" gives "site.a4" and the proposal ends in
  // "site.a4_copy.ctb".
  if (base.lastIndexOf(QLatin1Char('.')) >= 0)
    base.truncate(base.lastIndexOf(QLatin1Char('.')));
  const QString proposed = OdqPlotDialog::plotStyleFolder() + QLatin1Char('/') + base + QLatin1String("_copy") + extension;
  IkvnConsole* console = getConsole();
  OdEdUserIO* io = console ? console->messageSink() : nullptr;
  // Without a sink there is nobody to ask. Passing this test also proves that console is not null
  // for the message at the end.
  if (!io)
    return;
  QString answer;
  try
  {
    answer = io->getFilePath(od(tr("Select a file name")), OdEd::kGfpForSave, od(tr("Save As")), od(extension),
                             od(proposed), od(QLatin1Char('*') + extension), OdString(), nullptr)
               .toQString();
  }
  catch (const OdEdCancel&)
  {
    // Cancelling the prompt arrives as an exception and ends the command without a message.
    return;
  }
  if (answer.isEmpty() || m_editedTable.isNull())
    return;
  OdPsPlotStyleServices* pServices = plotStyleServices();
  try
  {
    // Thrown so that a missing service ends in the same message as a failed write.
    if (!pServices)
      throw OdError(eNullObjectPointer);
    // The clone is written, so the file holds the edits made so far even if the dialog is
    // cancelled later.
    pServices->savePlotStyleTable(od(answer), m_editedTable);
  }
  catch (const OdError&)
  {
    console->putMessage(tr("The plot style table \"%1\" cannot be written.").arg(answer));
  }
}

// ---- Description and value lists

QString PlotStyleEditDialogSource::swatchText(const OdCmEntityColor& color, QHash<QRgb, QString>& cache) const
{
  // The cache key is the colour as shown on screen, so colours that look the same share one
  // encoded image. The caller owns the cache, and it lasts for one call.
  const QColor screen = swatchColorOf(color);
  auto found = cache.constFind(screen.rgb());
  if (found != cache.constEnd())
    return found.value();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  framedSwatch(14, screen).toImage().save(&buffer, "JPG");
  const QString text = QStringLiteral("data:image/jpg;base64,%1").arg(QString::fromLatin1(bytes.toBase64()));
  cache.insert(screen.rgb(), text);
  return text;
}

bool PlotStyleEditDialogSource::getPropertyValues(OdPropContext& root) const
{
  const OdPsPlotStyleTable* pTable = m_editedTable.get();
  // Fills the spare record from the first style as long as its pen number is negative. The member
  // is mutable because this happens in a const method; its colour is later offered in the colour
  // list.
  if (pTable && m_spareStyleData.physicalPen < 0 && pTable->plotStyleSize() > 0)
    m_spareStyleData = pTable->plotStyleAt(0).data;
  // False without a table as well, so conditions that begin with it may use pTable after it.
  const bool named = pTable && !pTable->isColorDependent();
  QHash<QRgb, QString> swatches;

  OdPropContext main = root.addProperty(OD_T("MainControl"), OdString(), OD_T("tabcontrol"));
  main.attr(OD_T("no_stretch"), OD_T("true")).attr(OD_T("minheight"), OD_T("800")).attr(OD_T("minwidth"), OD_T("600"));
  {
    OdPropContext page = main.addCategory(OD_T("AciTablePage"));
    page.setVisibleName(od(tr("Edit Styles")));
    {
      OdPropContext grid = page.addProperty(OD_T("StyleParamsGrid"), OdString(), OD_T("grid"));
      grid.attr(OD_T("alignment"), OD_T("center"))
        .attr(OD_T("contextmenuitems"), od(tr("Apply current value to whole list")));
      // The row name becomes part of each cell's path, and setPropertyValue reads it back from the
      // part after the grid's name.
      forEachPlotStyle(pTable, [&](const OdString& rowName, const OdPsPlotStyle& style, OdPsPlotStyleData data) {
        OdPropContext row = grid.addProperty(rowName, OdString(), OD_T("row"));
        row.attr(OD_T("IsCurrent"), rowName == m_currentStyleName ? OD_T("true") : OD_T("false"))
          .attr(OD_T("alignment"), OD_T("center"))
          .attr(OD_T("minheight"), OdInt64(30));
        // Each call of cell moves this on by one, so the order of the calls below picks the widths
        // and defines the column numbers copyColumnToAll uses.
        int column = 0;
        const auto cell = [&](const wchar_t* name, const OdString& value, const wchar_t* type, const char* visible) {
          OdPropContext c = row.addProperty(name, value, type);
          c.setVisibleName(od(tr(visible)));
          if (column != 8)
            c.attr(OD_T("alignment"), OD_T("center"));
          // Integer arithmetic at 95 percent: the first column gets 105 * 95 / 100 = 99.
          c.attr(OD_T("minwidth"), OdInt64(kColumnWidths[column] * 95 / 100)).attr(OD_T("minheight"), OdInt64(22));
          ++column;
          return c;
        };
        const auto boolText = [](bool on) { return on ? OdString(OD_T("true")) : OdString(OD_T("false")); };
        // Limits the shown number only: a stored -1 appears as 0, while the record keeps -1 until
        // the cell is edited.
        const auto clamped = [](int value, int high) { return OdString().format(OD_T("%d"), std::max(0, std::min(high, value))); };
        {
          OdPropContext c = cell(L"StyleName", rowName, L"string", "Style Name");
          c.setEnabled(named);
          bool ok = false;
          const QString text = rowName.toQString();
          const qlonglong number = text.toLongLong(&ok, 10);
          QString image;
          // Only a name in plain decimal form gets a swatch: "7" does, "07" and "+7" do not, since
          // they differ when written back. A named style called "7" gets one too.
          if (ok && QString::number(number) == text)
          {
            OdCmEntityColor index(OdCmEntityColor::kByACI);
            if (number >= 0 && number <= 255)
              index.setColorIndex(OdInt16(number));
            else
              index.setColorMethod(OdCmEntityColor::kNone);
            image = swatchText(index, swatches);
          }
          c.attr(OD_T("Image"), od(image));
        }
        cell(L"StyleDescription", style.description, L"string", "Description");
        {
          // The swatch is made from the text and not from the record, so it matches what the cell
          // says: white for "Use Object Color".
          const QString text = colorText(data.color);
          OdPropContext c = cell(L"StyleColor", od(text), L"combo", "Color");
          c.attr(OD_T("entitycolor"), OD_T("true"))
            .attr(OD_T("Image"), od(swatchText(text == tr(kUseObjectColor) ? OdCmEntityColor(255, 255, 255)
                                                                              : colorFromText(text), swatches)));
        }
        cell(L"StyleDither", boolText(data.colorPolicy & OdPsPlotStyleData::kDithering), L"bool", "Dither");
        cell(L"StyleGrayScale", boolText(data.colorPolicy & OdPsPlotStyleData::kGrayscale), L"bool", "Grayscale");
        // The limits given here and for the next two cells are those setStyleDataField clamps to,
        // and must be kept equal.
        cell(L"StylePen", clamped(data.physicalPen, 32), L"int", "Pen")
          .attr(OD_T("Min"), OD_T("0")).attr(OD_T("Max"), OD_T("32"));
        cell(L"StyleVirtualPen", clamped(data.virtualPen, 255), L"int", "Virtual Pen")
          .attr(OD_T("Min"), OD_T("0")).attr(OD_T("Max"), OD_T("255"));
        cell(L"StyleScreening", clamped(data.screening, 100), L"int", "Screening")
          .attr(OD_T("Min"), OD_T("0")).attr(OD_T("Max"), OD_T("100"));
        cell(L"StyleAdaptiveLineType", boolText(data.adaptiveLinetype), L"bool", "Adaptive Line Type");
        cell(L"StyleLineType", od(linetypeText(data.linetype)), L"combo", "Line Type");
        cell(L"StyleLineWeight", od(lineweightText(data.lineweight)), L"combo", "Line Weight");
        cell(L"StyleLineEndStyle", od(endStyleText(data.endStyle)), L"combo", "Line End Style");
        cell(L"StyleLineJoinStyle", od(joinStyleText(data.joinStyle)), L"combo", "Line Join Style");
        cell(L"StyleFillStyle", od(fillStyleText(data.fillStyle)), L"combo", "Fill Style");
      });
    }
    OdPropContext buttons = page.addCategory(OD_T("StyleButtons"));
    buttons.setVisibleName(OdString());
    buttons.attr(OD_T("layout"), OD_T("horizontal")).attr(OD_T("expandable"), OD_T("false"));
    // The size test for the delete button stands behind named, so it is not reached with a null
    // table.
    const struct
    {
      const wchar_t* name;
      const char* text;
      bool enabled;
    } buttonList[] = {
      {L"StyleAddButton", "Add Style", named},
      {L"StyleRemoveButton", "Delete Style", named && pTable->plotStyleSize() >= 2 && !m_currentStyleName.isEmpty()},
      {L"StyleEditLWButton", "Edit Lineweights", false},
      {L"StyleSaveAsButton", "Save As", pTable != nullptr},
    };
    for (const auto& b : buttonList)
    {
      OdPropContext button = buttons.addProperty(b.name, OdString(), OD_T("button"));
      button.setButtonText(od(tr(b.text)));
      button.setEnabled(b.enabled);
      button.attr(OD_T("alignment"), OD_T("right"));
    }
  }
  OdPropContext general = main.addCategory(OD_T("GeneralPage"));
  general.setVisibleName(od(tr("General")));
  general.attr(OD_T("add_spacer"), OD_T("true"));
  const bool apply = pTable && pTable->isApplyScaleFactor();
  general.addProperty(OD_T("GeneralDescription"), pTable ? pTable->description() : OdString(), OD_T("string"))
    .setVisibleName(od(tr("Description")));
  general.addProperty(OD_T("GeneralApplyScaleFactor"), apply ? OD_T("true") : OD_T("false"), OD_T("bool"))
    .setVisibleName(od(tr("Apply Scale Factor")));
  // %g keeps six significant digits, so 0.33333333 is shown as 0.333333. The field can be edited
  // only while the scale factor is applied.
  general
    .addProperty(OD_T("GeneralScaleFactor"), od(QString::asprintf("%g", pTable ? pTable->scaleFactor() : 1.0)),
                 OD_T("double"))
    .setVisibleName(od(tr("Scale Factor")))
    .setEnabled(apply);
  return true;
}

bool PlotStyleEditDialogSource::getPropertyPossibleValues(const OdString& path, OdStringArray& values,
                                                          OdStringArray& icons) const
{
  // The property is found by its name inside the path. "StyleAdaptiveLineType" does not contain
  // "StyleLineType", so that cell gets no linetype list.
  const QString where = path.toQString();
  QStringList list, images;
  if (where.contains(QLatin1String("StyleLineType")))
    for (int code = 0; code <= 31; ++code)
      list << linetypeText(code);
  else if (where.contains(QLatin1String("StyleLineEndStyle")))
    for (int code = 0; code <= 4; ++code)
      list << endStyleText(code);
  else if (where.contains(QLatin1String("StyleLineJoinStyle")))
    list << joinStyleText(0) << joinStyleText(1) << joinStyleText(2) << joinStyleText(3) << joinStyleText(5);
  else if (where.contains(QLatin1String("StyleFillStyle")))
    for (int code = 64; code <= 73; ++code)
      list << fillStyleText(code);
  else if (where.contains(QLatin1String("StyleColor")))
  {
    // Colours 1 to 7 of the index palette open the list. Number 7 is white, and so it enters as
    // "Use Object Color".
    for (int index = 1; index <= 7; ++index)
    {
      const OdUInt32 rgb = OdCmEntityColor::lookUpRGB(OdUInt8(index));
      list << colorText(OdCmEntityColor(OdUInt8(rgb >> 16), OdUInt8(rgb >> 8), OdUInt8(rgb)));
    }
    // Different styles often share a colour, and the combo should show each text once.
    const auto addOnce = [&](const QString& text) {
      if (!list.contains(text))
        list << text;
    };
    forEachPlotStyle(m_editedTable.get(),
                     [&](const OdString&, const OdPsPlotStyle&, OdPsPlotStyleData data) { addOnce(colorText(data.color)); });
    addOnce(tr(kMore));
    addOnce(colorText(m_spareStyleData.color));
    // Sorting must come before the images are made, because they are matched to the entries by
    // position. An entry without a swatch gets an empty string to keep the two lists in step.
    list.sort(Qt::CaseSensitive);
    QHash<QRgb, QString> swatches;
    for (const QString& entry : list)
      images << (entry == tr(kUseObjectColor) ? QString() : swatchText(colorFromText(entry), swatches));
  }
  else if (where.contains(QLatin1String("StyleLineWeight")))
  {
    OdqPropValueTexts::fillLineweightList(list, images, true);
    // This entry is the text lineweightFromText turns into 0.
    list << tr(kUseObjectLineweight);
  }
  else
    return false;
  // The entries are added behind whatever the caller's arrays already hold; nothing is cleared.
  for (const QString& text : list)
    values.append(od(text));
  for (const QString& image : images)
    icons.append(od(image));
  return true;
}
