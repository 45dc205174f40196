// The fence's parameter page: its categories and properties with the
// conditions under which each is written, the setter and the combo choices.
#include "kvnFenceRecords.h"

#include "OdPropContext.h"
#include "kvnIndexedPropKeys.h"

#include "OdDbDatabase.h"
#include "OdError.h"
#include "OdUnitsFormatter.h"

#include <QObject>
#include <QString>

namespace {

const OdChar kKeyLetter = L'0';

// Keys are "##0FENCE" and the property's name; every operation of the page
// sets the shared key prefix first.
void useFencePrefix() { setPropKeyPrefix(OD_T("FENCE")); }

OdString fenceKey(const char* name, OdChar letter = kKeyLetter)
{
  return makePropKey(OdString::fromQString(QLatin1String(name)), letter);
}

QString fenceName(const OdString& key)
{
  useFencePrefix();
  return parsePropKey(key, kKeyLetter).toQString();
}

// The gate page's keys are "##GFENCEGATE" and the property's name.
const OdChar kGateKeyLetter = L'G';

void useGatePrefix() { setPropKeyPrefix(OD_T("FENCEGATE")); }

QString gateName(const OdString& key)
{
  useGatePrefix();
  return parsePropKey(key, kGateKeyLetter).toQString();
}

OdPropContext category(OdPropContext& parent, const char* name, const char* label, bool expanded)
{
  OdPropContext c = parent.addCategory(OdString::fromQString(QLatin1String(name)));
  c.setVisibleName(OdString::fromQString(QObject::tr(label)));
  c.attr(OD_T("expanded"), expanded ? OD_T("true") : OD_T("false"));
  return c;
}

void property(OdPropContext& parent, const char* name, const char* label, const OdVariant& value, const char* type,
              OdChar letter = kKeyLetter)
{
  const OdString typeText = OdString::fromQString(QLatin1String(type));
  OdPropContext p = parent.addProperty(fenceKey(name, letter),
                                       OdPropContext::valueToString(parent.source(), value, typeText), typeText);
  p.setVisibleName(OdString::fromQString(QObject::tr(label)));
}

void distance(OdPropContext& parent, const char* name, const char* label, double value, OdChar letter = kKeyLetter)
{
  property(parent, name, label, OdVariant(value), "distance", letter);
}

void flag(OdPropContext& parent, const char* name, const char* label, bool value)
{
  property(parent, name, label, OdVariant(value), "bool");
}

void combo(OdPropContext& parent, const char* name, const char* label, const OdString& text,
           OdChar letter = kKeyLetter)
{
  property(parent, name, label, OdVariant(text), "combo", letter);
}

} // namespace

bool SFenceParameters::getPropertyValues(OdDbDatabase*, OdPropContext& parent) const
{
  useFencePrefix();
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
        distance(size, "ColumnLenght", "Length", ColumnLenght);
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

bool SFenceGate::getPropertyValues(OdDbDatabase*, OdPropContext& parent) const
{
  useGatePrefix();
  const OdChar g = kGateKeyLetter;
  {
    OdPropContext c = category(parent, "FenceGateParams", "Fence Gate Params", true);
    combo(c, "GateType", "Type", gateTypeToText(GateType), g);
    property(c, "OpeningAngle", "Opening angle", OdVariant(OpeningAngle), "angle", g);
    distance(c, "Width", "Width", Width, g);
  }
  {
    OdPropContext c = category(parent, "Rails", "Rails", true);
    distance(c, "RailLowerOffset", "Lower offset", RailLowerOffset, g);
    distance(c, "RailUpperOffset", "Upper offset", RailUpperOffset, g);
    property(c, "RailNumbers", "Numbers", OdVariant(OdInt16(RailNumbers & 0xFFFF)), "int", g);
    combo(c, "RailSectionType", "Rail Section Type", sectionTypeToText(RailSectionType), g);
    OdPropContext size = category(c, "RailSize", "Rail size", false);
    if (RailSectionType == SFenceParameters::kCircular)
      distance(size, "RailDiameter", "Diameter", RailDiameter, g);
    else
    {
      distance(size, "RailWidth", "Width", RailWidth, g);
      distance(size, "RailHeight", "Height", RailHeight, g);
    }
  }
  {
    OdPropContext c = category(parent, "VBoards", "Vertical Boards", true);
    combo(c, "BoardVType", "Type", boardSectionTypeToText(BoardVType), g);
    {
      OdPropContext size = category(c, "VBoardSize", "Board size", false);
      if (BoardVType != SFenceParameters::kBoardRectangular)
        distance(size, "BoardVDiameter", "Diameter", BoardVDiameter, g);
      else
      {
        distance(size, "BoardVWidth", "Width", BoardVWidth, g);
        distance(size, "BoardVTickness", "Tickness", BoardVTickness, g);
      }
    }
    if (BoardVType == SFenceParameters::kBoardRectangular)
      combo(c, "BoardVStyle", "Style", boardStyleToText(BoardVStyle), g);
    distance(c, "BoardVHeight", "Height", BoardVHeight, g);
    distance(c, "BoardVSpacing", "Spacing", BoardVSpacing, g);
    distance(c, "BoardVLowerOffset", "Lower offset", BoardVLowerOffset, g);
  }
  return true;
}

bool SFenceGate::setPropertyValue(OdDbDatabase* pDb, const OdString& key, const OdString& value, bool& rebuild)
{
  rebuild = false;
  const QString name = gateName(key);
  if (name.isEmpty())
    return false;
  struct Length
  {
    const char* name;
    double SFenceGate::*field;
  };
  static const Length lengths[] = { { "Width", &SFenceGate::Width },
    { "RailLowerOffset", &SFenceGate::RailLowerOffset }, { "RailUpperOffset", &SFenceGate::RailUpperOffset },
    { "RailDiameter", &SFenceGate::RailDiameter }, { "RailWidth", &SFenceGate::RailWidth },
    { "RailHeight", &SFenceGate::RailHeight }, { "BoardVDiameter", &SFenceGate::BoardVDiameter },
    { "BoardVWidth", &SFenceGate::BoardVWidth }, { "BoardVTickness", &SFenceGate::BoardVTickness },
    { "BoardVHeight", &SFenceGate::BoardVHeight }, { "BoardVSpacing", &SFenceGate::BoardVSpacing },
    { "BoardVLowerOffset", &SFenceGate::BoardVLowerOffset } };
  struct Choice
  {
    const char* name;
    int SFenceGate::*field;
    int (*fromText)(const OdString&);
  };
  static const Choice choices[] = { { "GateType", &SFenceGate::GateType, textToGateType },
    { "RailSectionType", &SFenceGate::RailSectionType, textToSectionType },
    { "BoardVType", &SFenceGate::BoardVType, textToBoardSectionType },
    { "BoardVStyle", &SFenceGate::BoardVStyle, textToBoardStyle } };
  bool known = false;
  bool wantsRebuild = true;
  try
  {
    for (const Length& l : lengths)
      if (name == QLatin1String(l.name))
      {
        if (!pDb)
          return false;
        this->*l.field = pDb->formatter().unformatLinear(value);
        known = true;
      }
    for (const Choice& c : choices)
      if (name == QLatin1String(c.name))
      {
        this->*c.field = c.fromText(value);
        known = true;
      }
    if (name == QLatin1String("OpeningAngle"))
    {
      if (!pDb)
        return false;
      // The opening is applied when the gate is drawn.
      OpeningAngle = pDb->formatter().unformatAngle(value);
      wantsRebuild = false;
      known = true;
    }
    else if (name == QLatin1String("RailNumbers"))
    {
      RailNumbers = OdUnitsFormatterTool::toInt(value);
      known = true;
    }
  }
  catch (const OdError&)
  {
    return false;  // a text the formatter cannot read: the record keeps its value
  }
  if (!known)
    return false;
  validate(pDb);
  rebuild = wantsRebuild;
  return true;
}

bool SFenceGate::getPropertyPossibleValues(const OdString& key, OdStringArray& values)
{
  const QString name = gateName(key);
  kvnFenceEnum which;
  if (name == QLatin1String("GateType"))
    which = kvnFenceEnum::GateType;
  else if (name == QLatin1String("BoardVType"))
    which = kvnFenceEnum::BoardSectionType;
  else if (name == QLatin1String("RailSectionType"))
    which = kvnFenceEnum::SectionType;
  else if (name == QLatin1String("BoardVStyle"))
    which = kvnFenceEnum::BoardStyle;
  else
    return false;
  values.append(fenceEnumTexts(which));
  return true;
}
