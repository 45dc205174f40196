#ifndef ODQ_DXF_DATA_CURSOR_H
#define ODQ_DXF_DATA_CURSOR_H

// A cursor over an object's DXF data (a chain of result buffers with group
// 100 subclass markers): an index of the items by subclass and group code,
// a current class and a current item. Property patterns name their values
// by group-code expressions:
//
//   39            the first group 39 item of the current class's section
//   Circle:10     the first group 10 item of the AcDbCircle section
//   [380 390]     whichever of 380 and 390 is there; with a wanted code and
//                 adding allowed, exactly the wanted one stays
//
// Index keys: "S" the subclass marker, "S:" the last item with a positive
// code of S's section, "S:N" the first item of code N ("S:CONTEXT_DATA:N"
// inside the "CONTEXT_DATA{" ... "}" block), "S:CONTEXT_DATA" the block's
// opening item. Items added or removed change only this cursor's chain.
#include "OdResBuf.h"

#include <QHash>
#include <QString>

class OdDbDatabase;
class OdDbObjectId;

class OdqDxfDataCursor
{
public:
  enum Mode
  {
    kSequence,
    kAlternatives
  };
  // Why a value text was not written.
  enum WriteResult
  {
    kWritten,
    kNoItem,
    kUnsupported,   // the item's kind takes no text
    kNotReadable,   // the text is not a value of the item's kind
    kOutOfRange,    // an integer beyond the width of its group code
    kUnknownHandle  // a pointer that does not resolve in the drawing
  };

  // pDb resolves the handles written into pointer items.
  explicit OdqDxfDataCursor(const OdResBufPtr& data, OdDbDatabase* pDb = nullptr);

  // The object's DXF data without extended data; null when the object is not
  // in a drawing or cannot be opened.
  static OdResBufPtr fetchObjectData(const OdDbObjectId& id);

  void buildDataIndex();
  bool selectClass(const QString& className);
  bool locateGroupCode(const QString& expression, bool create, const QString& wanted);
  bool matchGroupExpression(Mode mode, QString& expression, int depth, bool found, bool create,
                            const QString& wanted);
  static QString nextGroupToken(QString& expression, QString& className);
  bool locateNextGroupCode(const QString& code, bool create, bool onlyNext);
  bool removeNextGroupCode(const QString& code, bool onlyNext, OdResBuf** pPredecessor = nullptr);

  bool setCurrentValueText(const QString& text) { return writeCurrentValueText(text) == kWritten; }
  WriteResult writeCurrentValueText(const QString& text);
  QString currentValueText() const;
  // The range of the current item's integer kind (for messages).
  bool currentIntegerRange(qint64& min, qint64& max) const;

  OdResBufPtr data() const { return m_data; }
  OdResBuf* current() const { return m_current.get(); }
  void setCurrent(OdResBuf* item) { m_current = item; }
  const QString& currentClass() const { return m_class; }
  bool hasKey(const QString& key) const { return m_index.contains(key); }

private:
  static bool codeOf(const QString& token, int& code);
  // The item of code after the current one within its section (or the next item only).
  OdResBuf* findInSection(OdResBuf* from, int code, bool onlyNext, OdResBuf** pPredecessor = nullptr) const;
  OdResBuf* addAfter(OdResBuf* item, int code, const QString& className);
  OdResBuf* predecessorOf(const OdResBuf* item) const;
  void unlinkAfter(OdResBuf* predecessor, const QString& className, int code);

  OdResBufPtr m_data;
  OdDbDatabase* m_pDb;
  OdResBufPtr m_current;
  QString m_class;
  QHash<QString, OdResBufPtr> m_index;
};

#endif
