#ifndef KVN_VIEW_PRODUCTIONS_H
#define KVN_VIEW_PRODUCTIONS_H

// What is made from a drawing's view: the hidden-line drawing of the current
// view (through the outside hidden-line saver), and the names these
// productions write.
#include "OdDbDatabase.h"
#include "OdString.h"

#include <QString>

struct kvnHiddenLineWindow
{
  double left = 0, bottom = 0, right = 0, top = 0;
  double halfWidth = 0;
};

class kvnViewProductions
{
public:
  // A new drawing of the visible lines of the drawing's active viewport, on
  // numbered layers in blocks "Block_<n>" each inserted once; empty (with
  // the source's units) when the saver is missing or gives nothing.
  static OdDbDatabasePtr renderHiddenLines(OdDbDatabasePtr database, bool flag);

  // The saver's window: the field fitted to the frame's aspect, 9 % larger,
  // cut to the partial rectangle (percent: left, top, right, bottom) when asked.
  static kvnHiddenLineWindow hiddenLineWindow(double fieldWidth, double fieldHeight, int frameWidth,
                                              int frameHeight, const double rect[4], bool partial);

  // The saver library's file in the module folders, empty when none is there.
  static QString flatViewSaverLibrary();
};

// Why an output name typed by a user cannot be a file name; empty when it can.
QString kvnOutputNameFault(const QString& name);

#endif
