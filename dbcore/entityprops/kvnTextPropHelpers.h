#ifndef KVN_TEXT_PROP_HELPERS_H
#define KVN_TEXT_PROP_HELPERS_H

// What the text pages share: the names of text alignments and of multiline
// flow directions, both ways, and the match-orientation flag of annotative
// texts (extended data of "AcadAnnoPO": the name, then 1070 with 1 or 0).
#include "OdDbTextStyleTable.h"
#include "OdPropBase.h"
#include "OdString.h"

#include "OdDbDatabase.h"
#include "IkvnMessages.h"

#include <QString>

class OdDbEntity;
class OdDbObject;

namespace kvn {
namespace db {
namespace props {

// "Horiz. Fit" (Fit), "Auto Scaled" (Align), else the vertical word ("Base"
// also for a mode outside 0..3), a blank and the horizontal word ("Left" also
// for a mode above 5). Translated word by word.
OdString textAlignmentName(int horizontalMode, int verticalMode);
// The first pair (horizontal 0..5 outside, vertical 0..3 inside) whose name
// is the text; Align and Fit come back with Base. False, nothing set, when no
// name matches.
bool textAlignmentFromName(const OdString& name, int& horizontalMode, int& verticalMode);

// 1 "Left to Right", 2 "Right to Left", 3 "Top to Bottom", 4 "Bottom to Top",
// 5 "By Style", else empty.
OdString mtextDirectionName(int direction);
// 1 to 4 by their names; any other text, "By Style" too, gives 5.
unsigned int mtextDirectionFromName(const OdString& name);

// The record of a text's style; null for a text without one, the wrong-class
// error when the id names another kind of object.
OdDbTextStyleTableRecordPtr textStyleRecord(const OdDbObjectId& styleId);
bool isAnnotative(const OdDbObject* object);
// A page's refusal: the text to the console and the log; false.
bool refuseEdit(const QString& text);

// False without data of "AcadAnnoPO" or without its second item.
bool readMatchOrientationFlag(const OdDbEntity* text);
// The text is in a database and open for write; the application is registered there.
void writeMatchOrientationFlag(OdDbEntity* text, bool matches);

// The object a page describes as a T: null when there is none, the
// wrong-class error when it is another kind.
template <class T>
OdSmartPtr<T> describedObject(const OdPropBase& source, OdDb::OpenMode mode)
{
  OdDbObjectPtr object = source.openObject(mode);
  if (object.isNull())
    return OdSmartPtr<T>();
  if (!object->isKindOf(T::desc()))
    throw OdError_NotThatKindOfClass(object->isA(), T::desc());
  return OdSmartPtr<T>(static_cast<T*>(object.get()));
}

// An angle typed on a page: through the page's units formatter when it has
// one, else in the plain form. Throws on text that is no angle.
double unformatPageAngle(const OdPropBase& source, const OdString& value);

// The "Annotative" and "Match Layout Orientation" rows of a text page.
void addAnnotativeRows(OdPropContext& page, const OdDbEntity* text);

// The edits both text pages take alike: the annotative flags and the text
// style, by name or from the style dialog (the text is closed while the
// dialog is up and opened again, so the pointer may change). kNotShared for
// any other path; kUnchanged where the page takes no edit.
enum class SharedTextEdit { kNotShared, kEdited, kUnchanged };
SharedTextEdit applyAnnotationEdit(OdDbEntity* text, const QString& path, const OdString& value);

template <class TextPtr>
SharedTextEdit applySharedTextEdit(TextPtr& text, const QString& path, const OdString& value)
{
  const SharedTextEdit annotation = applyAnnotationEdit(text.get(), path, value);
  if (annotation != SharedTextEdit::kNotShared)
    return annotation;
  OdDbDatabase* db = text->database();
  auto write = [&text]() {
    if (!text->isWriteEnabled())
      text->upgradeOpen();
  };
  if (path.endsWith(QLatin1String("TextStyleDialog")))
  {
    const OdDbObjectId id = text->objectId();
    text = nullptr;
    if (IkvnMessages* app = kvnFindService<IkvnMessages>())
      app->showTextStyleDialog();
    text = id.safeOpenObject();
    if (db->getTEXTSTYLE() == text->textStyle())
      return SharedTextEdit::kUnchanged;
    write();
    text->setTextStyle(db->getTEXTSTYLE());
    return SharedTextEdit::kEdited;
  }
  if (path.endsWith(QLatin1String("TextStyle")))
  {
    OdDbTextStyleTablePtr styles = db->getTextStyleTableId().safeOpenObject();
    const OdDbObjectId style = styles->getAt(value);
    if (style.isNull())
      return SharedTextEdit::kUnchanged;
    write();
    text->setTextStyle(style);
    return SharedTextEdit::kEdited;
  }
  return SharedTextEdit::kNotShared;
}

} // namespace props
} // namespace db
} // namespace kvn

#endif
