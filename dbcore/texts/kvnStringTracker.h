#ifndef KVN_STRING_TRACKER_H
#define KVN_STRING_TRACKER_H

// The live preview of a text being placed or typed. The tracker changes the
// text entity itself, so what the user sees is what is stored: it is the
// string tracker of the text prompt (every keystroke), the point tracker of
// the point prompts (base or alignment point) and the drawable the view
// shows meanwhile (a red dot on each point that places the text, the line
// between them and an "I" glyph at the text's corner, switched on and off).
//
//   StringTracker tracker(text);
//   tracker.alignmentMode = true;
//   pIO->getPoint(prompt, 0, &base, OdString::kEmpty, tracker.pointTracker());
#include "OdDbMText.h"
#include "OdDbText.h"
#include "OdEdInputTracker.h"
#include "OdGiDrawable.h"
#include "OdStaticRxObject.h"

// A single-line text, a multiline text or a rich text read and changed alike.
// At most one of the two references is set: a text (or derived) first, else
// a multiline text (or derived).
class TextEntityAdapter
{
public:
  TextEntityAdapter() = default;
  explicit TextEntityAdapter(OdDbEntity* entity);

  bool isSet() const { return !m_text.isNull() || !m_mtext.isNull(); }
  bool isText() const { return !m_text.isNull(); }
  bool isMText() const { return !m_mtext.isNull(); }
  bool isRichText() const;
  OdDbText* text() const { return m_text.get(); }
  OdDbMText* mtext() const { return m_mtext.get(); }

  OdDbEntityPtr entity() const;
  // Single-line: the string; rich text: its document; multiline: the contents.
  OdString textString() const;
  // Changes the entity only when the value differs.
  void setText(const OdString& value);
  // A multiline text takes only 0..5 without 3 (Aligned); a platform error is ignored.
  void setHorizontalMode(int mode);
  int horizontalMode() const;
  void setVerticalMode(int mode);
  // Single-line: its alignment point; multiline: location plus direction.
  OdGePoint3d alignmentPoint() const;
  // A multiline text turns to the point only when it lies farther than 0.001 from its location.
  void setAlignmentPoint(const OdGePoint3d& point);
  // Single-line: position; multiline: location.
  OdGePoint3d position() const;
  void setPosition(const OdGePoint3d& point);
  double rotation() const;
  void setRotation(double angle);
  double height() const;
  void setHeight(double height);
  double oblique() const;
  void setOblique(double angle);
  // The platform's four corners: fewer than four throw eInvalidIndex.
  OdGePoint3d fourthBoundingPoint() const;

private:
  OdDbTextPtr m_text;
  OdDbMTextPtr m_mtext;
};

class StringTracker : public OdStaticRxObject<OdEdStringTracker>,
                      public OdGiDrawableImpl<OdStaticRxObject<OdGiDrawable>>,
                      public OdStaticRxObject<OdEdPointTracker>
{
public:
  enum Use
  {
    kTyping,     // a text command: the glyph starts with the text, the view is told to update
    kPointPick   // a page's point button: the glyph starts empty, the string is set unchecked
  };

  // The text is held; a clone of it draws the cursor glyph.
  explicit StringTracker(OdDbEntity* text, Use use = kTyping);
  ~StringTracker() override;
  StringTracker(const StringTracker&) = delete;
  StringTracker& operator=(const StringTracker&) = delete;

  // False: point input moves the base point; true: the alignment point.
  bool alignmentMode = false;

  OdEdStringTracker* stringTracker() { return static_cast<OdStaticRxObject<OdEdStringTracker>*>(this); }
  OdEdPointTracker* pointTracker() { return static_cast<OdStaticRxObject<OdEdPointTracker>*>(this); }
  const OdGiDrawable* drawable() const { return this; }
  const TextEntityAdapter& edited() const { return m_edited; }
  const TextEntityAdapter& cursorGlyph() const { return m_cursorGlyph; }
  bool cursorShown() const { return m_cursorShown; }

  // Both trackers put the drawable into the view (without a model of its own).
  int addDrawables(OdGsView* pView) override;
  void removeDrawables(OdGsView* pView) override;
  void setValue(const OdString& value) override;
  void setCursor(bool showCursor) override;
  void setValue(const OdGePoint3d& point) override;

  OdRxClass* isA() const override { return OdEdStringTracker::isA(); }
  OdRxObject* queryX(const OdRxClass* pClass) const override;

protected:
  OdUInt32 subSetAttributes(OdGiDrawableTraits*) const override { return 0; }
  bool subWorldDraw(OdGiWorldDraw*) const override { return false; }
  void subViewportDraw(OdGiViewportDraw* pVd) const override;

private:
  void refresh();
  void placeGlyph(bool allProperties);

  Use m_use;
  bool m_cursorFlag = false;
  TextEntityAdapter m_edited;
  TextEntityAdapter m_cursorGlyph;
  bool m_cursorShown = false;
};

#endif
