#ifndef KVN_DIMENSION_UTILITY_H
#define KVN_DIMENSION_UTILITY_H

// The platform's command module ("ExCommands"): the dimension utilities that
// dimension commands and property sources share (the lists and display texts
// of modes, precisions, tick types and vertical text positions, the table of
// a drawing's fonts, the parts of a DIMPOST text) and the current space and
// UCS of a drawing.
#include "OdDbObjectId.h"
#include "OdGeVector3d.h"
#include "OdString.h"

#include <QString>
#include <QStringList>

#include <vector>

class OdDbDatabase;

// A drawing's fonts: the names of its text styles with their ids. Filled
// once init has read a drawing into it; reset empties it and clears the flag.
// Copies own their entries.
struct SFontStyleDataReference
{
  struct Entry
  {
    QString name;
    OdDbObjectId id;
  };
  std::vector<Entry> entries;
  bool filled = false;
  void reset()
  {
    entries.clear();
    filled = false;
  }
};

class kvnDimensionUtility
{
public:
  // Fills the table with the drawing's text styles, in the table's order.
  static void init(OdDbDatabase* pDb, SFontStyleDataReference& fonts);
  // Adds one style (a name already there takes the new id).
  static void addFontStyle(SFontStyleDataReference& fonts, const QString& name, const OdDbObjectId& id);
  static void addFontStyleList(const SFontStyleDataReference& fonts, QStringList& list);
  // Null for a name the table lacks.
  static OdDbObjectId findObjectIDByFontName(const SFontStyleDataReference& fonts, const QString& name);
  // Empty for an id the table lacks.
  static QString findFontNameByObjectID(const SFontStyleDataReference& fonts, const OdDbObjectId& id);

  // The text before and after "<>"; without "<>" the whole text is the prefix.
  static void splitPost(const QString& post, QString& prefix, QString& suffix);

  // Modes: 0 aligned, 1 horizontal, 2 vertical. A text that names none gives -1.
  static void addModeList(QStringList& list);
  static QString convertModeToStr(int mode);
  static int convertModeFromStr(const QString& text);

  // Precisions (DIMDEC, 0 to 8) as the units formatter writes them (zero, or
  // the smallest fraction of a fractional format) for a
  // linear unit format (LUNITS 1 to 5; others as decimal). A text that is
  // no precision of any format gives -1.
  static void addPrecisionList(int lunits, QStringList& list);
  static QString getPrecisionToString(int lunits, int precision);
  static int getPrecisionFromString(const QString& text);

  // Tick types: 0 none, then the platform's arrowheads that a dimension
  // line shows as ticks or arrows. An unknown text gives -1.
  static void addTickSymbolList(QStringList& list);
  static QString TickSymbolToString(int tick);
  static int TickSymbolFromStr(const QString& text);
  // The arrowhead name that OdDmUtil::getArrowId resolves; empty for 0.
  static OdString TickSymbolToBlkName(int tick);
  // The tick type of an arrowhead name (OdDmUtil::arrowName); 0 for none of them.
  static int TickSymbolFromBlkName(const OdString& arrowName);

  // Vertical text positions: DIMTAD values 0 to 4. An unknown text gives -1.
  static void addTextVerticalPositionList(QStringList& list);
  static QString VerticalPositionToStr(int position);
  static int VerticalPositionFromStr(const QString& text);
};

class ExCommandsUtils
{
public:
  // The space new entities go to: model space while a layout shows one of
  // its model viewports active, otherwise the current space.
  static OdDbObjectId activeBlockTableRecord(OdDbDatabase* pDb);
  // The normal of the current UCS; Z on a layout's paper and without a drawing.
  static OdGeVector3d ucsNormal(OdDbDatabase* pDb);
};

#endif
