// The fence's parameter page: its categories and properties with the
// conditions under which each is written, the setter and the combo choices.
#include "kvnFenceRecords.h"

#include "OdPropContext.h"

#include "OdDbDatabase.h"
#include "OdError.h"
#include "OdUnitsFormatter.h"

#include <QObject>
#include <QString>

namespace {

const OdChar kKeyLetter = L'0';

// "##0FENCE" and the name; the name back from a key anywhere in a path.
OdString fenceKey(const char* name)
{
  return OdString::fromQString(QStringLiteral("##0FENCE") + QLatin1String(name));
}
QString fenceName(const OdString& key)
{
  const QString text = key.toQString();
  const QString head = QStringLiteral("##") + QChar(char16_t(kKeyLetter)) + QStringLiteral("FENCE");
  const int at = text.indexOf(head);
  if (at < 0)
    return QString();
  QString name = text.mid(at + head.size());
  const int slash = name.indexOf(QLatin1Char('/'));
  if (slash >= 0)
    name.truncate(slash);
  return name;
}

OdPropContext category(OdPropContext& parent, const char* name, const char* label, bool expanded)
{
  OdPropContext c = parent.addCategory(OdString::fromQString(QLatin1String(name)));
  c.setVisibleName(OdString::fromQString(QObject::tr(label)));
  c.attr(OD_T("expanded"), expanded ? OD_T("true") : OD_T("false"));
  return c;
}

void property(OdPropContext& parent, const char* name, const char* label, const OdVariant& value, const char* type)
{
  const OdString typeText = OdString::fromQString(QLatin1String(type));
  OdPropContext p =
    parent.addProperty(fenceKey(name), OdPropContext::valueToString(parent.source(), value, typeText), typeText);
  p.setVisibleName(OdString::fromQString(QObject::tr(label)));
}

void distance(OdPropContext& parent, const char* name, const char* label, double value)
{
  property(parent, name, label, OdVariant(value), "distance");
}

void flag(OdPropContext& parent, const char* name, const char* label, bool value)
{
  property(parent, name, label, OdVariant(value), "bool");
}

void combo(OdPropContext& parent, const char* name, const char* label, const OdString& text)
{
  property(parent, name, label, OdVariant(text), "combo");
}

} // namespace

bool SFenceParameters::getPropertyValues(OdDbDatabase*, OdPropContext& parent) const
{
  {
    OdPropContext c = category(parent, "FenceParams", "Fence Params", true);
    distance(c, "Elevation", "Elevation", Elevation);
    combo(c, "BoardType", "Type", boardTypeToText(BoardType));
    flag(c, "AlternateBoards", "Alternate", AlternateBoards);
    flag(c, "Stepped", "Stepped", Stepped);
    flag(c, "Side", "Side", Side);
    flag(c, "UVScrambling", "UV Scrambling", UVScrambling);
  }
  {
    OdPropContext c = category(parent, "Coulumns", "Coulumns", true);
    combo(c, "CoulumnType", "Type", sectionTypeToText(ColumnType));
    {
      OdPropContext size = category(c, "CoulumnSize", "Coulumn size", false);
      if (ColumnType == kRectangular)
      {
        distance(size, "ColumnLenght", "Lenght", ColumnLenght);
        distance(size, "ColumnWidth", "Width", ColumnWidth);
      }
      else
        distance(size, "ColumnDiameter", "Diameter", ColumnDiameter);
    }
    distance(c, "ColumnHeight", "Height", ColumnHeight);
    distance(c, "ColumnSpacing", "Spacing", ColumnSpacing);
    combo(c, "CapType", "Cap type", capTypeToText(CapType));
    if (CapType != kCapNone)
    {
      OdPropContext cup = category(c, "ColumnCup", "Cup size", false);
      if (CapType == kCapSphere || CapType == kCapPrismSphere)
        distance(cup, "CapDiameter", "Cap diameter", CapDiameter);
      if (CapType == kCapPyramid || CapType == kCapPrismPyramid)
        distance(cup, "CapHeight", "Cap height", CapHeight);
      if (CapType == kCapPrism || CapType == kCapPrismPyramid || CapType == kCapPrismSphere)
      {
        distance(cup, "CapTickness", "Cap tickness", CapTickness);
        distance(cup, "CapExtraWide", "Cap extra wide", CapExtraWide);
      }
    }
  }
  {
    OdPropContext c = category(parent, "Rails", "Rails", true);
    distance(c, "RailLowerOffset", "Lower offset", RailLowerOffset);
    distance(c, "RailUpperOffset", "Upper offset", RailUpperOffset);
    property(c, "RailNumbers", "Numbers", OdVariant(OdInt16(RailNumbers & 0xFFFF)), "int");
    combo(c, "RailSectionType", "Rail Section Type", sectionTypeToText(RailSectionType));
    OdPropContext size = category(c, "RailSize", "Rail size", false);
    if (RailSectionType == kCircular)
      distance(size, "RailDiameter", "Diameter", RailDiameter);
    else
    {
      distance(size, "RailWidth", "Width", RailWidth);
      distance(size, "RailHeight", "Height", RailHeight);
    }
  }
  if (BoardType == kVerticalBoards)
  {
    OdPropContext c = category(parent, "VBoards", "Vertical Boards", true);
    combo(c, "BoardVType", "Type", boardSectionTypeToText(BoardVType));
    {
      OdPropContext size = category(c, "VBoardSize", "Board size", false);
      if (BoardVType == kBoardRectangular)
      {
        distance(size, "BoardVWidth", "Width", BoardVWidth);
        distance(size, "BoardVTickness", "Tickness", BoardVTickness);
      }
      else
        distance(size, "BoardVDiameter", "Diameter", BoardVDiameter);
      if (BoardVType == kBoardRectangular)
        combo(size, "BoardVStyle", "Style", boardStyleToText(BoardVStyle));
    }
    distance(c, "BoardVHeight", "Height", BoardVHeight);
    distance(c, "BoardVSpacing", "Spacing", BoardVSpacing);
    distance(c, "BoardVLowerOffset", "Lower offset", BoardVLowerOffset);
  }
  if (BoardType == kXBoards)
  {
    OdPropContext c = category(parent, "XBoards", "X Boards", true);
    combo(c, "BoardXType", "Type", sectionTypeToText(BoardXType));
    OdPropContext size = category(c, "XBoardSize", "Board size", false);
    if (BoardXType == kCircular)
      distance(size, "BoardXDiameter", "Diameter", BoardXDiameter);
    else
    {
      distance(size, "BoardXTickness", "Tickness", BoardXTickness);
      distance(size, "BoardXWidth", "Width", BoardXWidth);
    }
  }
  return true;
}

bool SFenceParameters::setPropertyValue(OdDbDatabase* pDb, const OdString& key, const OdString& value)
{
  const QString name = fenceName(key);
  if (name.isEmpty())
    return false;
  struct Length
  {
    const char* name;
    double SFenceParameters::*field;
  };
  static const Length lengths[] = { { "Elevation", &SFenceParameters::Elevation },
    { "ColumnDiameter", &SFenceParameters::ColumnDiameter }, { "ColumnLenght", &SFenceParameters::ColumnLenght },
    { "ColumnWidth", &SFenceParameters::ColumnWidth }, { "ColumnHeight", &SFenceParameters::ColumnHeight },
    { "ColumnSpacing", &SFenceParameters::ColumnSpacing }, { "CapDiameter", &SFenceParameters::CapDiameter },
    { "CapTickness", &SFenceParameters::CapTickness }, { "CapHeight", &SFenceParameters::CapHeight },
    { "CapExtraWide", &SFenceParameters::CapExtraWide }, { "RailLowerOffset", &SFenceParameters::RailLowerOffset },
    { "RailUpperOffset", &SFenceParameters::RailUpperOffset }, { "RailDiameter", &SFenceParameters::RailDiameter },
    { "RailWidth", &SFenceParameters::RailWidth }, { "RailHeight", &SFenceParameters::RailHeight },
    { "BoardVDiameter", &SFenceParameters::BoardVDiameter }, { "BoardVWidth", &SFenceParameters::BoardVWidth },
    { "BoardVTickness", &SFenceParameters::BoardVTickness }, { "BoardVHeight", &SFenceParameters::BoardVHeight },
    { "BoardVSpacing", &SFenceParameters::BoardVSpacing },
    { "BoardVLowerOffset", &SFenceParameters::BoardVLowerOffset },
    { "BoardXDiameter", &SFenceParameters::BoardXDiameter }, { "BoardXTickness", &SFenceParameters::BoardXTickness },
    { "BoardXWidth", &SFenceParameters::BoardXWidth } };
  for (const Length& l : lengths)
  {
    if (name != QLatin1String(l.name))
      continue;
    if (!pDb)
      return false;
    try
    {
      this->*l.field = pDb->formatter().unformatLinear(value);
    }
    catch (const OdError&)
    {
      return false;  // not a length: the field keeps its value
    }
    return true;
  }
  struct Flag
  {
    const char* name;
    bool SFenceParameters::*field;
  };
  static const Flag flags[] = { { "AlternateBoards", &SFenceParameters::AlternateBoards },
    { "Stepped", &SFenceParameters::Stepped }, { "Side", &SFenceParameters::Side },
    { "UVScrambling", &SFenceParameters::UVScrambling } };
  for (const Flag& f : flags)
    if (name == QLatin1String(f.name))
    {
      this->*f.field = value.toQString().compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
      return true;
    }
  struct Choice
  {
    const char* name;
    int SFenceParameters::*field;
    int (*fromText)(const OdString&);
  };
  static const Choice choices[] = { { "BoardType", &SFenceParameters::BoardType, textToBoardType },
    { "CoulumnType", &SFenceParameters::ColumnType, textToSectionType },
    { "CapType", &SFenceParameters::CapType, textToCapType },
    { "RailSectionType", &SFenceParameters::RailSectionType, textToSectionType },
    { "BoardVStyle", &SFenceParameters::BoardVStyle, textToBoardStyle },
    { "BoardVType", &SFenceParameters::BoardVType, textToBoardSectionType },
    { "BoardXType", &SFenceParameters::BoardXType, textToSectionType } };
  for (const Choice& c : choices)
    if (name == QLatin1String(c.name))
    {
      this->*c.field = c.fromText(value);
      return true;
    }
  if (name == QLatin1String("RailNumbers"))
  {
    try
    {
      RailNumbers = OdUnitsFormatterTool::toInt(value);
    }
    catch (const OdError&)
    {
      return false;
    }
    return true;
  }
  return false;
}

bool SFenceParameters::getPropertyPossibleValues(const OdString& key, OdStringArray& values)
{
  const QString name = fenceName(key);
  kvnFenceEnum which;
  if (name == QLatin1String("BoardVType"))
    which = kvnFenceEnum::BoardSectionType;
  else if (name == QLatin1String("CoulumnType") || name == QLatin1String("RailSectionType") ||
           name == QLatin1String("BoardXType"))
    which = kvnFenceEnum::SectionType;
  else if (name == QLatin1String("BoardType"))
    which = kvnFenceEnum::BoardType;
  else if (name == QLatin1String("BoardVStyle"))
    which = kvnFenceEnum::BoardStyle;
  else if (name == QLatin1String("CapType"))
    which = kvnFenceEnum::CapType;
  else
    return false;
  values.append(fenceEnumTexts(which));
  return true;
}
